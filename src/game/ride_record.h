// SPDX-License-Identifier: MIT
#pragma once
// The game's side of recorded rides: what a recording says about the ride (level,
// bike, the content it ran on) and what the ride came to (finish time, bike pose).
#include <cstdint>
#include <string>

#include "platform/replay/replay_format.h"

namespace sky {
class ContentLibrary;
class Engine;
}  // namespace sky

namespace game {

/// Hash of a template and every template it names, as stored; false with `error` when one is unreadable.
bool templateHash(sky::ContentLibrary& content, const std::string& name, std::uint64_t& hash, std::string& error);
/// Course hash of `level` and tuning hash of bike index `bike`, from the gameplay scene's lists.
bool rideHashes(sky::ContentLibrary& content, int level, int bike, std::uint64_t& course, std::uint64_t& tuning,
                std::string& error);

/// True before the first frame of a freshly loaded gameplay scene, with the header filled in.
bool rideBegins(sky::Engine& engine, sky::ReplayHeader& header);
/// The ride now: finished and its time from the level controller, the pose of the ridden bike.
bool rideOutcome(sky::Engine& engine, sky::ReplayOutcome& outcome);
/// Checks the recording against this build's content and sets the level up as it began.
int replayStart(sky::Engine& engine, const sky::ReplayHeader& header, std::string& error);

}  // namespace game
