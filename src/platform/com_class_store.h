// The in-process class store behind register_com_class, shared by both implementations of
// create_instance.
#pragma once

#include <optional>
#include <string_view>

#include "platform/com.h"

namespace tallyra::platform {

// The factory's outcome when `prog_id` is registered in this process; nothing otherwise.
std::optional<HResultOr<ComRef>> create_registered_instance(std::u16string_view prog_id);

// Whether `prog_id` is registered in this process; nothing is created.
bool has_registered_class(std::u16string_view prog_id);

}  // namespace tallyra::platform
