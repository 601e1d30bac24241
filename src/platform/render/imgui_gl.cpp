// SPDX-License-Identifier: MIT
#include "platform/render/imgui_gl.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "platform/render/shaders.h"

namespace sky {

// Renders ImGui's draw lists with one shader program and one pair of buffers that are refilled for
// each list. init() has to succeed before draw(), since it builds the program and records the
// vertex layout that drawing relies on. Both, and the destructor, need the GL context current.
ImGuiGl::~ImGuiGl() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ImGuiGl::init(std::string& error) {
  if (!program_.build("ui", shaders::uiVertex, shaders::uiFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ImDrawVert, pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ImDrawVert, uv));
  glEnableVertexAttribArray(2);
  // Normalised, so colour bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(ImDrawVert, col));
  glBindVertexArray(0);
  return true;
}

void ImGuiGl::draw(const ImDrawData& data, int width, int height) {
  if (width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colour blends normally; destination alpha stays opaque for screenshots.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  // Culling and depth testing are still off when draw() returns, so a later pass that needs them
  // has to enable them.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  program_.use();
  // Pixels with origin top-left to clip space.
  const float l = data.DisplayPos.x, r = l + data.DisplaySize.x, t = data.DisplayPos.y, b = t + data.DisplaySize.y;
  // Column by column: x = l maps to -1 and x = r to 1, while y = t maps to 1, which puts the top
  // row at the top.
  const float projection[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
                                (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUniformMatrix4fv(program_.uniform("uProjection"), 1, GL_FALSE, projection);
  glUniform1i(program_.uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not store this binding, and the glBufferData calls below write to
  // whatever is bound here.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  // Matches no ordinary texture name, so the first command binds its texture and sets
  // uCoverageOnly.
  GLuint bound = ~0u;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size) * sizeof(ImDrawVert), list->VtxBuffer.Data,
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                 GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const ImVec4 clip{cmd.ClipRect.x - l, cmd.ClipRect.y - t, cmd.ClipRect.z - l, cmd.ClipRect.w - t};
      // Empty rectangles draw nothing, and glScissor rejects negative sizes.
      if (clip.z <= clip.x || clip.w <= clip.y) continue;
      // GL measures from the bottom: in a height of 600, a clip from y 100 to 150 starts at 450.
      glScissor(int(clip.x), int(height - clip.w), int(clip.z - clip.x), int(clip.w - clip.y));
      const auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      if (texture != bound) {
        bound = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1f(program_.uniform("uCoverageOnly"), texture == coverageTexture_ ? 1.0f : 0.0f);
      }
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     (void*)(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  // Left on, the last clip rectangle would also limit later draws and clears.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace sky
