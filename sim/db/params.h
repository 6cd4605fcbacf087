// Values handed to prepared statements as parameters.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tallyra::sim {

// An exact decimal: `units` in steps of 10^-places (Decimal{150050, 2} is 1500.50).
struct Decimal {
  std::int64_t units = 0;
  int places = 0;
};

// A calendar day as days since 1970-01-01.
struct Day {
  std::int32_t days = 0;
};

// Null, text (also for BLOB SUB_TYPE TEXT columns), integer, flag, floating point, exact
// decimal, date.
using Param = std::variant<std::monostate, std::string, std::int64_t, bool, double, Decimal, Day>;

// Money held as whole sen (cents) becomes a two-place decimal.
inline Param money(std::int64_t cents) { return Decimal{cents, 2}; }

}  // namespace tallyra::sim
