// SPDX-License-Identifier: MIT
#include "platform/render/ui_renderer.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

namespace sky {

namespace {

// Turns the UI object trees into one ImGui draw list per frame and hands the result to the GL
// backend. init must succeed before the first draw, since it creates the ImGui context and the
// fonts that text relies on. Each draw gathers the outermost canvases, sorts them and walks their
// trees, painting parents before children, then adds the immediate-mode commands and the frame
// time. The walk shares the list, screen height and focused object through members that draw sets
// first. PNG sprites are loaded when first needed and kept, and failed names are remembered too.
constexpr float kRingThickness = 0.14f;      // radial fills of sprites draw as a ring this share of the size
constexpr float kSliderTrackAlpha = 0.35f;   // slider background opacity
constexpr int kArcSegmentsPerQuarter = 12;   // smoothness of radial fills

ImU32 toColor(glm::vec4 c) {
  // Without the clamp, a channel above 1 would spill into its neighbours in the packed integer.
  // The 0.5 added below rounds to nearest: 0.5 becomes 128.
  c = glm::clamp(c, 0.0f, 1.0f);
  return IM_COL32(int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), int(c.a * 255 + 0.5f));
}

ImVec2 v(glm::vec2 p) { return {p.x, p.y}; }

// The first Button on this object or an ancestor: its look (pressed, disabled) tints what lies under it.
const Button* owningButton(const GameObject& g) {
  // Starts at the object itself, so a caption finds its button whether it shares the object or
  // sits several levels below it.
  for (const GameObject* o = &g; o; o = o->parent())
    if (auto* b = o->getComponent<Button>()) return b;
  return nullptr;
}

}  // namespace

UiRenderer::UiRenderer(IconLibrary& icons) : icons_(icons) {}

UiRenderer::~UiRenderer() {
  // The context is null if init never ran.
  if (context_) ImGui::DestroyContext(context_);
}

bool UiRenderer::init(const UiFontSettings& fonts, std::string& error) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null file names stop ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImFontConfig config;
  config.OversampleH = 1;  // big sizes need no horizontal oversampling; keeps the atlas small
  config.PixelSnapH = true;
  for (float px : fonts.sizes) {
    ImFont* r = io.Fonts->AddFontFromFileTTF(fonts.regular.string().c_str(), px, &config);
    ImFont* b = io.Fonts->AddFontFromFileTTF(fonts.bold.string().c_str(), px, &config);
    if (!r || !b) {
      error = "cannot load the UI font " + (r ? fonts.bold : fonts.regular).string() +
              " (Debian package fonts-dejavu-core)";
      return false;
    }
    // Both lists keep the order of fonts.sizes, and font relies on that order being ascending.
    regular_.push_back({px, r});
    bold_.push_back({px, b});
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  fontTexture_.uploadAlpha(pixels, w, h);
  // ImGui treats the texture id as an opaque value and passes it back with its draw commands, so
  // the GL name is carried in it by casts.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_.id())));
  io.Fonts->ClearTexData();  // the GPU has it
  if (!gl_.init(error)) return false;
  gl_.setCoverageTexture(fontTexture_.id());
  return true;
}

// Picks the first size not below px, so glyphs are scaled down rather than up: with 24, 48 and 96,
// a 30 px text uses 48. Above the largest size the last font is enlarged. At least one size must
// have been loaded.
ImFont* UiRenderer::font(bool bold, float px) const {
  const auto& set = bold ? bold_ : regular_;
  for (const auto& [size, f] : set)
    if (size >= px) return f;
  return set.back().second;
}

// The returned pointer stays valid as more sprites load, because map entries do not move.
const UiRenderer::Sprite* UiRenderer::sprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return &it->second;
  if (missing_.count(name)) return nullptr;
  const std::filesystem::path file = contentRoot_ / "ui" / (name + ".png");
  Rgba8Image image;
  // readPng returns an error text, so an empty result means success.
  if (!std::filesystem::exists(file) || !readPng(file, image).empty()) {
    // Remembering the failure avoids a disk check and a repeated warning on every frame.
    missing_[name] = true;
    spdlog::warn("sprite \"{}\" is neither a vector icon nor {}; it is not drawn", name, file.string());
    return nullptr;
  }
  Sprite s;
  s.texture = std::make_unique<GlTexture>();
  s.texture->upload(image, false);
  s.size = {image.width, image.height};
  return &sprites_.emplace(name, std::move(s)).first->second;
}

