/*
 * Company keeps its file and either an opener or an already attached database, attaching through
 * the opener on the first database() call and reusing that database afterwards.
 */
#include "sim/app/company.h"

#include <utility>

namespace tallyra::sim {

Company::Company(CompanyFile file, OpenDatabase open)
    : file_(std::move(file)), open_(std::move(open)) {}

Company::Company(CompanyFile file, std::unique_ptr<Database> database)
    : file_(std::move(file)), database_(std::move(database)) {}

Result<Database*> Company::database() {
  static constexpr char kNotAvailable[] = "The company database is not available.";
  if (database_) return database_.get();
  // Built without an opener and without a database, the company can never attach.
  if (!open_) return ToolError::internal(kNotAvailable);
  OpenedDatabase opened = open_(file_);
  if (!opened) return std::move(opened).error();
  database_ = std::move(*opened);
  // An opener that reports success but yields no database counts as unavailable; database_ stays
  // empty, so a later call tries again.
  if (!database_) return ToolError::internal(kNotAvailable);
  return database_.get();
}

}  // namespace tallyra::sim
