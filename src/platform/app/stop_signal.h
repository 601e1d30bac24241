// SPDX-License-Identifier: MIT
#pragma once

namespace sky {

// The system's requests to stop (SIGTERM at logout or shutdown, SIGINT from a terminal, SIGHUP when
// the terminal goes) end the frame loop instead of the process, so saved progress is written first.
// A second request of the same kind takes the default action, for a run that no longer answers.
void installStopSignals();

// The signal number that asked the run to stop, or 0.
int stopSignal();

// What a stopped run exits with: 128 + the signal, as a shell reports a signalled program.
inline int stopExitCode(int signal) { return 128 + signal; }

}  // namespace sky
