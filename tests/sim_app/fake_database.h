// Test helpers: a company database with scripted SELECT results, for tests that need no Firebird.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/app/application.h"
#include "sim/db/database.h"

namespace tallyra::sim {

struct FakeResult {
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;
  std::optional<std::size_t> fail_at_row;  // fetching this row (0-based) fails with fail_text
  std::string fail_text;
  std::chrono::milliseconds row_time{0};  // each fetch takes this long, as a slow statement's rows
};

class FakeCursor : public Cursor {
 public:
  FakeCursor(FakeResult result, std::shared_ptr<std::size_t> fetched)
      : result_(std::move(result)), fetched_(std::move(fetched)) {}
  const std::vector<Column>& columns() const override { return result_.columns; }
  Result<bool> next(std::vector<Value>& row) override {
    if (result_.fail_at_row == next_) return ToolError::internal(result_.fail_text);
    if (next_ >= result_.rows.size()) return false;
    if (result_.row_time.count() > 0) std::this_thread::sleep_for(result_.row_time);
    row = result_.rows[next_++];
    ++*fetched_;
    return true;
  }

 private:
  FakeResult result_;
  std::shared_ptr<std::size_t> fetched_;
  std::size_t next_ = 0;
};

// SELECT texts it does not know fail with `unknown_sql_error`.
struct FakeCompany {
  std::map<std::string, FakeResult> results;
  std::string unknown_sql_error = "Dynamic SQL Error\nSQL error code = -104";
  std::vector<std::string> selected;  // every SELECT text run, in order
  std::shared_ptr<std::size_t> rows_fetched = std::make_shared<std::size_t>(0);
};

class FakeDatabase : public Database {
 public:
  explicit FakeDatabase(std::shared_ptr<FakeCompany> company) : company_(std::move(company)) {}
  Result<std::unique_ptr<Cursor>> select(std::string_view sql) override {
    company_->selected.emplace_back(sql);
    auto it = company_->results.find(std::string(sql));
    if (it == company_->results.end()) return ToolError::internal(company_->unknown_sql_error);
    return std::unique_ptr<Cursor>(
        std::make_unique<FakeCursor>(it->second, company_->rows_fetched));
  }
  Status execute(const std::vector<std::string>&) override { return Ok{}; }

 private:
  std::shared_ptr<FakeCompany> company_;
};

// Application options whose every company file opens `company`, except files named in
// `missing`, which fail with "cannot open <path>". Each attached path is recorded in `opened`.
struct FakeFiles {
  std::shared_ptr<FakeCompany> company = std::make_shared<FakeCompany>();
  std::vector<std::string> missing;
  std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();

  AppOptions options() const {
    AppOptions options;
    options.default_company = CompanyFile{"default.fdb", false};
    options.open = [company = company, missing = missing,
                    opened = opened](const CompanyFile& file) -> OpenedDatabase {
      const auto path = file.path.string();
      for (const auto& name : missing) {
        if (name == path) return ToolError::internal("cannot open " + path);
      }
      opened->push_back(path);
      return std::unique_ptr<Database>(std::make_unique<FakeDatabase>(company));
    };
    return options;
  }
};

}  // namespace tallyra::sim
