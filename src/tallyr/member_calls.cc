/*
 * Implements the late-bound member calls. Each name is resolved through get_id_of_name, then
 * invoke_id copies the arguments and turns a failed outcome into a Com error through
 * outcome_error. The typed readers all go through read or invoke and then convert the returned
 * variant. HeldMember resolves its name once and keeps the identifier, and it keeps the last
 * outcome so that later reads reuse that buffer.
 */
#include "tallyr/member_calls.h"

#include <utility>

#include "platform/text.h"
#include "tallyr/com_error.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

// A property read: flags 3, no arguments.
Result<platform::Variant> read(platform::ComObject& object, std::string_view name) {
  return invoke(object, name, platform::kDispatchMethodOrGet);
}

// GetIDsOfNames for one member.
Result<std::int32_t> member_id(platform::ComObject& object, std::string_view name) {
  const platform::HResultOr<std::int32_t> dispid =
      object.get_id_of_name(platform::utf8_to_utf16(name));
  // A lookup that fails stops here with only its code, and nothing is invoked.
  if (!dispid.ok()) return com_failure(dispid.hr);
  return dispid.value;
}

// The error of a failed call: `com_error`'s text, replaced by an exception description that is not
// blank, and the exception's scode when it is not zero.
ToolError outcome_error(const platform::InvokeOutcome& outcome) {
  ComError error = com_error(outcome.hr, platform::take_error_info());
  const std::string description = platform::utf16_to_utf8(outcome.excep.description);
  // A description that is blank or only whitespace keeps com_error's text; otherwise the trimmed
  // description is stored.
  if (const std::string_view trimmed = text::trim(description); !trimmed.empty()) {
    error.message = std::string(trimmed);
  }
  // A zero scode means the exception carried no code of its own, so the outcome's hr stays.
  if (outcome.excep.scode != 0) error.hresult = static_cast<std::uint32_t>(outcome.excep.scode);
  return ToolError::com(std::move(error));
}

Result<platform::Variant> invoke_id(platform::ComObject& object, std::int32_t dispid,
                                    std::uint16_t flags,
                                    const std::vector<platform::Variant>& args) {
  // Arguments are copied last to first: args {a, b} are sent as {b, a}.
  std::vector<platform::Variant> reversed;
  reversed.reserve(args.size());
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
    platform::HResultOr<platform::Variant> copy = platform::variant_copy(*arg);
    // Sending an empty value in its place would call the member with an argument the caller
    // never gave (a login without its password, a field set to nothing): the call fails instead.
    if (!copy.ok()) return com_failure(copy.hr);
    reversed.push_back(std::move(copy.value));
  }

  platform::InvokeOutcome outcome = object.invoke(dispid, flags, reversed);
  // Any hr that platform::failed does not flag counts as success and gives the call's result.
  if (!platform::failed(outcome.hr)) return std::move(outcome.result);
  return outcome_error(outcome);
}

Result<bool> to_bool(Result<platform::Variant> value) {
  // A failed read passes its own error through unchanged; only a failed conversion becomes
  // com_failure.
  if (!value) return std::move(value).error();
  const platform::HResultOr<bool> flag = platform::variant_to_bool(*value);
  if (!flag.ok()) return com_failure(flag.hr);
  return flag.value;
}

}  // namespace

Result<platform::Variant> invoke(platform::ComObject& object, std::string_view name,
                                 std::uint16_t flags, const std::vector<platform::Variant>& args) {
  // The name is resolved anew on every call, unlike HeldMember.
  Result<std::int32_t> dispid = member_id(object, name);
  if (!dispid) return std::move(dispid).error();
  return invoke_id(object, *dispid, flags, args);
}

Result<std::string> get_string(platform::ComObject& object, std::string_view name) {
  Result<platform::Variant> value = read(object, name);
  if (!value) return std::move(value).error();
  // Empty and null are caught before conversion, so a missing text gives "" rather than a
  // conversion error.
  if (value->vt == platform::kVtEmpty || value->vt == platform::kVtNull) return std::string();
  const platform::HResultOr<std::u16string> text = platform::variant_to_text(*value);
  if (!text.ok()) return com_failure(text.hr);
  return platform::utf16_to_utf8(text.value);
}

