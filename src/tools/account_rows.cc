/*
 * Turns query rows of one account type into {code, description, amount} lines, sums such lines
 * into rounded section totals, and packs type, label, total and lines into a section object.
 * Balance-sheet and profit-and-loss lines share accounts_of_type and differ only in the amount
 * column. A total keeps both the rounded JSON value and a double that later sums go on from.
 */
#include "tools/account_rows.h"

#include <string>
#include <utility>

#include "tallyr/money.h"

namespace tallyra {
namespace {

// A row that is not an object and a missing member both give null, so every line has all three
// keys.
Json member_or_null(const Json& row, const char* key) {
  if (!row.is_object()) return nullptr;
  auto it = row.find(key);
  return it == row.end() ? Json(nullptr) : *it;
}

// An absent or non-string ACCTYPE never matches.
bool has_type(const Json& row, std::string_view type_code) {
  if (!row.is_object()) return false;
  auto it = row.find("ACCTYPE");
  return it != row.end() && it->is_string() && it->get_ref<const std::string&>() == type_code;
}

std::vector<Json> accounts_of_type(const std::vector<Json>& rows, std::string_view type_code,
                                   int sign, std::string_view amount_key) {
  std::vector<Json> accounts;
  for (const Json& row : rows) {
    if (!has_type(row, type_code)) continue;
    Json account = Json::object();
    account["code"] = member_or_null(row, "CODE");
    account["description"] = member_or_null(row, "DESCRIPTION");
    // The sign is applied to the raw column value before rounding.
    account["amount"] = round_money(static_cast<double>(sign) * number_field(row, amount_key));
    accounts.push_back(std::move(account));
  }
  return accounts;
}

}  // namespace

std::vector<Json> balance_sheet_accounts(const std::vector<Json>& rows, std::string_view type_code,
                                         int sign) {
  return accounts_of_type(rows, type_code, sign, "DR_BALANCE");
}

std::vector<Json> profit_and_loss_accounts(const std::vector<Json>& rows,
                                           std::string_view type_code, int sign) {
  return accounts_of_type(rows, type_code, sign, "NET_CREDIT");
}

SectionTotal money_total(double sum) {
  Json money = round_money(sum);
  // round_money gives null for a sum that is not finite; the raw sum is then kept as the figure.
  const double value = money.is_number() ? money.get<double>() : sum;
  return SectionTotal{std::move(money), value};
}

SectionTotal accounts_total(const std::vector<Json>& accounts) {
  double sum = 0;
  for (const Json& account : accounts) sum += number_field(account, "amount");
  return money_total(sum);
}

Json section_json(std::string_view type_code, std::string_view label, const Json& total,
                  std::vector<Json> accounts) {
  Json section = Json::object();
  section["type"] = std::string(type_code);
  section["label"] = std::string(label);
  section["total"] = total;
  // The accounts are moved into the section, not copied.
  section["accounts"] = Json(std::move(accounts));
  return section;
}

}  // namespace tallyra
