// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/render/texture_library.h"
#include "platform/render/textures/procedural_textures.h"

namespace {

// Builds the procedural textures in memory and judges them by their pixels. channelDiff() adds up
// the absolute differences of two pixels' four channels, giving 0 to 1020, and both tests measure
// with it: one to show that a texture has contrast, the other to compare the jump across the
// wrap-around with the steps inside. It does no bounds check, so callers must pass coordinates
// within the image.
int channelDiff(const sky::Rgba8Image& im, int x0, int y0, int x1, int y1) {
  int d = 0;
  // Rows are tightly packed, four bytes a pixel: in a 64 wide image pixel (3, 2) starts at byte (2
  // * 64 + 3) * 4 = 524.
  for (int k = 0; k < 4; ++k)
    d += std::abs(int(im.rgba[(size_t(y0) * im.width + x0) * 4 + k]) - int(im.rgba[(size_t(y1) * im.width + x1) * 4 + k]));
  return d;
}

TEST(ProceduralTextures, EveryTextureIsSmallDeterministicAndRegistered) {
  sky::TextureLibrary library;
  sky::registerProceduralTextures(library);
  for (const std::string name : {"concrete", "asphalt", "checker", "corrugated", "metal", "grass", "water", "sky-noise",
                                 "ground", "container", "facade", "facade-night", "sandstone"}) {
    SCOPED_TRACE(name);
    const sky::Rgba8Image a = sky::buildProceduralTexture(name);
    EXPECT_GE(a.width, 64);
    EXPECT_LE(a.width, 256);
    EXPECT_EQ(a.width, a.height);
    // Fatal on mismatch, because the spread loop below indexes the buffer by width and height.
    ASSERT_EQ(a.rgba.size(), size_t(a.width) * a.height * 4);
    EXPECT_EQ(a.rgba, sky::buildProceduralTexture(name).rgba);
    const sky::Rgba8Image* registered = library.get(name);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->rgba, a.rgba);
    // Not a flat colour.
    int spread = 0;
    // Contrast is measured against the top left pixel only, which is enough to rule out a single
    // colour.
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) spread = std::max(spread, channelDiff(a, 0, 0, x, y));
    EXPECT_GT(spread, 20);
  }
  EXPECT_EQ(library.names().size(), sky::proceduralTextureNames().size());
  EXPECT_EQ(sky::buildProceduralTexture("no-such-texture").width, 0);
}

// Across the wrap-around the step between the last and first row/column is no bigger than the
// steps between neighbours inside the tile.
TEST(ProceduralTextures, TilesWithoutVisibleSeams) {
  for (const auto& name : sky::proceduralTextureNames()) {
    SCOPED_TRACE(name);
    const sky::Rgba8Image im = sky::buildProceduralTexture(name);
    const int w = im.width, h = im.height;
    // Streaky textures differ by direction, so each seam is judged against its own direction.
    double insideX = 0, insideY = 0, seamX = 0, seamY = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x + 1 < w; ++x) insideX += channelDiff(im, x, y, x + 1, y);
      seamX += channelDiff(im, w - 1, y, 0, y);
    }
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y + 1 < h; ++y) insideY += channelDiff(im, x, y, x, y + 1);
      seamY += channelDiff(im, x, h - 1, x, 0);
    }
    // A row has w - 1 neighbouring pairs but a single wrap-around pair, so the inside sums and the
    // seam sums need different divisors to become averages per pair.
    insideX /= double(h) * (w - 1);
    insideY /= double(w) * (h - 1);
    seamX /= h;
    seamY /= w;
    // The fixed 2 keeps nearly flat textures from failing on rounding: an inside average of 0
    // still allows a seam of 2, and an average of 4 allows 14.
    EXPECT_LE(seamX, 3 * insideX + 2) << "left/right edges";
    EXPECT_LE(seamY, 3 * insideY + 2) << "top/bottom edges";
  }
}

}  // namespace