Result<std::int32_t> get_i32(platform::ComObject& object, std::string_view name) {
  Result<platform::Variant> value = read(object, name);
  if (!value) return std::move(value).error();
  // There is no empty case here: the conversion alone decides what VT_EMPTY or VT_NULL gives.
  const platform::HResultOr<std::int32_t> number = platform::variant_to_i32(*value);
  if (!number.ok()) return com_failure(number.hr);
  return number.value;
}

Result<bool> get_bool(platform::ComObject& object, std::string_view name) {
  return to_bool(read(object, name));
}

Result<platform::ComRef> get_object_opt(platform::ComObject& object, std::string_view name,
                                        const std::vector<platform::Variant>& args) {
  Result<platform::Variant> value = invoke(object, name, platform::kDispatchMethodOrGet, args);
  if (!value) return std::move(value).error();
  // Only empty and null are mapped here; any VT_DISPATCH value is moved out as it is, whether or
  // not it holds an object.
  if (value->vt == platform::kVtEmpty || value->vt == platform::kVtNull) {
    return platform::ComRef();
  }
  if (value->vt != platform::kVtDispatch) return not_an_object(name);
  return std::move(value->object);
}

Result<platform::ComRef> get_object(platform::ComObject& object, std::string_view name,
                                    const std::vector<platform::Variant>& args) {
  Result<platform::ComRef> found = get_object_opt(object, name, args);
  // Only a success holding a null reference is replaced; errors and real objects pass through
  // unchanged.
  if (found && !*found) return returned_nothing(name);
  return found;
}

Status put_property(platform::ComObject& object, std::string_view name, platform::Variant value) {
  std::vector<platform::Variant> args;
  args.push_back(std::move(value));
  Result<platform::Variant> result = invoke(object, name, platform::kDispatchPropertyPut, args);
  // The put's returned variant is discarded; only failure matters.
  if (!result) return std::move(result).error();
  return Ok{};
}

Status call_method(platform::ComObject& object, std::string_view name) {
  Result<platform::Variant> result = invoke(object, name, platform::kDispatchMethodOrGet);
  if (!result) return std::move(result).error();
  return Ok{};
}

Status HeldMember::look_up(platform::ComObject& object) {
  Result<std::int32_t> dispid = member_id(object, name_);
  if (!dispid) return std::move(dispid).error();
  // known_ is set only after a successful lookup, so a failed lookup is tried again at the next
  // read.
  id_ = *dispid;
  known_ = true;
  return Ok{};
}

Result<const platform::Variant*> HeldMember::read_first(platform::ComObject& object) {
  // look_up has set known_ by the time read runs, so read takes the cached path and never comes
  // back here.
  if (Status known = look_up(object); !known) return std::move(known).error();
  return read(object);
}

// This reads outcome_ as the last invoke_into left it, so it is only meaningful straight after a
// failed read.
ToolError HeldMember::failure() const { return outcome_error(outcome_); }

Result<bool> HeldMember::get_bool(platform::ComObject& object) {
  Result<const platform::Variant*> value = read(object);
  if (!value) return std::move(value).error();
  // The pointer points into outcome_, so it is dereferenced at once, before any later read can
  // overwrite it.
  const platform::HResultOr<bool> flag = platform::variant_to_bool(**value);
  if (!flag.ok()) return com_failure(flag.hr);
  return flag.value;
}

Status HeldMember::call_method(platform::ComObject& object) {
  Result<const platform::Variant*> result = read(object);
  if (!result) return std::move(result).error();
  return Ok{};
}

ToolError returned_nothing(std::string_view name) {
  // For name "Fields" the text is "Fields returned nothing".
  return ToolError::com(std::string(name) + " returned nothing", 0);
}

ToolError not_an_object(std::string_view name) {
  return ToolError::com(std::string(name) + " did not return an object", 0);
}

}  // namespace tallyra
