// Calls a member of a COM object as the bridge does: look the name up, then invoke with the
// method-or-get flags and the arguments reversed, or with the property-put flag for a put.
#pragma once

#include <string_view>
#include <vector>

#include "platform/com.h"

namespace tallyra::test_support {

// `args` in their natural order.
platform::InvokeOutcome call_member(const platform::ComRef& object, std::u16string_view name,
                                    std::vector<platform::Variant> args = {});

platform::InvokeOutcome put_member(const platform::ComRef& object, std::u16string_view name,
                                   platform::Variant value);

// The object a member returns; null when it failed or returned none.
platform::ComRef object_member(const platform::ComRef& object, std::u16string_view name,
                               std::vector<platform::Variant> args = {});

}  // namespace tallyra::test_support
