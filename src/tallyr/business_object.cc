/*
 * Looks a business object up through the application's BizObjects collection, and ends work on one
 * with Close, preceded by Cancel after a failure; both ending calls discard their status.
 */
#include "tallyr/business_object.h"

#include <utility>

#include "tallyr/member_calls.h"

namespace tallyra {

Result<platform::ComRef> find_business_object(platform::ComObject& app, std::string_view code) {
  Result<platform::ComRef> objects = get_object_opt(app, "BizObjects");
  if (!objects) return std::move(objects).error();
  // A successful call that yields no object becomes an error naming the member.
  if (!*objects) return returned_nothing("BizObjects");
  Result<platform::ComRef> found =
      get_object_opt(**objects, "Find", {platform::Variant::bstr_utf8(code)});
  if (!found) return std::move(found).error();
  if (!*found) return returned_nothing("Find");
  return found;
}

void close_quietly(platform::ComObject& business_object) {
  (void)call_method(business_object, "Close");
}

void cancel_and_close(platform::ComObject& business_object) {
  (void)call_method(business_object, "Cancel");
  (void)call_method(business_object, "Close");
}

}  // namespace tallyra
