/*
 * Logs the lost connection's code at INFO level and resets the slot's application object.
 */
#include "tallyr/with_app.h"

#include <string>

#include "log/log.h"

namespace tallyra {

void drop_lost_app(AppSlot& slot, std::uint32_t hresult) {
  write_log(LogLevel::kInfo, "Tallyra connection lost (" + hex_code(hresult) + "); reconnecting");
  slot.app.reset();
}

}  // namespace tallyra
