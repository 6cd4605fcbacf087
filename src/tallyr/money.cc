/*
 * Rounds computed money to cents for JSON, reads numeric row fields leniently, and checks amounts,
 * quantities and rates against the largest magnitudes a double holds exactly at their precision.
 */
#include "tallyr/money.h"

#include <cmath>
#include <string>

namespace tallyra {

Json round_money(double x) {
  // Example: -0.125 gives -12.5, which rounds to -13, so the result is -0.13.
  const double rounded = std::round(x * 100.0) / 100.0;  // std::round: halves away from zero
  // A huge x can overflow to infinity once multiplied by 100, and NaN stays NaN; both give null.
  if (!std::isfinite(rounded)) return Json(nullptr);
  // -0.004 rounds to -0.0, which compares equal to 0.0, so it is written as 0.0.
  if (rounded == 0.0) return Json(0.0);  // never -0.0
  return Json(rounded);
}

double number_field(const Json& row, std::string_view key) {
  if (!row.is_object()) return 0.0;
  const auto it = row.find(std::string(key));
  if (it == row.end() || !it->is_number()) return 0.0;
  return it->get<double>();
}

std::optional<std::string> amount_out_of_bounds(std::string_view what, double value) {
  // NaN fails this comparison and infinity exceeds the bound, so both fall through to the refusal.
  if (std::fabs(value) <= kLargestAmount) return std::nullopt;
  return std::string(what) +
         " must be between -999999999999.99 and 999999999999.99, the largest amount kept exactly "
         "to the cent";
}

std::optional<std::string> quantity_out_of_bounds(std::string_view what, double value) {
  if (std::fabs(value) <= kLargestQuantity) return std::nullopt;
  return std::string(what) +
         " must be between -99999999999.9999 and 99999999999.9999, the largest quantity or price "
         "kept exactly to 4 decimals";
}

std::optional<std::string> rate_out_of_bounds(std::string_view what, double value) {
  if (std::fabs(value) <= kLargestRate) return std::nullopt;
  return std::string(what) +
         " must be between -9999999.99999999 and 9999999.99999999, the largest rate kept exactly "
         "to 8 decimals";
}

}  // namespace tallyra