void UiRenderer::text(ImDrawList& list, bool bold, float px, glm::vec2 min, glm::vec2 max, int align,
                      glm::vec4 color, const std::string& s) {
  if (s.empty() || px <= 0) return;
  ImFont* f = font(bold, px);
  const char* begin = s.c_str();
  const char* end = begin + s.size();
  // The huge width limit and zero wrap width measure the text without cutting or wrapping it.
  ImVec2 size = f->CalcTextSizeA(px, 1e9f, 0.0f, begin, end);
  // Shrink to fit the box rather than spill over neighbours or get clipped.
  const glm::vec2 box = max - min;
  // The tighter direction decides: a 200 x 40 text in a 100 x 30 box gives min(1, 0.5, 0.75) =
  // 0.5. Text is never enlarged.
  const float fit = std::min({1.0f, size.x > 0 ? box.x / size.x : 1.0f, size.y > 0 ? box.y / size.y : 1.0f});
  if (fit < 1.0f) {
    px *= fit;
    // Alignment below needs the size at the reduced font height.
    size = f->CalcTextSizeA(px, 1e9f, 0.0f, begin, end);
  }
  float x = min.x;
  if (align == 1) x = (min.x + max.x - size.x) * 0.5f;
  if (align == 2) x = max.x - size.x;
  const float y = (min.y + max.y - size.y) * 0.5f;
  // Whole-pixel positions keep the glyph edges crisp.
  list.AddText(f, px, ImVec2(std::floor(x), std::floor(y)), toColor(color), begin, end);
}

// The caller must have checked that the object has an Image. A sprite name is looked up among the
// vector icons first and among the PNG files second; if neither has it, nothing is drawn.
void UiRenderer::drawImage(GameObject& object, glm::vec2 min, glm::vec2 max, float scale, float alpha) {
  const Image* img = object.getComponent<Image>();
  glm::vec4 color = img->color;
  if (const Button* b = object.getComponent<Button>()) color *= b->tint();
  color.a *= alpha;
  if (color.a <= 0.001f) return;
  ImDrawList& list = *list_;
  const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
  if (img->fillMethod == FillMethod::Horizontal) max.x = min.x + (max.x - min.x) * fill;
  // Y grows downwards here, so moving the top edge fills from the bottom up: a box from 0 to 200
  // at 0.25 starts at 150.
  if (img->fillMethod == FillMethod::Vertical) min.y = max.y - (max.y - min.y) * fill;
  if (max.x <= min.x || max.y <= min.y) return;
  const ImU32 col = toColor(color);
  if (img->fillMethod == FillMethod::Radial360) {
    // Clockwise from twelve o'clock, like a countdown ring.
    if (fill <= 0) return;
    const glm::vec2 c = (min + max) * 0.5f;
    const float radius = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    const float a0 = -glm::half_pi<float>(), a1 = a0 + glm::two_pi<float>() * fill;
    // A quarter fill gets 12 segments and a full ring 48; the minimum of 2 keeps very small fills
    // drawable.
    const int segments = std::max(2, int(std::ceil(fill * 4 * kArcSegmentsPerQuarter)));
    if (img->sprite.empty()) {
      // Filled pie, cut into slices of a quarter turn at most so every piece is convex.
      for (float s = a0; s < a1 - 1e-4f; s += glm::half_pi<float>()) {
        const float e = std::min(a1, s + glm::half_pi<float>());
        list.PathLineTo(v(c));
        list.PathArcTo(v(c), radius, s, e, kArcSegmentsPerQuarter);
        list.PathFillConvex(col);
      }
    } else {
      const float thickness = radius * kRingThickness * 2;
      // The stroke is centred on its path, so the radius is drawn in by half the thickness: radius
      // 50 gives thickness 14 and a path at 43, with the outer edge at 50.
      list.PathArcTo(v(c), radius - thickness * 0.5f, a0, a1, segments);
      list.PathStroke(col, ImDrawFlags_None, thickness);
    }
    return;
  }
  if (img->sprite.empty()) {
    const float rounding = std::min(img->cornerRadius * scale, std::min(max.x - min.x, max.y - min.y) * 0.5f);
    list.AddRectFilled(v(min), v(max), col, rounding);
    return;
  }
  if (const VectorIcon* icon = icons_.get(img->sprite)) {
    painter_.paint(list, img->sprite, *icon, min, max, color);
    return;
  }
  if (const Sprite* s = sprite(img->sprite)) {
    // Keep the picture's proportions inside the box, as UI images do when they preserve aspect.
    const float boxAspect = (max.x - min.x) / (max.y - min.y), picAspect = float(s->size.x) / float(s->size.y);
    glm::vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // A square picture in a 200 x 100 box has aspect 1 against 2, so the height stays and the
    // width shrinks to 100, centred.
    if (picAspect > boxAspect) half.y = half.x / picAspect;
    else half.x = half.y * picAspect;
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(s->texture->id())), v(c - half), v(c + half),
                  ImVec2(0, 0), ImVec2(1, 1), col);
  }
}

