// Variants of any type tag with a raw payload, for the cases the named constructors of Variant
// do not make: odd tags, by-reference flags, currency and error values.
#pragma once

#include <cstdint>

#include "platform/com.h"

namespace tallyra::test_support {

platform::Variant typed(std::uint16_t vt);
platform::Variant with_i(std::uint16_t vt, std::int64_t i);
platform::Variant with_u(std::uint16_t vt, std::uint64_t u);
platform::Variant with_r(std::uint16_t vt, double r);

}  // namespace tallyra::test_support
