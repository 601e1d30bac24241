// SPDX-License-Identifier: MIT
#include "platform/render/frame_copy.h"

#include "platform/render/shaders.h"

#include <utility>

namespace sky {

FrameCopy::~FrameCopy() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (nearest_) glDeleteSamplers(1, &nearest_);
  if (linear_) glDeleteSamplers(1, &linear_);
}

bool FrameCopy::init(std::string& error) {
  if (!program_.build("frame copy", shaders::frameCopyVertex, shaders::frameCopyFragment, error)) return false;
  glGenVertexArrays(1, &vao_);  // the corners come from the vertex index; core GL still wants a VAO bound
  // A same-size copy samples nearest, so texels land exactly as they are; a scaled one filters
  // linearly.
  for (auto [sampler, filter] : {std::pair{&nearest_, GL_NEAREST}, std::pair{&linear_, GL_LINEAR}}) {
    glGenSamplers(1, sampler);
    glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return true;
}

void FrameCopy::draw(GLuint texture, glm::ivec2 textureSize, glm::ivec2 size) {
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  program_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(0, textureSize == size ? nearest_ : linear_);
  glUniform1i(program_.uniform("uFrame"), 0);
  glBindVertexArray(vao_);
  // Two triangles, not one oversized one: a software driver recognises a screen-aligned pair as
  // a rectangle and copies it on its fast 2D path.
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glBindSampler(0, 0);
}

}  // namespace sky
