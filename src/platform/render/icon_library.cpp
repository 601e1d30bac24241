// SPDX-License-Identifier: MIT
#include "platform/render/vector_icon.h"

namespace sky {

// Builds icons lazily from registered builders and keeps each result for later lookups.
// Registering a name again discards its cached icon, so pointers obtained earlier for that name
// die and the next lookup runs the new builder.
void IconLibrary::add(std::string name, IconBuilder builder) {
  cache_.erase(name);
  builders_[std::move(name)] = std::move(builder);
}

bool IconLibrary::has(const std::string& name) const { return builders_.count(name) != 0; }

const VectorIcon* IconLibrary::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  auto builder = builders_.find(name);
  if (builder == builders_.end()) return nullptr;
  return cache_.emplace(name, std::make_unique<VectorIcon>(builder->second())).first->second.get();
}

std::vector<std::string> IconLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, builder] : builders_) out.push_back(name);
  return out;
}

}  // namespace sky
