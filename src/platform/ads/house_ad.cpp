// SPDX-License-Identifier: MIT
#include "platform/ads/house_ad.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

namespace sky {

namespace {

// Builds full-screen ads and banners as UI objects in the persistent scene, and runs the
// full-screen ones. Opening an ad creates a root with the overlay behaviour, a backdrop, labels
// and a close button bound back to that root. Update counts real time and, like the button,
// finishes through end, which destroys the root and reports whether the ad counts as watched.
// Banners have no behaviour of their own: the caller activates them and removes them.
const glm::vec4 kBackdrop{0.05f, 0.07f, 0.12f, 0.94f};
const glm::vec4 kAccent{1.0f, 0.62f, 0.1f, 1.0f};
const glm::vec4 kDim{0.7f, 0.7f, 0.75f, 1.0f};

// Pivot equals anchor, so position is the offset between matching points of the object and its
// parent. The close button's anchor {1, 1} with {-24, -24} puts its top right corner 24 px inside
// the parent's.
UiRect* place(GameObject& g, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto* r = g.addComponent<UiRect>();
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = anchor;
  r->position = position;
  r->size = size;
  return r;
}

void stretch(GameObject& g) {
  auto* r = g.addComponent<UiRect>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->size = {0, 0};
}

Text* label(Scene& scene, GameObject* parent, const std::string& name, const std::string& text, float fontSize,
            glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject* g = scene.createObject(name, parent);
  place(*g, anchor, position, size);
  auto* t = g->addComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

GameObject* addCloseButton(Engine& engine, GameObject& root, GameObject* parent) {
  Scene& scene = root.scene();
  GameObject* close = scene.createObject("Close", parent);
  place(*close, {1, 1}, {-24, -24}, {72, 72});
  close->addComponent<Image>()->color = {1, 1, 1, 0.9f};
  auto* button = close->addComponent<Button>();
  button->keyboardKey = "Escape";
  Binding b;
  // The target is the root, which carries the overlay, not the button's own object. The operation
  // is looked up by name, so "close" must match the name registered in the overlay's reflect; an
  // unregistered type leaves both info pointers null.
  b.target.reset(&root);
  b.hasTarget = true;
  b.type = "HouseAdOverlay";
  b.op = "close";
  b.typeInfo = engine.types().find<HouseAdOverlay>();
  b.opInfo = b.typeInfo ? b.typeInfo->op("close") : nullptr;
  button->onClick.push_back(b);
  GameObject* x = scene.createObject("Label", close);
  stretch(*x);
  auto* t = x->addComponent<Text>();
  t->text = "X";
  t->fontSize = 40;
  t->bold = true;
  t->color = {0.1f, 0.1f, 0.1f, 1};
  return close;
}

// Screen anchor of a banner position.
glm::vec2 anchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 1.0f};
    case AdPosition::Bottom: return {0.5f, 0.0f};
    case AdPosition::TopLeft: return {0.0f, 1.0f};
    case AdPosition::TopRight: return {1.0f, 1.0f};
    case AdPosition::BottomLeft: return {0.0f, 0.0f};
    case AdPosition::BottomRight: return {1.0f, 0.0f};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enum, which is treated as Top.
  return {0.5f, 1.0f};
}

// Banner sizes in reference px: the network's dp sizes (the rectangle at 1 px per dp, so it stays clear of the panels' buttons).
glm::vec2 sizeOf(AdSize s) { return s == AdSize::MediumRectangle ? glm::vec2{300, 250} : glm::vec2{480, 75}; }

}  // namespace

void HouseAdOverlay::Start() {
  remaining_ = countdownSeconds;
  showRemaining();
}

void HouseAdOverlay::Update() {
  if (ended_) return;
  if (countdownSeconds <= 0.0f) {
    // A still ad never holds the player up for long.
    shownFor_ += time().unscaledDeltaTime;
    // The small tolerance absorbs rounding in the summed frame times: 180 frames of 1/60 s may add
    // up to just under 3 s, which would otherwise cost one more frame.
    if (stillSeconds > 0.0f && shownFor_ >= stillSeconds - 1e-4f) end(true);
    return;
  }
  // Real time: the continue offer nearly stops the game clock while its video plays.
  remaining_ -= time().unscaledDeltaTime;
  showRemaining();
  if (remaining_ <= 0.0f) end(true);
}

// Closing a 5 s video with 2 s left reports false; closing a still ad reports true. The started
// check matters because remaining_ is 0 until Start fills it, which would look like a finished
// countdown.
void HouseAdOverlay::close() {
  // A video closed before its first frame has not been watched either.
  end(countdownSeconds <= 0.0f || (started() && remaining_ <= 0.0f));
}

