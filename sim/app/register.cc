/*
 * Registers a factory for the application class under kStandinProgId, or unregisters it when the
 * not-installed switch is on. Each creation first checks the "Create" test switches and otherwise
 * builds an application over the default company file.
 */
#include "sim/app/register.h"

#include "sim/app/application.h"
#include "sim/app/company_files.h"
#include "sim/app/test_switches.h"

namespace tallyra::sim {

void register_standin_application() {
  if (switch_on("TALLYRA_SIM_NOT_INSTALLED")) {
    platform::unregister_com_class(kStandinProgId);
    return;
  }
  platform::register_com_class(kStandinProgId, []() -> platform::HResultOr<platform::ComRef> {
    auto injected = apply_test_switches("Application", "Create");
    if (injected.before) return {injected_outcome(*injected.before).hr, {}};
    if (injected.after) return {*injected.after, {}};
    return {platform::kSOk, new_application({default_company_file(), open_company_file})};
  });
}

}  // namespace tallyra::sim
