// The parameter types of the read tools.
#pragma once

#include <cstdint>
#include <string>

#include "params/params.h"

namespace tallyra {

struct RunQueryParams {
  std::string sql;
  // Used when the call leaves max_rows out; sql has no default and must be given.
  std::uint64_t max_rows = 200;
};

inline auto declare(params::Type<RunQueryParams>) {
  using P = RunQueryParams;
  return params::record<P>(
      "RunQueryParams",
      params::required("sql", &P::sql).describe("A single Firebird SELECT statement."),
      params::with_default("max_rows", &P::max_rows));
}

}  // namespace tallyra