void UiRenderer::drawText(GameObject& object, glm::vec2 min, glm::vec2 max, float scale, float alpha) {
  const Text* t = object.getComponent<Text>();
  glm::vec4 color = t->color;
  // Only opacity follows a disabled button; the text keeps its own colour.
  if (const Button* b = owningButton(object); b && !b->interactable) color.a *= b->disabledColor.a;
  color.a *= alpha;
  if (color.a <= 0.001f) return;
  // The alignment enum goes in as a number, so its values must match those in text: 1 centres, 2
  // aligns right, and anything else stays left.
  text(*list_, t->bold, t->fontSize * scale, min, max, static_cast<int>(t->alignment), color, t->text);
}

void UiRenderer::drawSlider(GameObject& object, glm::vec2 min, glm::vec2 max, float scale, float alpha) {
  const Slider* s = object.getComponent<Slider>();
  const float rounding = std::min(6.0f * scale, (max.y - min.y) * 0.5f);
  list_->AddRectFilled(v(min), v(max), toColor({0, 0, 0, kSliderTrackAlpha * alpha}), rounding);
  const float w = (max.x - min.x) * s->normalized();
  // A fill of half a pixel or less is skipped.
  if (w <= 0.5f) return;
  glm::vec4 c = s->fillColor;
  c.a *= alpha;
  list_->AddRectFilled(v(min), v({min.x + w, max.y}), toColor(c), rounding);
}

void UiRenderer::drawTree(GameObject& object, glm::vec2 screen, float scale, float inheritedAlpha) {
  if (!object.activeInHierarchy()) return;
  if (object.getComponent<LockedLook>())
    if (const Button* b = owningButton(object); b && b->interactable) return;
  if (auto* rect = object.getComponent<UiRect>()) {
    const ScreenRect r = rect->screenRect(screen);
    // Screen rects have the origin bottom-left; ImGui's is top-left.
    const glm::vec2 min{r.min.x, screenHeight_ - r.max.y}, max{r.max.x, screenHeight_ - r.min.y};
    if (auto* img = object.getComponent<Image>(); img && img->enabled()) drawImage(object, min, max, scale, inheritedAlpha);
    if (auto* sl = object.getComponent<Slider>(); sl && sl->enabled()) drawSlider(object, min, max, scale, inheritedAlpha);
    if (auto* t = object.getComponent<Text>(); t && t->enabled()) drawText(object, min, max, scale, inheritedAlpha);
  }
  // Children are walked even when this object has no UiRect, so plain grouping objects do not cut
  // off the tree.
  for (GameObject* c : object.children()) drawTree(*c, screen, scale, inheritedAlpha);
  if (&object == focused_)
    if (auto* rect = object.getComponent<UiRect>()) {
      // The focus ring: over the control and its caption-free face, clear of its neighbours.
      const ScreenRect r = rect->screenRect(screen);
      const float pad = 5.0f * scale, width = 4.0f * scale;
      const glm::vec2 min{r.min.x - pad, screenHeight_ - r.max.y - pad}, max{r.max.x + pad, screenHeight_ - r.min.y + pad};
      const float rounding = std::min(16.0f * scale, (max.y - min.y) * 0.5f);
      // The dark stroke goes first and is wider by 2 units, leaving a 1-unit rim on both sides of
      // the yellow one, so the ring shows on light and dark backgrounds.
      list_->AddRect(v(min), v(max), toColor({0.06f, 0.08f, 0.12f, 0.9f}), rounding, 0, width + 2.0f * scale);
      list_->AddRect(v(min), v(max), toColor({1.0f, 0.86f, 0.25f, 1.0f}), rounding, 0, width);
    }
}