void HouseAdOverlay::end(bool watched) {
  if (ended_) return;
  // Set before anything else, so a second close or a countdown running out later cannot report
  // twice.
  ended_ = true;
  // Moved to a local because the callback runs after destroy has been asked for and must not
  // depend on the overlay's members.
  auto callback = std::move(onEnd);
  engine().destroy(&gameObject());
  if (callback) callback(watched);
}

void HouseAdOverlay::showRemaining() {
  // The last frame usually overshoots below zero; clamping keeps the text at 0 and the bar at
  // full. With 4.2 s of 5 s left, the text rounds up to 5 and the bar stands at 0.16.
  float left = std::max(0.0f, remaining_);
  if (auto* t = countdownText.get()) t->text = fmt::format("Reward in {}", static_cast<int>(std::ceil(left)));
  if (auto* bar = progressBar.get())
    bar->fillAmount = countdownSeconds > 0.0f ? 1.0f - left / countdownSeconds : 1.0f;
}

HouseAdOverlay* openHouseAd(Engine& engine, const HouseAdContent& content, float videoSeconds,
                            std::function<void(bool watched)> onEnd, float stillSeconds) {
  Scene& scene = engine.persistent();
  GameObject* root = scene.createObject(videoSeconds > 0.0f ? "HouseVideoAd" : "HouseAd");
  root->addComponent<Canvas>()->sortOrder = kAdSortOrder;
  auto* overlay = root->addComponent<HouseAdOverlay>();
  // These fields must be set before Start runs, since it copies countdownSeconds into the running
  // counter.
  overlay->countdownSeconds = videoSeconds;
  // A video ends by its countdown, so the still limit is dropped for it.
  overlay->stillSeconds = videoSeconds > 0.0f ? 0.0f : stillSeconds;
  overlay->onEnd = std::move(onEnd);

  GameObject* panel = scene.createObject("Backdrop", root);
  stretch(*panel);
  auto* back = panel->addComponent<Image>();
  back->color = kBackdrop;
  back->cornerRadius = 0;  // catches every pointer, so the game below stays untouched

  label(scene, panel, "Title", content.title, 72, kAccent, {0.5f, 0.5f}, {0, 140}, {1000, 110});
  label(scene, panel, "Body", content.body, 34, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 40}, {1100, 60});
  label(scene, panel, "Unit", "house ad  " + content.adUnit, 18, kDim, {0.5f, 0.0f}, {0, 24}, {1100, 30});
  // A still ad skips this block and leaves both references empty, which showRemaining checks for.
  if (videoSeconds > 0.0f) {
    // Created blank; the overlay's Start writes the first number.
    overlay->countdownText.reset(
        label(scene, panel, "Countdown", "", 36, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, -80}, {600, 56}));
    GameObject* bar = scene.createObject("Progress", panel);
    place(*bar, {0.5f, 0.5f}, {0, -140}, {600, 16});
    auto* fill = bar->addComponent<Image>();
    fill->color = kAccent;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    fill->cornerRadius = 8;
    overlay->progressBar.reset(fill);
  }
  GameObject* close = addCloseButton(engine, *root, panel);
  // A menu of its own: Return closes it too, and the game's menus below keep their focus.
  root->addComponent<FocusGroup>()->first.push_back(Ref<GameObject>(close));
  // The scene owns the overlay, so this pointer is good only until the ad ends.
  return overlay;
}

GameObject* makeHouseBanner(Engine& engine, const HouseAdContent& content, AdSize size, AdPosition position) {
  Scene& scene = engine.persistent();
  GameObject* root = scene.createObject(size == AdSize::MediumRectangle ? "HouseRectBanner" : "HouseBanner");
  // Inactive from the start, so a banner built ahead of its first show does not flash up.
  root->setActive(false);
  root->addComponent<Canvas>()->sortOrder = kBannerSortOrder;
  GameObject* strip = scene.createObject("Strip", root);
  place(*strip, anchorOf(position), {0, 0}, sizeOf(size));
  auto* image = strip->addComponent<Image>();
  image->color = kBackdrop;
  image->cornerRadius = 6;
  // The text box is 16 px smaller than the strip each way, leaving 8 px per side: 464 by 59 inside
  // the 480 by 75 strip.
  label(scene, strip, "Title", content.title + "  " + content.body, size == AdSize::MediumRectangle ? 30 : 22,
        kAccent, {0.5f, 0.5f}, {0, 0}, sizeOf(size) - glm::vec2{16, 16});
  return root;
}

// An empty reference is fine, as when a banner is dropped before its view was ever built.
void removeHouseAd(const Ref<GameObject>& object) {
  if (GameObject* g = object.get()) g->engine().destroy(g);
}

}  // namespace sky
