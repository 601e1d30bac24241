// SPDX-License-Identifier: MIT
#pragma once
// Draws the retained UI (every active Canvas tree, lowest sortOrder first) and the
// immediate-mode GUI's draw list on top, through Dear ImGui's draw lists.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl_texture.h"
#include "platform/render/icon_painter.h"
#include "platform/render/imgui_gl.h"
#include "platform/render/vector_icon.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace sky {

class Engine;
class Canvas;
class GameObject;

struct UiFontSettings {
  std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::vector<float> sizes{24.0f, 48.0f, 96.0f};  ///< px rasterised; texts scale from the nearest larger
};

class UiRenderer {
 public:
  explicit UiRenderer(IconLibrary& icons);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Loads fonts and GL objects; false with `error` when they cannot be made.
  bool init(const UiFontSettings& fonts, std::string& error);
  /// Draws the UI over the bound framebuffer of `size` pixels.
  void draw(Engine& engine, glm::ivec2 size);
  /// Shows the frame time (ms, smoothed) small in the bottom-right corner, over everything.
  void setShowFrameTime(bool on) { showFrameTime_ = on; }

 private:
  struct Sprite {
    std::unique_ptr<GlTexture> texture;
    glm::ivec2 size{0};
  };
  void drawTree(GameObject& object, glm::vec2 screen, float scale, float inheritedAlpha);
  void drawImage(GameObject& object, glm::vec2 min, glm::vec2 max, float scale, float alpha);
  void drawText(GameObject& object, glm::vec2 min, glm::vec2 max, float scale, float alpha);
  void drawSlider(GameObject& object, glm::vec2 min, glm::vec2 max, float scale, float alpha);
  void drawGuiCommands(Engine& engine);
  void text(ImDrawList& list, bool bold, float px, glm::vec2 min, glm::vec2 max, int align, glm::vec4 color,
            const std::string& s);
  ImFont* font(bool bold, float px) const;
  const Sprite* sprite(const std::string& name);

  IconLibrary& icons_;
  IconPainter painter_;
  ImGuiGl gl_;
  GlTexture fontTexture_;
  ImGuiContext* context_ = nullptr;
  std::vector<std::pair<float, ImFont*>> regular_, bold_;
  std::map<std::string, Sprite> sprites_;
  std::map<std::string, bool> missing_;
  std::filesystem::path contentRoot_;
  std::vector<Canvas*> canvases_;
  ImDrawList* list_ = nullptr;
  float screenHeight_ = 0;
  const GameObject* focused_ = nullptr;  // keyboard/pad focus, ringed when drawn
  bool showFrameTime_ = false;
  float frameMs_ = 0.0f;  // smoothed over about half a second
};

}  // namespace sky
