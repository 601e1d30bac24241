// SPDX-License-Identifier: MIT
#pragma once
// How a surface is shaded: the MeshRenderer's `material` name picks one of these.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace sky {

enum class BlendMode {
  Opaque,    ///< depth-written, drawn first, casts shadows
  Alpha,     ///< blended over what is behind (skid marks, glass, smoke), drawn back to front
  Additive,  ///< adds light (flames, sparks), drawn last
};

struct Material {
  std::string texture;            ///< texture library name; empty = vertex colour and tint only
  float uvScale = 1.0f;           ///< texture repeats per uv unit
  glm::vec4 color{1, 1, 1, 1};    ///< multiplied with vertex colour and the renderer's tint
  float specular = 0.2f;          ///< highlight strength (0..1)
  float shininess = 24.0f;        ///< highlight exponent (larger = smaller, sharper)
  float emissive = 0.0f;          ///< 0 = lit, 1 = shows its colour unlit (lamps, screens)
  BlendMode blend = BlendMode::Opaque;
  bool castShadows = true;        ///< also needs the MeshRenderer's castShadows
  bool receiveShadows = true;
  bool doubleSided = false;       ///< draw back faces too (thin sheets, rotor blades)
  float depthOffset = 0.0f;       ///< polygon offset units pulling it towards the camera (decals)
  bool partFinishes = true;       ///< honour a mesh's per-part finishes (MeshData::surfaces); off = one look all over
};

/// Materials by name. Unknown names fall back to "default" with one warning each.
class MaterialLibrary {
 public:
  /// Fills in the built-in set (see material.cpp for names and looks).
  MaterialLibrary();
  void add(std::string name, Material m) { materials_[std::move(name)] = std::move(m); }
  bool has(const std::string& name) const { return materials_.count(name) != 0; }
  /// The material, or "default" for an unknown name.
  const Material& get(const std::string& name);
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Material> materials_;
  std::map<std::string, bool> warned_;
};

}  // namespace sky
