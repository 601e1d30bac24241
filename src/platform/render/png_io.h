// SPDX-License-Identifier: MIT
#pragma once
// PNG files to and from RGBA8 images (stb_image / stb_image_write).
#include <filesystem>
#include <string>

#include "platform/render/image.h"

namespace sky {

/// Reads a PNG as RGBA8; returns an error message naming the file, or "".
std::string readPng(const std::filesystem::path& file, Rgba8Image& out);
/// Writes an RGBA8 image as PNG; returns an error message naming the file, or "".
std::string writePng(const std::filesystem::path& file, const Rgba8Image& image);

}  // namespace sky
