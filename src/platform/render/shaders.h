// SPDX-License-Identifier: MIT
#pragma once
// GLSL bodies (after kShaderHeader) of the renderer's programs.
namespace sky::shaders {

/// Lit surfaces: sun with shadow map, sky/ground ambient, point and spot lights, fog.
extern const char* const litVertex;
extern const char* const litFragment;
/// Depth only, from the sun.
extern const char* const shadowVertex;
extern const char* const shadowFragment;
/// Full-screen sky gradient with a sun glow.
extern const char* const skyVertex;
extern const char* const skyFragment;
/// Camera-facing particle quads.
extern const char* const particleVertex;
extern const char* const particleFragment;
/// UI triangles (ImGui draw lists): position in pixels, colour, texture or font coverage.
extern const char* const uiVertex;
extern const char* const uiFragment;

/// Most point/spot lights one draw takes (nearest to the camera win).
inline constexpr int kMaxLights = 8;
/// Lit program variants by the lights they take (a draw uses the smallest that fits).
inline constexpr int kLightVariants[] = {0, 1, 2, 4, 8};

}  // namespace sky::shaders