void UiRenderer::drawGuiCommands(Engine& engine) {
  for (const GuiDrawCommand& c : engine.gui().drawList()) {
    // These rects already count from the top-left, so y is not flipped.
    const glm::vec2 min{c.rect.x, c.rect.y}, max{c.rect.x + c.rect.width, c.rect.y + c.rect.height};
    // A 40 px high rect gives 22 px text; a 200 px one would give 110 and is held at 96.
    const float px = std::clamp(c.rect.height * 0.55f, 10.0f, 96.0f);
    if (c.kind == GuiDrawCommand::Button) {
      const glm::vec4 face = c.hot ? glm::vec4(0.38f, 0.42f, 0.5f, 0.95f) : glm::vec4(0.22f, 0.25f, 0.3f, 0.9f);
      list_->AddRectFilled(v(min), v(max), toColor(face), std::min(8.0f, c.rect.height * 0.25f));
      list_->AddRect(v(min), v(max), toColor({1, 1, 1, 0.35f}), std::min(8.0f, c.rect.height * 0.25f));
      text(*list_, true, px, min + glm::vec2(4), max - glm::vec2(4), 1, {1, 1, 1, 1}, c.text);
    } else {
      text(*list_, false, px, min, max, 0, {1, 1, 1, 1}, c.text);
    }
  }
}

void UiRenderer::draw(Engine& engine, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return;
  if (engine.content()) contentRoot_ = engine.content()->root();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(size.x), float(size.y));
  // ImGui requires a positive time step, so a zero delta is raised to a tiny one.
  io.DeltaTime = std::max(engine.time().unscaledDeltaTime, 1e-4f);
  ImGui::NewFrame();
  // This list needs no ImGui window, so shapes can go anywhere on the screen.
  list_ = ImGui::GetBackgroundDrawList();
  screenHeight_ = float(size.y);
  const glm::vec2 screen(size);
  const float scale = uiScale(screen);
  focused_ = engine.gui().focused.get();
  canvases_.clear();
  for (Scene* s : {&engine.persistent(), &engine.scene()})
    for (auto& o : s->objects()) {
      if (!o->activeInHierarchy()) continue;
      auto* c = o->getComponent<Canvas>();
      // A canvas nested in another is reached by the outer tree's walk; listing it here as well
      // would draw it twice.
      if (c && c->enabled() && !(o->parent() && o->parent()->getComponentInParent<Canvas>())) canvases_.push_back(c);
    }
  // Stable, so canvases with equal sortOrder keep the order they were gathered in, persistent
  // scene first.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (Canvas* c : canvases_) drawTree(c->gameObject(), screen, scale, 1.0f);
  drawGuiCommands(engine);
  if (showFrameTime_) {
    const float ms = engine.time().unscaledDeltaTime * 1000.0f;
    // The first frame sets the value directly; later ones move it 3% of the way, so a 20 ms frame
    // after 10 ms shows 10.3.
    frameMs_ = frameMs_ <= 0.0f ? ms : frameMs_ + (ms - frameMs_) * 0.03f;
    char line[32];
    std::snprintf(line, sizeof line, "%.1f ms", frameMs_);
    const glm::vec2 max{float(size.x) - 8.0f * scale, float(size.y) - 4.0f * scale};
    text(*list_, true, 20.0f * scale, max - glm::vec2(160, 28) * scale, max, 2, {1, 1, 1, 0.85f}, line);
  }
  // Render closes the frame and must come before GetDrawData.
  ImGui::Render();
  gl_.draw(*ImGui::GetDrawData(), size.x, size.y);
  // The list belongs to ImGui and is fetched anew each frame.
  list_ = nullptr;
}

}  // namespace sky
