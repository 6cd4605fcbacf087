/*
 * Turns the arguments of an automation call into plain values. Counts must match exactly, text
 * comes as UTF-8 either straight from a BSTR or from another variant's text form, and integers
 * come from a 32-bit conversion; any failed coercion is reported as a type mismatch.
 */
#include "sim/app/args.h"

#include "platform/text.h"
#include "sim/app/outcomes.h"

namespace tallyra::sim {

using platform::HResultOr;
using platform::Variant;

std::optional<platform::InvokeOutcome> check_arg_count(const std::vector<Variant>& args,
                                                       std::size_t count) {
  if (args.size() == count) return std::nullopt;
  return fails(kDispEBadParamCount);
}

HResultOr<std::string> text_arg(const Variant& arg) {
  // A BSTR is converted directly, with no coercion.
  if (arg.vt == platform::kVtBstr) return {platform::kSOk, platform::utf16_to_utf8(arg.s)};
  auto text = platform::variant_to_text(arg);
  if (!text.ok()) return {platform::kDispETypeMismatch, {}};
  return {platform::kSOk, platform::utf16_to_utf8(text.value)};
}

HResultOr<std::int32_t> int_arg(const Variant& arg) {
  auto number = platform::variant_to_i32(arg);
  // Whatever error the conversion gives is reported as DISP_E_TYPEMISMATCH.
  if (!number.ok()) return {platform::kDispETypeMismatch, 0};
  return number;
}

}  // namespace tallyra::sim
