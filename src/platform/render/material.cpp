// SPDX-License-Identifier: MIT
#include "platform/render/material.h"

#include <spdlog/spdlog.h>

namespace sky {

MaterialLibrary::MaterialLibrary() {
  auto define = [this](const char* name, void (*set)(Material&)) {
    Material m;
    set(m);
    add(name, m);
  };
  // Vertex colours and the MeshRenderer's tint carry most of the look; textures add the
  // surfaces a player reads at speed (concrete, asphalt stripes, checkered finish, containers).
  add("default", Material{});
  define("paint", [](Material& m) { m.specular = 0.6f; m.shininess = 48.0f; });
  define("plastic", [](Material& m) { m.specular = 0.3f; m.shininess = 16.0f; });
  define("metal", [](Material& m) { m.color = {0.75f, 0.76f, 0.78f, 1}; m.specular = 0.8f; m.shininess = 64.0f; });
  define("chrome", [](Material& m) { m.color = {0.9f, 0.9f, 0.92f, 1}; m.specular = 1.0f; m.shininess = 96.0f; });
  define("rubber", [](Material& m) { m.color = {0.12f, 0.12f, 0.13f, 1}; m.specular = 0.05f; m.shininess = 8.0f; });
  define("cloth", [](Material& m) { m.specular = 0.05f; m.shininess = 8.0f; });
  define("leather", [](Material& m) { m.specular = 0.25f; m.shininess = 20.0f; });
  define("skin", [](Material& m) { m.specular = 0.15f; m.shininess = 12.0f; });
  define("concrete", [](Material& m) { m.texture = "concrete"; m.specular = 0.05f; });
  define("asphalt", [](Material& m) { m.texture = "asphalt"; m.specular = 0.1f; });
  define("checker", [](Material& m) { m.texture = "checker"; m.specular = 0.2f; });
  define("container", [](Material& m) { m.texture = "container"; m.specular = 0.3f; });
  define("wood", [](Material& m) { m.texture = "wood"; m.specular = 0.05f; });
  define("grass", [](Material& m) { m.texture = "grass"; m.specular = 0.02f; });
  define("ground", [](Material& m) { m.texture = "ground"; m.specular = 0.02f; });
  define("water", [](Material& m) { m.texture = "water"; m.color = {0.6f, 0.8f, 1, 1}; m.specular = 0.9f; m.shininess = 80.0f; });
  define("glass", [](Material& m) { m.color = {0.7f, 0.85f, 1, 0.35f}; m.specular = 1.0f; m.shininess = 96.0f; m.blend = BlendMode::Alpha; m.castShadows = false; });
  // Translucent and unlit, so its look does not depend on where the light falls (replayed runs).
  define("ghost", [](Material& m) { m.color = {1, 1, 1, 0.4f}; m.specular = 0.0f; m.emissive = 1.0f; m.blend = BlendMode::Alpha; m.castShadows = false; m.receiveShadows = false; m.partFinishes = false; });
  define("light", [](Material& m) { m.emissive = 1.0f; m.castShadows = false; });
  define("unlit", [](Material& m) { m.emissive = 1.0f; });
  define("skid", [](Material& m) { m.color = {0.05f, 0.05f, 0.05f, 0.7f}; m.specular = 0.0f; m.blend = BlendMode::Alpha; m.castShadows = false; m.receiveShadows = true; m.doubleSided = true; m.depthOffset = 2.0f; });
  // Scenery (generated round the courses): no shadows thrown, little highlight, so the far
  // landscape stays cheap and quiet behind the course.
  define("scenery", [](Material& m) { m.specular = 0.03f; m.castShadows = false; });
  define("sandstone", [](Material& m) { m.texture = "sandstone"; m.specular = 0.04f; m.castShadows = false; });
  define("facade", [](Material& m) { m.texture = "facade"; m.uvScale = 0.25f; m.specular = 0.35f; m.shininess = 40.0f; m.castShadows = false; });
  // Lit windows show their own colour at night; the moon still shapes the walls a little.
  define("facade-night", [](Material& m) { m.texture = "facade-night"; m.uvScale = 0.25f; m.specular = 0.1f; m.emissive = 0.8f; m.castShadows = false; });
  // Particle materials (ParticleSystem::material).
  define("smoke", [](Material& m) { m.color = {0.85f, 0.85f, 0.85f, 1}; m.emissive = 0.3f; m.blend = BlendMode::Alpha; m.castShadows = false; });
  define("dust", [](Material& m) { m.color = {0.7f, 0.6f, 0.45f, 1}; m.emissive = 0.3f; m.blend = BlendMode::Alpha; m.castShadows = false; });
  define("flame", [](Material& m) { m.color = {1, 0.55f, 0.2f, 1}; m.emissive = 1.0f; m.blend = BlendMode::Additive; m.castShadows = false; });
  define("nitro", [](Material& m) { m.color = {0.4f, 0.6f, 1, 1}; m.emissive = 1.0f; m.blend = BlendMode::Additive; m.castShadows = false; });
  define("spark", [](Material& m) { m.color = {1, 0.85f, 0.4f, 1}; m.emissive = 1.0f; m.blend = BlendMode::Additive; m.castShadows = false; });
}

const Material& MaterialLibrary::get(const std::string& name) {
  if (auto it = materials_.find(name); it != materials_.end()) return it->second;
  if (!name.empty() && !warned_[name]) {
    warned_[name] = true;
    spdlog::warn("material \"{}\" is not defined; drawing it as \"default\"", name);
  }
  return materials_.at("default");
}

std::vector<std::string> MaterialLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [n, m] : materials_) out.push_back(n);
  return out;
}

}  // namespace sky
