// SPDX-License-Identifier: MIT
#include "platform/render/texture_library.h"

namespace sky {

// Builders and finished images sit in two maps under the same names: the first get runs the
// builder, and later ones return the cached image until add replaces the builder.
void TextureLibrary::add(std::string name, TextureBuilder builder) {
  // Must precede the next line, which moves from name.
  cache_.erase(name);
  builders_[std::move(name)] = std::move(builder);
}

bool TextureLibrary::has(const std::string& name) const { return builders_.count(name) != 0; }

const Rgba8Image* TextureLibrary::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  auto builder = builders_.find(name);
  if (builder == builders_.end()) return nullptr;
  auto image = std::make_unique<Rgba8Image>(builder->second());
  // The map owns the image through a unique_ptr, so later insertions leave this pointer valid.
  return cache_.emplace(name, std::move(image)).first->second.get();
}

std::vector<std::string> TextureLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, builder] : builders_) out.push_back(name);
  return out;
}

}  // namespace sky
