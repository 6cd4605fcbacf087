// The account lines of the balance sheet and of profit and loss: the query rows of one account
// type shaped as {code, description, amount}, and the total of a section of such lines.
#pragma once

#include <string_view>
#include <vector>

#include "common/json.h"

namespace tallyra {

// The rows whose "ACCTYPE" is a JSON string equal (byte for byte) to `type_code`, in row order,
// each as {"code", "description", "amount"}: code and description copied (null when the row has
// none), amount = round_money(sign * number_field(row, "DR_BALANCE")). Other rows give nothing.
std::vector<Json> balance_sheet_accounts(const std::vector<Json>& rows, std::string_view type_code,
                                         int sign);

// The same with "NET_CREDIT" as the amount column.
std::vector<Json> profit_and_loss_accounts(const std::vector<Json>& rows,
                                           std::string_view type_code, int sign);

// A section total as a figure and as the money value written for it.
struct SectionTotal {
  Json money;    // round_money of the sum: a number, or null when not finite
  double value;  // the rounded sum as a number; the raw sum when that is not finite
};

// round_money of a sum of numbers, with the figure that later sums go on from.
SectionTotal money_total(double sum);

// The total of a section: round_money of the sum of the accounts' already rounded amounts, added
// in order (an amount that is not a number counts as 0). No accounts give 0.
SectionTotal accounts_total(const std::vector<Json>& accounts);

// {"type", "label", "total", "accounts"} in this order.
Json section_json(std::string_view type_code, std::string_view label, const Json& total,
                  std::vector<Json> accounts);

}  // namespace tallyra
