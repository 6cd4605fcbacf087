// The JSON value used for every parameter and result: objects keep the order in which keys were
// inserted (setting an existing key keeps its place), and integers and floats stay distinct.
#pragma once

#include <nlohmann/json.hpp>

namespace tallyra {

using Json = nlohmann::ordered_json;

}  // namespace tallyra
