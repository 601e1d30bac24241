// SPDX-License-Identifier: MIT
#pragma once
// The drawing backend: the 3D world at a chosen render scale, then the UI at full
// resolution, composed in an offscreen frame the window shows and screenshots read.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/render/frame_copy.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_target.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/texture_library.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/vector_icon.h"

namespace sky {

class Renderer : public FrameRenderer {
 public:
  /// Needs a current GL 3.3 context. Registers built-in and procedural meshes, textures and icons.
  static std::unique_ptr<Renderer> create(std::string& error);
  ~Renderer() override;

  /// Frame step 7: the 3D world, at poses `alpha` between physics steps.
  void render(Engine& engine, float alpha) override;
  /// After the GUI pass: the UI over the frame, then the frame onto the window (framebuffer 0).
  void finishFrame(Engine& engine);
  /// The last finished frame, top row first (needs setKeepFrame(true)); returns an error or "".
  std::string readFrame(Rgba8Image& out);

  /// Window drawable size (px); the frame follows it.
  void setDrawableSize(glm::ivec2 size) { drawable_ = size; }
  glm::ivec2 drawableSize() const { return drawable_; }
  /// Keep each finished frame in an offscreen buffer so readFrame() works after it was shown
  /// (scripted and screenshot runs). Off, the UI draws straight into the window.
  void setKeepFrame(bool keep) { keepFrame_ = keep; }
  /// The window has a depth buffer: at full scale, with frames not kept, the world then draws
  /// straight into it, without its own target and the copy.
  void setWindowDepth(bool has) { windowDepth_ = has; }
  /// Share of the drawable's width and height the 3D world renders at (0.25..1); UI stays sharp.
  void setRenderScale(float scale);
  /// Compiles the shader variants for where the world will draw (call after the two above,
  /// before the first scene).
  void prepare();
  float renderScale() const { return renderScale_; }
  /// A small frame-time readout over the UI (the options' "show frame time").
  void setShowFrameTime(bool on) { ui_.setShowFrameTime(on); }

  MeshLibrary& meshes() { return meshes_; }
  TextureLibrary& textures() { return textures_; }
  IconLibrary& icons() { return icons_; }
  MaterialLibrary& materials() { return materials_; }
  const RenderStats& stats() const { return scene_.stats(); }
  SceneRenderSettings& sceneSettings() { return scene_.settings; }

 private:
  Renderer();
  GLuint frameBuffer();  // where this frame draws: the kept frame, or the window (0)
  bool worldIntoWindow() const { return windowDepth_ && !keepFrame_ && renderScale_ >= 0.999f; }
  MeshLibrary meshes_;
  TextureLibrary textures_;
  IconLibrary icons_;
  MaterialLibrary materials_;
  SceneRenderer scene_;
  UiRenderer ui_;
  RenderTarget frame_{false};  // the UI draws over it: no depth
  RenderTarget scaled_;         // the 3D world, at the render scale
  FrameCopy copy_;
  glm::ivec2 drawable_{1280, 720};
  float renderScale_ = 1.0f;
  bool rendered_ = false;  // the 3D pass ran since the last finish
  bool keepFrame_ = true;
  bool windowDepth_ = false;
};

}  // namespace sky
