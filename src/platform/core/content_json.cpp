// SPDX-License-Identifier: MIT
#include "platform/core/content_json.h"

namespace sky {

namespace {
// Reads parsed JSON through an opaque node pointer, so code that reads fields needs no JSON
// header. Every ContentValue member casts its node back to the Json whose address valueOf took,
// and child lookups wrap the child's address the same way. Values are views without a copy, good
// only while the document stands unchanged.
const Json& json(const JsonNode* node) { return *reinterpret_cast<const Json*>(node); }
}  // namespace

bool ContentValue::isNull() const { return json(node_).is_null(); }
bool ContentValue::isBool() const { return json(node_).is_boolean(); }
bool ContentValue::isNumber() const { return json(node_).is_number(); }
bool ContentValue::isInteger() const { return json(node_).is_number_integer(); }
bool ContentValue::isString() const { return json(node_).is_string(); }
bool ContentValue::isArray() const { return json(node_).is_array(); }
bool ContentValue::isObject() const { return json(node_).is_object(); }
bool ContentValue::boolean() const { return json(node_).get<bool>(); }
double ContentValue::number() const { return json(node_).get<double>(); }
long long ContentValue::integer() const { return json(node_).get<long long>(); }
std::string ContentValue::string() const { return json(node_).get<std::string>(); }

size_t ContentValue::size() const {
  const Json& j = json(node_);
  // The library counts a number or string as size 1; here it is 0.
  return j.is_array() || j.is_object() ? j.size() : 0;
}

// Not bounds checked: i must be below size().
ContentValue ContentValue::operator[](size_t i) const { return valueOf(json(node_)[i]); }

bool ContentValue::contains(std::string_view key) const {
  const Json& j = json(node_);
  return j.is_object() && j.find(key) != j.end();
}

ContentValue ContentValue::operator[](std::string_view key) const {
  // Static, so the view of a missing key stays valid and v["a"]["b"] reads as null.
  static const Json none;
  const Json& j = json(node_);
  if (!j.is_object()) return valueOf(none);
  auto it = j.find(key);
  return valueOf(it == j.end() ? none : *it);
}

std::vector<std::string> ContentValue::keys() const {
  std::vector<std::string> out;
  const Json& j = json(node_);
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

}  // namespace sky
