// Member names are matched without regard to ASCII letter case, as automation servers match them.
#pragma once

#include <string_view>

namespace tallyra::sim {

bool same_name(std::string_view a, std::string_view b);
bool same_name(std::u16string_view a, std::string_view b);

}  // namespace tallyra::sim
