#include "sim/app/company.h"

#include <utility>

namespace tallyra::sim {

Company::Company(CompanyFile file, OpenDatabase open)
    : file_(std::move(file)), open_(std::move(open)) {}

Company::Company(CompanyFile file, std::unique_ptr<Database> database)
    : file_(std::move(file)), database_(std::move(database)) {}

std::variant<Database*, std::string> Company::database() {
  if (database_) return database_.get();
  if (!open_) return std::string("The company database is not available.");
  auto opened = open_(file_);
  if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
  database_ = std::move(std::get<std::unique_ptr<Database>>(opened));
  if (!database_) return std::string("The company database is not available.");
  return database_.get();
}

}  // namespace tallyra::sim
