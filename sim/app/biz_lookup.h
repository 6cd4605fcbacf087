// What the business engine looks up in the company's masters while a record is filled and saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/app/biz_types.h"
#include "sim/db/database.h"
#include "sim/db/posting_rules.h"

namespace tallyra::sim {

struct ItemInfo {
  std::string code;
  std::string description;
  std::string type;  // STOCK or SERVICE
  std::string uom;
  std::string tax;         // sales tax code, "" for none
  std::int64_t price = 0;  // REFPRICE in units of 0.0001
  std::int64_t cost = 0;   // REFCOST in units of 0.0001
  bool stock_control = false;
};

struct TaxInfo {
  std::string code;
  std::int64_t rate = 0;  // percent in hundredths (8% is 800)
  std::string account;
};

// Each gives nothing when the code is unknown or cannot be read.
std::optional<ItemInfo> find_item(Database& database, std::string_view code);
std::optional<TaxInfo> find_tax(Database& database, std::string_view code);
bool account_exists(Database& database, std::string_view code);
bool party_exists(Database& database, PartySide side, std::string_view code);
// A row of a SELECT with one row, as (column name, value) pairs; nothing for no row or a failure.
std::optional<std::vector<std::pair<std::string, Value>>> first_row(Database& database,
                                                                    const std::string& sql);

// The party's table (AR_CUSTOMER, AP_SUPPLIER) and the word messages use (Customer, Supplier;
// customer, supplier within a sentence).
std::string_view party_table(PartySide side);
std::string_view party_word(PartySide side);
std::string_view party_noun(PartySide side);

}  // namespace tallyra::sim
