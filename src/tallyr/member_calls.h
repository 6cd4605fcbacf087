// Late-bound member calls: the one door through which the bridge calls the application's objects.
// Every function runs on the thread that owns the object and reports failures as Com errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// Calls `name` on `object` with `flags` (3 for reads and method calls, 4 for a property put) and
// `args` in the member's natural order; gives the result (VT_EMPTY when there is none). The name
// is looked up on every call. The arguments are copied and handed over in COM's reversed order;
// an argument that cannot be copied fails the call. A failure's text comes from `com_error`, but
// an exception description that is not blank replaces it, and a non-zero exception scode replaces
// the code.
Result<platform::Variant> invoke(platform::ComObject& object, std::string_view name,
                                 std::uint16_t flags,
                                 const std::vector<platform::Variant>& args = {});

// Reads a property (flags 3, no arguments). `get_string` gives "" for VT_EMPTY and VT_NULL and the
// value's text otherwise; a failed conversion is the error of its code.
Result<std::string> get_string(platform::ComObject& object, std::string_view name);
Result<std::int32_t> get_i32(platform::ComObject& object, std::string_view name);
Result<bool> get_bool(platform::ComObject& object, std::string_view name);

// Reads an object-valued member (flags 3 with `args`). A null reference means nothing came back
// (VT_EMPTY, VT_NULL, or a null VT_DISPATCH); any other kind of value is the error
// "{name} did not return an object" with code 0.
Result<platform::ComRef> get_object_opt(platform::ComObject& object, std::string_view name,
                                        const std::vector<platform::Variant>& args = {});
// As `get_object_opt`, and nothing is the error "{name} returned nothing" with code 0.
Result<platform::ComRef> get_object(platform::ComObject& object, std::string_view name,
                                    const std::vector<platform::Variant>& args = {});

// Writes a property: flags 4, the one value, named DISPID_PROPERTYPUT.
Status put_property(platform::ComObject& object, std::string_view name, platform::Variant value);

// Calls a method without arguments (flags 3); its result is dropped.
Status call_method(platform::ComObject& object, std::string_view name);

// A member called again and again on one object (a dataset's Eof and Next, a field's Value while
// the rows are read): its identifier is looked up at the first call and kept for the later ones,
// since an object's member identifiers stay the same for its life. Keep one per object, for as
// long as that object is held.
class HeldMember {
 public:
  explicit HeldMember(std::string_view name) : name_(name) {}

  // As `invoke` with flags 3 and no arguments. The value is kept in the holder until the next
  // `read`: an object that can write its answer in place then reuses the buffer of the one before.
  Result<const platform::Variant*> read(platform::ComObject& object) {
    if (!known_) return read_first(object);
    object.invoke_into(id_, platform::kDispatchMethodOrGet, kNoArguments, outcome_);
    if (platform::failed(outcome_.hr)) return failure();
    return &outcome_.result;
  }
  // As `get_bool` and `call_method`.
  Result<bool> get_bool(platform::ComObject& object);
  Status call_method(platform::ComObject& object);

 private:
  static inline const std::vector<platform::Variant> kNoArguments;

  Status look_up(platform::ComObject& object);
  Result<const platform::Variant*> read_first(platform::ComObject& object);
  ToolError failure() const;

  std::string_view name_;  // a literal: it outlives the holder
  std::int32_t id_ = 0;
  bool known_ = false;
  platform::InvokeOutcome outcome_;  // the last `read`
};

// The shape errors, code 0 (never a lost connection).
ToolError returned_nothing(std::string_view name);
ToolError not_an_object(std::string_view name);

}  // namespace tallyra
