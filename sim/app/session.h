// What one application object shares with every object it hands out: the thread that created it,
// its login and the company it works on.
#pragma once

#include <memory>
#include <thread>

#include "sim/app/company.h"

namespace tallyra::sim {

struct Session {
  std::thread::id owner;  // every call must come from this thread
  bool logged_in = true;
  bool login_stays_out = false;  // IsLogin reports false even after a successful Login
  CompanyFile default_company;
  OpenDatabase open;
  std::shared_ptr<Company> company;
};

}  // namespace tallyra::sim
