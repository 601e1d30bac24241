// SPDX-License-Identifier: MIT
#pragma once
// The video ad service: full-screen video ads in placements, a default one and
// named ones, with a result callback. Its callbacks run on the main thread.
#include <functional>
#include <string>

namespace sky {

/// How a shown video ended.
enum class ShowResult { Failed, Skipped, Finished };

/// "Failed", "Skipped" or "Finished".
const char* showResultName(ShowResult result);

/// Options of a show; the callback receives how the video ended.
struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class VideoAdService {
 public:
  virtual ~VideoAdService() = default;
  virtual bool isInitialized() const = 0;
  /// Starts the service for a game id; it then fetches ads on its own.
  virtual void initialize(const std::string& gameId) = 0;
  /// An ad is ready in the default placement.
  virtual bool isReady() const = 0;
  /// Shows the default placement's ad; nothing when none is ready.
  virtual void show() = 0;
  /// Shows a named placement; the callback gets Failed at once when nothing can be shown.
  virtual void show(const std::string& placement, const ShowOptions& options) = 0;
  /// Main-thread pump, once a frame with the frame's real time (s).
  virtual void update(float realSeconds) { (void)realSeconds; }
};

}  // namespace sky
