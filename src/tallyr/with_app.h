// Running a piece of COM work with a logged-in application object, once more after a lost
// connection.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/result.h"
#include "platform/com.h"
#include "tallyr/app_slot.h"
#include "tallyr/login.h"

namespace tallyra {

// Writes the INFO line "Tallyra connection lost (0x...); reconnecting" and empties the slot.
void drop_lost_app(AppSlot& slot, std::uint32_t hresult);

// Runs `work` (callable with platform::ComObject&, the application, giving a Result<T>) after
// `ensure_login`. When the work fails with a lost-connection code, the reconnect is logged, a fresh
// application object is logged in and the work runs once more; that second result stands, whatever
// it is. A failure of `ensure_login` is the result and the work does not run. The work may
// therefore run twice, writes included.
template <typename Work>
auto with_app(AppSlot& slot, Work&& work) -> std::invoke_result_t<Work&, platform::ComObject&> {
  using R = std::invoke_result_t<Work&, platform::ComObject&>;
  std::uint32_t lost_code = 0;
  {
    Result<platform::ComRef> app = ensure_login(slot);
    if (!app) return R(std::move(app).error());
    R first = work(**app);
    if (first.ok() || !is_lost_connection(first.error())) return first;
    lost_code = first.error().hresult();
  }  // this reference to the lost object ends here; drop_lost_app drops the slot's

  drop_lost_app(slot, lost_code);
  Result<platform::ComRef> app = ensure_login(slot);
  if (!app) return R(std::move(app).error());
  return work(**app);
}

}  // namespace tallyra
