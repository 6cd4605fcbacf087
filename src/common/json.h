// The JSON value used for every parameter and result: objects keep the order in which keys were
// inserted (setting an existing key keeps its place), and integers and floats stay distinct.
#pragma once

#include <nlohmann/json.hpp>

namespace tallyra {

using Json = nlohmann::ordered_json;

// An empty object with room for `members` keys. Objects keep their members in a vector whose
// elements are copied, not moved, when it grows (their keys are const): an object that will hold
// large values gets its room before they go in.
inline Json object_with_capacity(std::size_t members) {
  Json object = Json::object();
  object.get_ref<Json::object_t&>().reserve(members);
  return object;
}

}  // namespace tallyra
