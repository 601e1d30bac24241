// SPDX-License-Identifier: MIT
#include "stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace sky {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig) { g_stopSignal = sig; }

}  // namespace

void installStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second request is not caught
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
#endif
}

int stopSignal() { return g_stopSignal; }

}  // namespace sky
