// The application object: IsLogin, Login(user, password, dcf, database), Version, DBManager and
// BizObjects (the business objects of biz_object.h).
//
// Login switches, read when the object is created:
// - TALLYRA_SIM_NOT_LOGGED_IN: IsLogin is false until Login succeeds.
// - TALLYRA_SIM_LOGIN_STAYS_OUT: IsLogin is false from the start and stays false after a
//   successful Login (the company is open all the same).
// Login succeeds only when the user name and password equal TALLYRA_SIM_USER and
// TALLYRA_SIM_PASSWORD (read at the call; with either unset every Login fails). Its database
// argument, when neither empty nor "DEMO", names a company file that is attached at once; a file
// that cannot be attached fails the Login. The DCF argument is not used.
#pragma once

#include "platform/com.h"
#include "sim/app/company.h"

namespace tallyra::sim {

struct AppOptions {
  CompanyFile default_company;  // used until Login names another
  OpenDatabase open;
};

// A new application object; it and everything it hands out belong to the calling thread.
platform::ComRef new_application(AppOptions options);

inline constexpr char kApplicationVersion[] = "5.2.0.812";

}  // namespace tallyra::sim
