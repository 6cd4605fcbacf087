// The two sides of the ledger a read tool can be asked about: customers (money owed to the
// company) and suppliers (money the company owes).
#pragma once

#include <string_view>

#include "params/params.h"

namespace tallyra {

enum class Party { kCustomer, kSupplier };

// Read from the JSON strings "customer" and "supplier" exactly; listed as the schema
// definition "Party".
inline auto declare(params::Type<Party>) {
  return params::enumeration<Party>(
      "Party", {{Party::kCustomer, "customer"}, {Party::kSupplier, "supplier"}});
}

// The party's JSON word, as results show it: "customer" or "supplier".
inline std::string_view party_word(Party party) {
  return party == Party::kSupplier ? "supplier" : "customer";
}

}  // namespace tallyra
