/*
 * Mirrors the bridge's two steps: look the name up, then invoke. A failed lookup returns an
 * outcome carrying only the lookup's HRESULT, so callers check a single result for both steps.
 */
#include "support/member_call.h"

#include <algorithm>
#include <utility>

namespace tallyra::test_support {

platform::InvokeOutcome call_member(const platform::ComRef& object, std::u16string_view name,
                                    std::vector<platform::Variant> args) {
  const auto id = object->get_id_of_name(name);
  if (!id.ok()) {
    platform::InvokeOutcome failed;
    failed.hr = id.hr;
    return failed;
  }
  // invoke expects the last argument first.
  std::reverse(args.begin(), args.end());
  return object->invoke(id.value, platform::kDispatchMethodOrGet, args);
}

platform::InvokeOutcome put_member(const platform::ComRef& object, std::u16string_view name,
                                   platform::Variant value) {
  const auto id = object->get_id_of_name(name);
  if (!id.ok()) {
    platform::InvokeOutcome failed;
    failed.hr = id.hr;
    return failed;
  }
  // A put carries its one value, so there is nothing to reverse.
  return object->invoke(id.value, platform::kDispatchPropertyPut, {std::move(value)});
}

platform::ComRef object_member(const platform::ComRef& object, std::u16string_view name,
                               std::vector<platform::Variant> args) {
  auto outcome = call_member(object, name, std::move(args));
  // A failure and a result that is not an object both give null.
  if (outcome.hr != platform::kSOk || outcome.result.vt != platform::kVtDispatch) return nullptr;
  return outcome.result.object;
}

}  // namespace tallyra::test_support
