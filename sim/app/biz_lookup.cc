/*
 * Answers the business engine's master lookups with single-row SELECTs built by joining SQL text
 * with sql_text-quoted codes. first_row underlies all of them: it runs the query through read_rows
 * and hands back only the first row as name/value pairs, so a failed read and a missing row both
 * come out as nothing. find_item and find_tax read that row by column position, which must match
 * the order of their SELECT lists, while the existence checks only test whether any row came back.
 */
#include "sim/app/biz_lookup.h"

#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {

std::optional<std::vector<std::pair<std::string, Value>>> first_row(Database& database,
                                                                    const std::string& sql) {
  Result<Rows> read = read_rows(database, sql);
  // A read error is not passed on, so callers can't tell it apart from an unknown code.
  if (!read || read->rows.empty()) return std::nullopt;
  const Rows* rows = &*read;
  std::vector<std::pair<std::string, Value>> row;
  for (std::size_t i = 0; i < rows->columns.size(); ++i) {
    // Pairs each column name with the first row's value at the same position; any later rows are
    // ignored.
    row.emplace_back(rows->columns[i].name, rows->rows.front()[i]);
  }
  return row;
}

std::optional<ItemInfo> find_item(Database& database, std::string_view code) {
  auto row = first_row(database,
                       "SELECT CODE, DESCRIPTION, ITEMTYPE, SUOM, TAX, REFPRICE, REFCOST, "
                       "STOCKCONTROL FROM ST_ITEM WHERE CODE = " +
                           sql_text(code));
  if (!row) return std::nullopt;
  const auto& r = *row;
  ItemInfo item;
  item.code = text_of(r[0].second);
  item.description = text_of(r[1].second);
  item.type = text_of(r[2].second);
  item.uom = text_of(r[3].second);
  item.tax = text_of(r[4].second);
  // Prices keep four decimal places, so a REFPRICE of 12.5 becomes 125000.
  item.price = units_of(r[5].second, 4);
  item.cost = units_of(r[6].second, 4);
  // A null or non-boolean STOCKCONTROL counts as not stock-controlled.
  const auto* flag = std::get_if<bool>(&r[7].second);
  item.stock_control = flag != nullptr && *flag;
  return item;
}

std::optional<TaxInfo> find_tax(Database& database, std::string_view code) {
  auto row =
      first_row(database, "SELECT CODE, TAXRATE, ACCOUNT FROM TAX WHERE CODE = " + sql_text(code));
  if (!row) return std::nullopt;
  return TaxInfo{text_of((*row)[0].second), units_of((*row)[1].second, 2),
                 text_of((*row)[2].second)};
}

bool account_exists(Database& database, std::string_view code) {
  return first_row(database, "SELECT DOCKEY FROM GL_ACC WHERE CODE = " + sql_text(code))
      .has_value();
}

bool party_exists(Database& database, PartySide side, std::string_view code) {
  return first_row(database, "SELECT CODE FROM " + std::string(party_table(side)) +
                                 " WHERE CODE = " + sql_text(code))
      .has_value();
}

std::string_view party_table(PartySide side) {
  // Any side other than kSupplier, kNone included, maps to the customer table and words.
  return side == PartySide::kSupplier ? "AP_SUPPLIER" : "AR_CUSTOMER";
}

std::string_view party_word(PartySide side) {
  return side == PartySide::kSupplier ? "Supplier" : "Customer";
}

std::string_view party_noun(PartySide side) {
  return side == PartySide::kSupplier ? "supplier" : "customer";
}

}  // namespace tallyra::sim
