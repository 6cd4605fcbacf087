/*
 * DbManager has one member, NewDataSet, which runs a SELECT on the session's company database and
 * wraps the result in a dataset. The session must be logged in, and the database is attached on
 * first use through Company::database. The query holds its own pointer to the company, which keeps
 * the database attached while the dataset lives, and it stands on its first row before being
 * returned.
 */
#include "sim/app/db_manager.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "sim/app/args.h"
#include "sim/app/dataset.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/outcomes.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

constexpr std::array<Member, 1> kMembers{{{"NewDataSet"}}};

class DbManager final : public DispatchObject {
 public:
  explicit DbManager(std::shared_ptr<Session> session)
      : DispatchObject(session->owner, "DBManager", kMembers), session_(std::move(session)) {}

 private:
  // With one member, the index needs no check.
  InvokeOutcome call(std::size_t, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 1)) return *bad;
    const auto sql = text_arg(args[0]);
    if (!sql.ok()) return fails(sql.hr);
    return new_data_set(sql.value);
  }

  InvokeOutcome new_data_set(const std::string& sql) {
    if (!session_->logged_in) return raises("Not logged in to a company.");
    // The copied pointer goes into the query, so the company outlives the session's hold on it for
    // as long as the dataset exists.
    auto company = session_->company;
    Result<Database*> database = company->database();
    if (!database) return raises(database.error().text());
    Result<std::unique_ptr<Cursor>> selected = (*database)->select(sql);
    if (!selected) return raises(selected.error().text());
    auto query =
        std::make_shared<OpenQuery>(OpenQuery{std::move(company), RowBuffer(std::move(*selected))});
    // The first row is read here, so a failure on the first fetch raises from NewDataSet itself.
    if (Status first = query->rows.first(); !first) return raises(first.error().text());
    return returns(Variant::dispatch(new_dataset(session_->owner, std::move(query))));
  }

  std::shared_ptr<Session> session_;
};

}  // namespace

platform::ComRef new_db_manager(std::shared_ptr<Session> session) {
  return std::make_shared<DbManager>(std::move(session));
}

}  // namespace tallyra::sim
