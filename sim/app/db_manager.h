// The application's database manager: NewDataSet(sql) runs one SELECT on the company database in a
// read-only transaction and gives a dataset standing on its first row. The database's error text
// comes back as an application exception (DISP_E_EXCEPTION).
#pragma once

#include <memory>

#include "platform/com.h"
#include "sim/app/session.h"

namespace tallyra::sim {

platform::ComRef new_db_manager(std::shared_ptr<Session> session);

}  // namespace tallyra::sim
