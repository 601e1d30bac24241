// SPDX-License-Identifier: MIT
// Writes the window icon as PNG files for the desktop's icon theme, so the installed icons are
// the same picture the window shows: render_icons OUTDIR SIZE... -> OUTDIR/SIZExSIZE/apps/skyramp.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/png_io.h"
#include "platform/window/window_icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_icons OUTDIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "render_icons: size \"%s\" is not 1..1024 pixels\n", argv[i]);
      return 2;
    }
    const auto dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (std::string error = sky::writePng(dir / "skyramp.png", sky::makeWindowIcon(size)); !error.empty()) {
      std::fprintf(stderr, "render_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
