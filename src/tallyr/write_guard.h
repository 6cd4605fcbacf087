// Running a writing tool's COM work so that a write is never sent twice.
//
// The bridge runs a job's work once more after a lost connection. For a write that is safe only
// while the application has not yet been asked to store anything: once Save or Delete has been
// called, the connection may have dropped after the application did the work, and a second run
// would create a second record (or report a deleted record as not found). So the work marks the
// moment it calls Save or Delete, and from then on a lost connection is reported, not retried.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/result.h"
#include "platform/com.h"
#include "tallyr/app_slot.h"
#include "tallyr/login.h"
#include "tallyr/with_app.h"

namespace tallyra {

// Set by the work right before it calls Save or Delete.
struct WriteMark {
  bool sent = false;
  // The code of a lost connection met after a successful Save or Delete by a read that the answer
  // could do without (0 for none): the work succeeded, but the application object is let go.
  std::uint32_t lost_after = 0;
};

// As with_app, but `work` (callable with platform::ComObject& and WriteMark&) runs a second time
// only when its lost connection came before the mark was set. A success whose mark holds
// `lost_after` lets the application object go, as a lost connection does.
template <typename Work>
auto with_app_writing(AppSlot& slot, Work&& work)
    -> std::invoke_result_t<Work&, platform::ComObject&, WriteMark&> {
  using R = std::invoke_result_t<Work&, platform::ComObject&, WriteMark&>;
  std::uint32_t lost_code = 0;
  {
    Result<platform::ComRef> app = ensure_login(slot);
    if (!app) return R(std::move(app).error());
    WriteMark mark;
    R first = work(**app, mark);
    if (first.ok() && mark.lost_after != 0) drop_lost_app(slot, mark.lost_after);
    if (first.ok() || !is_lost_connection(first.error())) return first;
    lost_code = first.error().hresult();
    if (mark.sent) {
      drop_lost_app(slot, lost_code);  // the next job logs in afresh
      return first;
    }
  }
  drop_lost_app(slot, lost_code);
  Result<platform::ComRef> app = ensure_login(slot);
  if (!app) return R(std::move(app).error());
  WriteMark mark;
  R second = work(**app, mark);
  if (second.ok() && mark.lost_after != 0) drop_lost_app(slot, mark.lost_after);
  return second;
}

}  // namespace tallyra
