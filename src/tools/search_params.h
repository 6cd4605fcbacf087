// The arguments shared by the three searches (customers, suppliers, stock items).
#pragma once

#include <cstdint>
#include <string>

#include "params/params.h"

namespace tallyra {

struct SearchParams {
  std::string text;  // looked for in the code and the name or description; empty lists all
  bool include_inactive = false;
  std::uint64_t max_rows = 50;
};

inline auto declare(params::Type<SearchParams>) {
  using P = SearchParams;
  return params::record<P>(
      "SearchParams",
      params::with_default("text", &P::text)
          .describe(
              "Case-insensitive text to find in the code or name/description. Empty lists all."),
      params::with_default("include_inactive", &P::include_inactive),
      params::with_default("max_rows", &P::max_rows));
}

}  // namespace tallyra
