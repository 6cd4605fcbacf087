// Reading the arguments of a member call, as an automation server coerces them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com.h"

namespace tallyra::sim {

// DISP_E_BADPARAMCOUNT when `args` does not hold exactly `count` arguments.
std::optional<platform::InvokeOutcome> check_arg_count(const std::vector<platform::Variant>& args,
                                                       std::size_t count);
// An argument as UTF-8 text (a null BSTR is ""); DISP_E_TYPEMISMATCH when it has no text form.
platform::HResultOr<std::string> text_arg(const platform::Variant& arg);
// An argument as a 32-bit integer; DISP_E_TYPEMISMATCH when it is not one.
platform::HResultOr<std::int32_t> int_arg(const platform::Variant& arg);

}  // namespace tallyra::sim
