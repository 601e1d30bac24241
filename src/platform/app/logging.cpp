// SPDX-License-Identifier: MIT
#include "platform/app/logging.h"

#include <dlfcn.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

#include "platform/prefs/data_folder.h"

namespace sky {

std::string setupLogging(bool verbose, const std::filesystem::path& logFile) {
  auto terminal = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  terminal->set_level(verbose ? spdlog::level::debug : spdlog::level::warn);
  terminal->set_pattern("skyramp: %^%l%$: %v");
  auto logger = std::make_shared<spdlog::logger>("skyramp", terminal);
  std::string error;
  if (!logFile.empty()) {
    try {
      if (std::string why = ensurePrivateFolder(logFile.parent_path()); !why.empty()) throw spdlog::spdlog_ex(why);
      auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile.string(), /*truncate=*/true);
      file->set_level(spdlog::level::debug);
      file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
      logger->sinks().push_back(std::move(file));
    } catch (const spdlog::spdlog_ex& e) {
      error = "no log file " + logFile.string() + ": " + e.what();
    }
  }
  logger->set_level(spdlog::level::debug);
  // A crash must not lose the lines before it; the game logs little, so flushing each is cheap.
  logger->flush_on(spdlog::level::debug);
  spdlog::set_default_logger(std::move(logger));
  return error;
}

#ifndef __EMSCRIPTEN__
namespace {
// ALSA calls this for every message it would print; dropping them keeps the terminal clean.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

void silenceAudioLibraryNoise() {
  // OpenAL Soft's own messages (it warns about missing devices even when it falls back fine).
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
#ifndef __EMSCRIPTEN__  // a browser has no ALSA, and dlopen there needs a dynamic-linking build
  // libasound is loaded by OpenAL Soft at run time, so it is reached the same way rather than
  // linked; the handle stays open because the handler is installed inside the library.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignoreAlsaMessage);
#endif
}

}  // namespace sky
