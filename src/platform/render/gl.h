// SPDX-License-Identifier: MIT
#pragma once
// The OpenGL entry points: libepoxy on the desktop, the browser's WebGL 2 (OpenGL ES 3.0) in the
// web build, where libepoxy does not exist.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace sky {

/// Shading language header every shader starts with. The bodies stay inside what GLSL ES 3.00
/// allows (no geometry stages, no double, no implicit int-float mixing, attribute locations
/// only), so the ES build only swaps this line for "#version 300 es" plus default precisions.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace sky
