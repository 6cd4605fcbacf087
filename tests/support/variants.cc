/*
 * Builds platform::Variant values with an arbitrary type tag. typed sets only vt on a default
 * Variant, and each with_ helper starts from it and writes one payload field (i, u or r) without
 * checking that it suits the tag.
 */
#include "support/variants.h"

namespace tallyra::test_support {

platform::Variant typed(std::uint16_t vt) {
  platform::Variant v;
  v.vt = vt;
  return v;
}

platform::Variant with_i(std::uint16_t vt, std::int64_t i) {
  platform::Variant v = typed(vt);
  v.i = i;
  return v;
}

platform::Variant with_u(std::uint16_t vt, std::uint64_t u) {
  platform::Variant v = typed(vt);
  v.u = u;
  return v;
}

platform::Variant with_r(std::uint16_t vt, double r) {
  platform::Variant v = typed(vt);
  v.r = r;
  return v;
}

}  // namespace tallyra::test_support
