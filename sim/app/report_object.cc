/*
 * Builds the RptObjects collection, the Report objects it hands out, and each report's DataSets
 * collection. A Report, its Params and its DataSets share one ReportState. Parameter writes land
 * in that state; CalculateReport reads it to build the SQL and stores the resulting dataset back
 * into it; DataSets reads the dataset from it. RptObjects caches one Report per definition
 * pointer, so the state survives between Find calls.
 */
#include "sim/app/report_object.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/app/args.h"
#include "sim/app/dataset.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/outcomes.h"
#include "sim/app/report_params.h"
#include "sim/app/report_state.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

// The enum order must match kDataSetsMembers, because the dispatch index of a member is its
// position in that array.
enum DataSetsIndex : std::size_t { kCount, kItems };
constexpr std::array<Member, 2> kDataSetsMembers{{{"Count"}, {"Items"}}};

class ReportDataSets final : public DispatchObject {
 public:
  ReportDataSets(std::thread::id owner, std::shared_ptr<ReportState> report)
      : DispatchObject(owner, "DataSets", kDataSetsMembers), report_(std::move(report)) {}

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    // Count is 0 before the first successful calculation and 1 after it. Items(0) before then
    // compares 0 >= 0 and raises "List index out of bounds (0)".
    const std::int32_t count = report_->dataset ? 1 : 0;
    if (index == kCount) {
      if (auto bad = check_arg_count(args, 0)) return *bad;
      return returns(Variant::i4(count));
    }
    // Every index other than Count is Items, since the collection has only two members.
    if (auto bad = check_arg_count(args, 1)) return *bad;
    const auto at = int_arg(args[0]);
    if (!at.ok()) return fails(at.hr);
    if (at.value < 0 || at.value >= count) {
      return raises("List index out of bounds (" + std::to_string(at.value) + ")");
    }
    return returns(Variant::dispatch(report_->dataset));
  }

  std::shared_ptr<ReportState> report_;
};

enum ReportIndex : std::size_t { kParams, kCalculateReport, kDataSets, kReportName };
constexpr std::array<Member, 4> kReportMembers{
    {{"Params"}, {"CalculateReport"}, {"DataSets"}, {"ReportName"}}};

class Report final : public DispatchObject {
 public:
  // Members are initialised in declaration order. state_ is declared before params_ and
  // data_sets_, so it exists when both are handed a share of it.
  Report(std::shared_ptr<Session> session, const ReportDef& def)
      : DispatchObject(session->owner, "Report", kReportMembers),
        session_(std::move(session)),
        state_(std::make_shared<ReportState>(new_report_state(def))),
        params_(new_report_params(owner(), state_)),
        data_sets_(std::make_shared<ReportDataSets>(owner(), state_)) {}

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    // All four members take no arguments, so the count is checked once, before the switch.
    if (auto bad = check_arg_count(args, 0)) return *bad;
    switch (index) {
      case kParams:
        return returns(Variant::dispatch(params_));
      case kDataSets:
        return returns(Variant::dispatch(data_sets_));
      case kReportName:
        return returns(Variant::bstr_utf8(state_->def->object_name));
      // The only index left is kCalculateReport.
      default:
        return calculate();
    }
  }

  // A failure at any step raises that step's message and leaves the previous dataset in place.
  // state_->dataset is replaced only after the cursor has been positioned on its first row.
  InvokeOutcome calculate() {
    if (!session_->logged_in) return raises("Not logged in to a company.");
    // The SQL builder sees the parameter values as they are at this moment, so writes made after a
    // calculation take effect only at the next one.
    Result<std::string> sql = state_->def->sql(ReportStateValues(*state_));
    if (!sql) return raises(sql.error().text());
    auto company = session_->company;
    Result<Database*> database = company->database();
    if (!database) return raises(database.error().text());
    Result<std::unique_ptr<Cursor>> selected = (*database)->select(*sql);
    if (!selected) return raises(selected.error().text());
    // The company reference is moved into the OpenQuery, so the dataset holds the company together
    // with its rows.
    auto query =
        std::make_shared<OpenQuery>(OpenQuery{std::move(company), RowBuffer(std::move(*selected))});
    if (Status first = query->rows.first(); !first) return raises(first.error().text());
    state_->dataset = new_dataset(owner(), std::move(query));
    return returns_nothing();
  }

  std::shared_ptr<Session> session_;
  std::shared_ptr<ReportState> state_;
  platform::ComRef params_;
  platform::ComRef data_sets_;
};

constexpr std::array<Member, 1> kRptObjectsMembers{{{"Find"}}};

class RptObjects final : public DispatchObject {
 public:
  explicit RptObjects(std::shared_ptr<Session> session)
      : DispatchObject(session->owner, "RptObjects", kRptObjectsMembers),
        session_(std::move(session)) {}

 private:
  // Find is the only member, so the index is ignored.
  InvokeOutcome call(std::size_t, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 1)) return *bad;
    const auto name = text_arg(args[0]);
    if (!name.ok()) return fails(name.hr);
    const ReportDef* def = find_report_definition(name.value);
    // An unknown name returns VT_EMPTY rather than raising.
    if (def == nullptr) return returns(Variant::empty());
    // operator[] inserts an empty ComRef the first time a definition is seen. The Report is
    // created then, and every later Find of the same name returns that same object.
    platform::ComRef& report = reports_[def];
    if (!report) report = std::make_shared<Report>(session_, *def);
    return returns(Variant::dispatch(report));
  }

  std::shared_ptr<Session> session_;
  std::map<const ReportDef*, platform::ComRef> reports_;
};

}  // namespace

platform::ComRef new_rpt_objects(std::shared_ptr<Session> session) {
  return std::make_shared<RptObjects>(std::move(session));
}

}  // namespace tallyra::sim
