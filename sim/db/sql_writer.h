// Many parameterised statements in one read-write transaction, each prepared once: the fast
// path for creating and filling a company. The first failure sticks: later calls do nothing and
// `commit` reports it.
#pragma once

#include <firebird/Interface.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/result.h"
#include "sim/db/connection.h"
#include "sim/db/params.h"

namespace tallyra::sim {

class SqlWriter {
 public:
  static Result<std::unique_ptr<SqlWriter>> begin(std::shared_ptr<Connection> connection);
  SqlWriter(std::shared_ptr<Connection> connection, Firebird::ITransaction* transaction);
  ~SqlWriter();  // rolls back unless committed
  SqlWriter(const SqlWriter&) = delete;
  SqlWriter& operator=(const SqlWriter&) = delete;

  // Runs `sql` with one parameter per "?".
  void run(const std::string& sql, const std::vector<Param>& params = {});
  // INSERT INTO `table` (the columns) VALUES (the values).
  void insert(std::string_view table, const std::vector<std::pair<std::string_view, Param>>& row);

  // True once a call failed.
  bool failed() const { return error_.has_value(); }
  // Ok, or the first failure so far.
  Status status() const;
  // Commits; the first error of the writer or of the commit, if any (then it rolled back).
  Status commit();

 private:
  struct Prepared;
  Prepared* prepare(const std::string& sql);
  void release_statements();

  std::shared_ptr<Connection> connection_;
  Firebird::ITransaction* transaction_;
  std::unordered_map<std::string, std::unique_ptr<Prepared>> statements_;
  std::optional<std::string> error_;
};

}  // namespace tallyra::sim
