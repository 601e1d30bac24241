// SPDX-License-Identifier: MIT
// Where an installed, moved or freshly built game looks for its content and its log folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/app/content_location.h"
#include "platform/prefs/data_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentLocation, InstalledLayoutFirstThenBuildTreeThenTheExtraFolder) {
  // The process id in the name keeps test runs that overlap from sharing a folder. A run that
  // stopped early may have left one behind under the same id, so it is cleared before use as well
  // as at the end.
  const fs::path root = fs::temp_directory_path() / ("sky-layout-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path bin = root / "prefix" / "bin", installed = root / "prefix" / "share" / "skyramp";
  const fs::path build = bin / "content", extra = root / "extra";
  for (const auto& d : {bin, installed, build, extra}) fs::create_directories(d);
  const auto candidates = sky::contentCandidates(bin, "../share/skyramp", extra);
  ASSERT_EQ(candidates.size(), 3u);
  // Path equality compares text, not what is on disk: prefix/bin/../share/skyramp would not equal
  // prefix/share/skyramp, so the candidate has to come back with its ".." resolved.
  EXPECT_EQ(candidates[0], installed);

  auto mark = [](const fs::path& d) { std::ofstream(d / "scenes.json") << "{}"; };
  EXPECT_EQ(sky::findContentFolder(candidates), fs::path()) << "folders without scenes.json are not content";
  // Marking goes from the last candidate to the first. Each search therefore finds an earlier
  // folder winning over the later ones that already hold a scenes.json.
  mark(extra);
  EXPECT_EQ(sky::findContentFolder(candidates), extra);
  mark(build);
  EXPECT_EQ(sky::findContentFolder(candidates), build);
  mark(installed);
  EXPECT_EQ(sky::findContentFolder(candidates), installed);

  // An executable whose folder is unknown still has the extra folder to try.
  EXPECT_EQ(sky::contentCandidates({}, "../share/skyramp", extra), std::vector<fs::path>{extra});
  fs::remove_all(root);
}

TEST(ContentLocation, ExecutableFolderIsTheRunningBinarysFolder) {
  // The expected folder comes straight from Linux's own link to the running binary. The argument
  // names no real path, so the answer cannot have come from it.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(sky::executableFolder("anything"), self.parent_path());
}

TEST(StateFolder, FollowsXdgStateHomeOrFallsBackToHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/state/xdg", "/home/ann", "/state/xdg/skyramp"},
      {nullptr, "/home/ann", "/home/ann/.local/state/skyramp"},
      {"", "/home/ann", "/home/ann/.local/state/skyramp"},
      {"relative/dir", "/home/ann", "/home/ann/.local/state/skyramp"},
  };
  for (const Case& c : cases) EXPECT_EQ(sky::stateFolderFrom(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
}

}  // namespace
