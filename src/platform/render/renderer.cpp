// SPDX-License-Identifier: MIT
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/builtin_meshes.h"
#include "platform/render/procedural_content.h"

namespace sky {

namespace {

constexpr float kMinRenderScale = 0.25f;

}  // namespace

Renderer::Renderer() : scene_(meshes_, textures_, materials_), ui_(icons_) {
  // Built-ins first, so a procedural builder of the same name replaces them.
  registerBuiltinMeshes(meshes_);
  registerModelMeshes(meshes_);
  registerProceduralTextures(textures_);
  registerVectorIcons(icons_);
}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->scene_.init(error)) return nullptr;
  if (!r->ui_.init(UiFontSettings{}, error)) return nullptr;
  if (!r->copy_.init(error)) return nullptr;
  return r;
}

void Renderer::setRenderScale(float scale) { renderScale_ = std::clamp(scale, kMinRenderScale, 1.0f); }

GLuint Renderer::frameBuffer() {
  if (!keepFrame_) return 0;
  frame_.ensure(drawable_);
  return frame_.framebuffer();
}

void Renderer::prepare() {
  if (worldIntoWindow()) {
    scene_.prepare(0);
  } else {
    scaled_.ensure({4, 4});  // the same formats at any size
    scene_.prepare(scaled_.framebuffer());
  }
}

void Renderer::render(Engine& engine, float alpha) {
  if (worldIntoWindow()) {
    scene_.render(engine, alpha, 0, drawable_);
    rendered_ = true;
    return;
  }
  // Otherwise the world draws into its own target, even at full scale, and is copied onto the
  // frame: a window without depth lets a software driver do that copy and the upscale on its
  // fast 2D path, and the shader variants are compiled for one target format only, so a change
  // of scale never stalls on new ones.
  const glm::ivec2 small = renderScale_ >= 0.999f
                               ? drawable_
                               : glm::max(glm::ivec2(glm::round(glm::vec2(drawable_) * renderScale_)), glm::ivec2(1));
  scaled_.ensure(small);
  scene_.render(engine, alpha, scaled_.framebuffer(), small);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer());
  copy_.draw(scaled_.colorTexture(), small, drawable_);
  rendered_ = true;
}

void Renderer::finishFrame(Engine& engine) {
  const GLuint target = frameBuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  if (!rendered_) {
    glViewport(0, 0, drawable_.x, drawable_.y);
    glClearColor(0.1f, 0.12f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  rendered_ = false;
  ui_.draw(engine, drawable_);
  if (target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    copy_.draw(frame_.colorTexture(), frame_.size(), drawable_);
  }
}

std::string Renderer::readFrame(Rgba8Image& out) {
  if (!keepFrame_) return "frames are not kept in this run";
  if (!frame_.framebuffer()) return "no frame has been drawn yet";
  const glm::ivec2 s = frame_.size();
  out.width = s.x;
  out.height = s.y;
  out.rgba.resize(size_t(s.x) * s.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom-up; pictures top-down.
  const size_t row = size_t(s.x) * 4;
  for (int y = 0; y < s.y / 2; ++y)
    std::swap_ranges(out.rgba.begin() + y * row, out.rgba.begin() + (y + 1) * row, out.rgba.begin() + (s.y - 1 - y) * row);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return {};
}

}  // namespace sky
