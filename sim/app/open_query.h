// A SELECT's open result as its dataset and field objects share it. The company stays attached
// (and the read-only transaction open) for as long as any of them is held.
#pragma once

#include <memory>

#include "sim/app/company.h"
#include "sim/app/row_buffer.h"

namespace tallyra::sim {

struct OpenQuery {
  std::shared_ptr<Company> company;  // declared first: released after the rows
  RowBuffer rows;
};

}  // namespace tallyra::sim
