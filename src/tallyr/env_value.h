// Reading a setting from the environment.
#pragma once

#include <string>
#include <string_view>

namespace tallyra {

// The variable's value trimmed of white space; "" when it is not set, not valid Unicode, or begins
// with "${" (an unexpanded placeholder left by a configuration file).
std::string env_value(std::string_view name);

}  // namespace tallyra
