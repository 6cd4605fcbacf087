/*
 * Gives a logged-in application object for a slot. fill_slot creates an object when the slot is
 * empty. ensure_login asks IsLogin and, when the object is not logged in, logs in with settings
 * read from environment variables. A lost connection, which is_lost_connection detects from the
 * COM error's HRESULT, empties the slot so that a fresh object is created. A failed login also
 * empties the slot, so the next job starts over.
 */
#include "tallyr/login.h"

#include <string>
#include <vector>

#include "tallyr/create_app.h"
#include "tallyr/env_value.h"
#include "tallyr/member_calls.h"

namespace tallyra {
namespace {

constexpr char kNotInstalled[] =
    "Tallyra is not installed on this computer. This tool only works on a PC with Tallyra.";
constexpr char kCannotConnect[] =
    "Could not connect to Tallyra. Please make sure Tallyra opens normally on this PC.";
constexpr char kNotLoggedIn[] =
    "Tallyra is not open or not logged in. Please open Tallyra, log in to your company, and then "
    "ask again.";
constexpr char kLoginFailed[] =
    "Could not log in to Tallyra with the saved username, password and company. Please check them "
    "in the settings, or open Tallyra and log in yourself.";
constexpr char kDefaultDcf[] = "C:\\Corvane\\TallyraSuite\\Share\\Default.DCF";

// Gives an internal error that keeps the COM error's text in parentheses after the user-facing
// message.
ToolError with_com_text(const char* text, const ToolError& error) {
  return ToolError::internal(std::string(text) + " (" + error.text() + ")");
}

// Fills an empty slot with a new application object.
Status fill_slot(AppSlot& slot) {
  if (slot.app) return Ok{};
  Result<platform::ComRef> created = create_app();
  if (!created) {
    // A class-string error from creation is reported as the product not being installed; any other
    // failure gets the connect message.
    if (created.error().hresult() == platform::kCoEClassString) {
      return ToolError::internal(kNotInstalled);
    }
    return with_com_text(kCannotConnect, created.error());
  }
  slot.app = std::move(*created);
  return Ok{};
}

// Logs the application in with the settings of the environment.
Result<platform::ComRef> log_in(platform::ComRef app) {
  const std::string user = env_value("TALLYR_USER");
  const std::string password = env_value("TALLYR_PASSWORD");
  const std::string database = env_value("TALLYR_DB");
  std::string dcf = env_value("TALLYR_DCF");
  if (dcf.empty()) dcf = kDefaultDcf;
  // If any of the three settings is missing, Login is not called at all.
  if (user.empty() || password.empty() || database.empty()) {
    return ToolError::internal(kNotLoggedIn);
  }

  const std::vector<platform::Variant> args = {
      platform::Variant::bstr_utf8(user), platform::Variant::bstr_utf8(password),
      platform::Variant::bstr_utf8(dcf), platform::Variant::bstr_utf8(database)};
  // Login's returned value is not used; only its failure matters, and IsLogin below confirms the
  // result.
  Result<platform::Variant> login = invoke(*app, "Login", platform::kDispatchMethodOrGet, args);
  if (!login) return with_com_text(kLoginFailed, login.error());

  Result<bool> logged_in = get_bool(*app, "IsLogin");
  if (!logged_in) return std::move(logged_in).error();
  if (!*logged_in) return ToolError::internal(kLoginFailed);
  return app;
}

}  // namespace

// Only the HRESULTs listed here count as a dropped connection; every other code, including other
// COM failures, does not.
bool is_disconnect(std::uint32_t hresult) {
  switch (hresult) {
    case 0x800401FD:
    case 0x800706BA:
    case 0x800706BE:
    case 0x80010105:
    case 0x80010108:
      return true;
    default:
      return false;
  }
}

bool is_lost_connection(const ToolError& error) {
  return error.is_com() && is_disconnect(error.hresult());
}

Result<platform::ComRef> ensure_login(AppSlot& slot) {
  // A lost connection seen by IsLogin earns one fresh object; a second one is the answer.
  bool renewed = false;
  for (;;) {
    if (Status filled = fill_slot(slot); !filled) return std::move(filled).error();
    platform::ComRef app = slot.app;
    Result<bool> logged_in = get_bool(*app, "IsLogin");
    if (!logged_in) {
      if (!is_lost_connection(logged_in.error())) return std::move(logged_in).error();
      // The slot is emptied before the retry decision, so even when the second failure is
      // returned, the next call starts with a new object.
      slot.app.reset();
      if (renewed) return std::move(logged_in).error();
      renewed = true;
      continue;
    }
    if (*logged_in) return app;

    // The app is given to log_in by value; on success it is returned while the slot still holds
    // the same object.
    Result<platform::ComRef> result = log_in(std::move(app));
    // Any failure of the login leaves no object behind: the next job starts afresh.
    if (!result) slot.app.reset();
    return result;
  }
}

}  // namespace tallyra
