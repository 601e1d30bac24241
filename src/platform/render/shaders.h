// SPDX-License-Identifier: MIT
#pragma once
// GLSL bodies (after kShaderHeader) of the renderer's programs.
namespace sky::shaders {

/// Lit surfaces: sun with shadow map, sky/ground ambient, point and spot lights, fog.
extern const char* const litVertex;
extern const char* const litFragment;
/// Generated scenery: sun and sky light worked out per vertex (its faces are flat, lit by the
/// sun alone), so a pixel costs a texture read and two mixes. Same vertex layout as lit.
extern const char* const sceneryVertex;
extern const char* const sceneryFragment;
/// Depth only, from the sun.
extern const char* const shadowVertex;
extern const char* const shadowFragment;
/// Full-screen sky gradient with a sun glow.
extern const char* const skyVertex;
extern const char* const skyFragment;
/// Sun or moon disc and clouds: soft round quads facing the camera at a fixed distance along
/// their direction, so they keep their place in the sky however far the camera travels.
extern const char* const skyObjectVertex;
extern const char* const skyObjectFragment;
/// Camera-facing particle quads.
extern const char* const particleVertex;
extern const char* const particleFragment;
/// A texture over the whole target, from the vertex index alone (six vertices, no buffers).
/// The fragment does nothing but the read, so a software driver can take its 2D fast path.
extern const char* const frameCopyVertex;
extern const char* const frameCopyFragment;
/// UI triangles (ImGui draw lists): position in pixels, colour, texture or font coverage.
extern const char* const uiVertex;
extern const char* const uiFragment;

/// Most point/spot lights a frame takes (nearest to the camera win).
inline constexpr int kMaxLights = 8;
/// Lit program variants by the lights they take (a draw uses the smallest that fits). An
/// eight-light variant took a software driver 0.35 s to compile per blend state, at every cold
/// start, for draws that hardly occur: a draw takes the first four that reach it instead.
inline constexpr int kLightVariants[] = {0, 1, 2, 4};
/// Most lights a blended draw (glass, skid marks) takes: small surfaces, and one variant fewer
/// to compile.
inline constexpr int kMaxBlendedLights = 2;

}  // namespace sky::shaders
