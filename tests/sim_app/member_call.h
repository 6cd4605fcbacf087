// Test helpers: call a member of a stand-in object as the bridge does (look the name up, then
// invoke with flags 3 and the arguments reversed, or flags 4 for a put).
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/com.h"

namespace tallyra::sim {

inline platform::InvokeOutcome call_member(const platform::ComRef& object, std::u16string_view name,
                                           std::vector<platform::Variant> args = {}) {
  const auto id = object->get_id_of_name(name);
  if (!id.ok()) {
    platform::InvokeOutcome failed;
    failed.hr = id.hr;
    return failed;
  }
  std::reverse(args.begin(), args.end());
  return object->invoke(id.value, platform::kDispatchMethodOrGet, args);
}

inline platform::InvokeOutcome put_member(const platform::ComRef& object, std::u16string_view name,
                                          platform::Variant value) {
  const auto id = object->get_id_of_name(name);
  if (!id.ok()) {
    platform::InvokeOutcome failed;
    failed.hr = id.hr;
    return failed;
  }
  return object->invoke(id.value, platform::kDispatchPropertyPut, {std::move(value)});
}

// The object a member returns; null when it failed or returned none.
inline platform::ComRef object_member(const platform::ComRef& object, std::u16string_view name,
                                      std::vector<platform::Variant> args = {}) {
  auto outcome = call_member(object, name, std::move(args));
  if (outcome.hr != platform::kSOk || outcome.result.vt != platform::kVtDispatch) return nullptr;
  return outcome.result.object;
}

}  // namespace tallyra::sim
