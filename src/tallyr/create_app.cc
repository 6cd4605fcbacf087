/*
 * Creates the application's COM object from its ProgID, and turns both a failing HRESULT and a
 * missing object into a Com error.
 */
#include "tallyr/create_app.h"

#include "tallyr/com_error.h"

namespace tallyra {

Result<platform::ComRef> create_app() {
  platform::HResultOr<platform::ComRef> created = platform::create_instance(kAppProgId);
  if (!created.ok()) return com_failure(created.hr);
  if (!created.value) return ToolError::com(com_error(platform::kSOk, std::nullopt));
  return std::move(created.value);
}

}  // namespace tallyra
