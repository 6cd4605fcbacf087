// A company database file as the application holds it: attached on first use, and kept attached
// for as long as the application or a dataset read from it needs it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "common/result.h"
#include "sim/db/database.h"

namespace tallyra::sim {

struct CompanyFile {
  std::filesystem::path path;
  bool seed_demo = false;  // create and seed the demo company there when the file is missing
};

using OpenedDatabase = Result<std::unique_ptr<Database>>;
// Attaches a company file; the error when it cannot.
using OpenDatabase = std::function<OpenedDatabase(const CompanyFile&)>;

class Company {
 public:
  Company(CompanyFile file, OpenDatabase open);
  // An already attached database (Login attaches at once, to refuse a wrong file).
  Company(CompanyFile file, std::unique_ptr<Database> database);

  const CompanyFile& file() const { return file_; }
  // The attached database, attaching on the first call. The error when it cannot be opened; a
  // later call tries again.
  Result<Database*> database();

 private:
  CompanyFile file_;
  OpenDatabase open_;
  std::unique_ptr<Database> database_;
};

}  // namespace tallyra::sim
