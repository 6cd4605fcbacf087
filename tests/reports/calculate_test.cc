// The COM side of a report run on test objects that record every call: which value each kind of
// parameter receives, the row limit, the answer's exact keys, and the errors of a report that the
// application does not give.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reports/calculate_report.h"
#include "support/fake_com.h"

namespace tallyra {
namespace {

using fake::FakeObject;
using platform::Variant;

// One parameter for the fake report; data_type is what the parameter answers for DataType, and the
// cases of EachKindOfParameterGetsItsValue show which values get a Value, AsString or AsBoolean
// write and which get none.
struct FakeParam {
  std::string name;
  std::int32_t data_type;
};

// A report with these parameters over `table`, found in RptObjects under "Test.Report.RO".
struct FakeReport {
  // Builds the object chain the report code walks: app.RptObjects.Find(name) gives the report,
  // report.Params gives a collection with Count and Items(i), and report.DataSets.Items(0) gives
  // the dataset; rows is read from the table before the table is moved into the dataset.
  explicit FakeReport(const std::vector<FakeParam>& param_defs, fake::Table table = {})
      : rows(table.rows.size()), dataset(std::make_shared<fake::FakeDataSet>(std::move(table))) {
    for (const FakeParam& def : param_defs) {
      // Each parameter answers Name and DataType and accepts AsString, AsBoolean and Value with a
      // plain success, so every put is recorded for written() to read back.
      auto param = std::make_shared<FakeObject>();
      param->answer("Name", fake::text(def.name));
      param->answer("DataType", Variant::i4(def.data_type));
      for (const char* member : {"AsString", "AsBoolean", "Value"}) {
        param->on(member,
                  [](std::uint16_t, const std::vector<Variant>&) { return FakeObject::ok(); });
      }
      params.push_back(param);
    }
    auto collection = std::make_shared<FakeObject>();
    collection->answer("Count", Variant::i4(static_cast<std::int32_t>(params.size())));
    // The lambdas here capture this, so a FakeReport must stay where it was built: a copy or move
    // would leave them pointing at the old object.
    collection->on("Items", [this](std::uint16_t, const std::vector<Variant>& args) {
      // The first argument is the parameter's index; an index past the end throws from at() rather
      // than answering nothing.
      return FakeObject::ok(Variant::dispatch(params.at(static_cast<std::size_t>(args.at(0).i))));
    });
    report->answer("Params", Variant::dispatch(collection));
    report->on("CalculateReport",
               [](std::uint16_t, const std::vector<Variant>&) { return FakeObject::ok(); });
    auto datasets = std::make_shared<FakeObject>();
    datasets->on("Items", [this](std::uint16_t, const std::vector<Variant>& args) {
      // Only index 0 gives the dataset; any other index succeeds with no value.
      if (args.at(0).i != 0) return FakeObject::ok();
      return FakeObject::ok(Variant::dispatch(dataset));
    });
    report->answer("DataSets", Variant::dispatch(datasets));
    // The count the report code reads as row_count; ResultHasExactlyItsKeysInOrder overrides it to
    // show that row_count comes from here and not from the rows read.
    dataset->answer("RecordCount", Variant::i4(static_cast<std::int32_t>(rows)));
    auto reports = std::make_shared<FakeObject>();
    reports->on("Find", [this](std::uint16_t, const std::vector<Variant>& args) {
      // Any other report name succeeds with no value, which is how MissingObjectsAreShapeErrors
      // gets "Find returned nothing".
      if (platform::utf16_to_utf8(args.at(0).s) != "Test.Report.RO") return FakeObject::ok();
      return FakeObject::ok(Variant::dispatch(report));
    });
    app->answer("RptObjects", Variant::dispatch(reports));
  }

  // What the run wrote into the parameter: "AsString=text", "AsBoolean=true", "Value=45000" or
  // "" for nothing; the puts (flags 4) only.
  std::string written(std::size_t index) const {
    // Appends one "Member=value(tag)" per put, in call order, so two puts on one parameter would
    // show as two pieces run together; a value of any other type leaves just "Member=".
    std::string out;
    for (const fake::Call& call : params.at(index)->calls()) {
      if (call.flags != platform::kDispatchPropertyPut) continue;
      // The put's new value is the first of the reversed arguments, as IDispatch passes a property
      // put.
      const Variant& value = call.reversed_args.at(0);
      out += call.member + "=";
      if (value.vt == platform::kVtBstr) out += platform::utf16_to_utf8(value.s) + "(bstr)";
      if (value.vt == platform::kVtBool) out += value.b ? "true(bool)" : "false(bool)";
      // The double is cut to a whole number for the text, e.g. 44986.0 becomes "44986(r8)".
      if (value.vt == platform::kVtR8) out += std::to_string(static_cast<long>(value.r)) + "(r8)";
    }
    return out;
  }

  // Declared before dataset so it is initialised first, while the table passed to the constructor
  // has not yet been moved.
  std::size_t rows;
  std::shared_ptr<FakeObject> app = std::make_shared<FakeObject>();
  std::shared_ptr<FakeObject> report = std::make_shared<FakeObject>();
  std::vector<std::shared_ptr<FakeObject>> params;
  std::shared_ptr<fake::FakeDataSet> dataset;
};

// The catalogue entry the tests run: one text parameter LedgerType with the value G and one
// boolean parameter ShowLocal, under the object name the fake Find answers.
constexpr std::pair<std::string_view, std::string_view> kLedgerType[] = {{"LedgerType", "G"}};
constexpr std::string_view kShowLocal[] = {"ShowLocal"};
const BuiltinReport kTestReport{"test_report", "Test.Report.RO", "A test report", kLedgerType,
                                kShowLocal};

// The day numbers match the date strings, and date parameters receive the day numbers, not the
// strings.
ReportRequest request(std::uint32_t max_rows = 500) {
  ReportRequest r;
  r.report = &kTestReport;
  r.max_rows = max_rows;
  r.date_from = "2023-03-01";
  r.date_to = "2023-03-31";
  r.day_from = 44986;  // 2023-03-01
  r.day_to = 45016;    // 2023-03-31
  return r;
}

// The cases pin the rules: a date parameter gets day_from only when its name ends in "From" in
// that exact case, and day_to otherwise; a text parameter gets its catalogue value by exact name,
// else an empty string; a boolean is true for a name starting with "All" in that case or listed in
// bool_params; the other kinds are left unwritten.
TEST(WriteReportParamsTest, EachKindOfParameterGetsItsValue) {
  const struct {
    FakeParam param;
    const char* written;
  } cases[] = {
      {{"DateFrom", 9}, "Value=44986(r8)"},
      {{"DateTo", 9}, "Value=45016(r8)"},
      {{"PeriodFrom", 6}, "Value=44986(r8)"},
      {{"AsAtFrom", 11}, "Value=44986(r8)"},
      {{"FromDate", 9}, "Value=45016(r8)"},   // begins with From: the end date
      {{"Datefrom", 11}, "Value=45016(r8)"},  // "from" in lower case: the end date
      {{"To", 9}, "Value=45016(r8)"},         // shorter than "From"
      {{"LedgerType", 1}, "AsString=G(bstr)"},
      {{"ledgertype", 1}, "AsString=(bstr)"},  // names compare exactly
      {{"AreaFilter", 1}, "AsString=(bstr)"},  // filters the catalogue does not name are cleared
      {{"AllArea", 5}, "AsBoolean=true(bool)"},
      {{"All", 5}, "AsBoolean=true(bool)"},
      {{"allX", 5}, "AsBoolean=false(bool)"},
      {{"ShowLocal", 5}, "AsBoolean=true(bool)"},
      {{"ShowZero", 5}, "AsBoolean=false(bool)"},
      {{"Decimals", 7}, ""},
      {{"PrintTime", 10}, ""},
      {{"Amount", 8}, ""},
      {{"Odd", 12}, ""},
      {{"Nothing", 0}, ""},
  };
  std::vector<FakeParam> defs;
  // All cases are parameters of one report, so index i of defs is index i of fake.params.
  for (const auto& c : cases) defs.push_back(c.param);
  FakeReport fake(defs);
  ASSERT_TRUE(write_report_params(*fake.report, kTestReport, 44986, 45016).ok());
  for (std::size_t i = 0; i < defs.size(); ++i) {
    EXPECT_EQ(fake.written(i), cases[i].written) << defs[i].name << " " << defs[i].data_type;
  }
}

// Row i holds CODE "Ci", SEQ i, AMOUNT as the text "i.10", RATE 0.1 and sdsHidden 1; the expected
// answer shows AMOUNT coming back as a number and sdsHidden left out.
fake::Table numbered_rows(int count) {
  fake::Table table;
  table.columns = {{"CODE", 1}, {"SEQ", 3}, {"AMOUNT", 37}, {"RATE", 6}, {"sdsHidden", 7}};
  for (int i = 1; i <= count; ++i) {
    table.rows.push_back({fake::text("C" + std::to_string(i)), Variant::i4(i),
                          fake::text(std::to_string(i) + ".10"), Variant::r8(0.1), Variant::r8(1)});
  }
  return table;
}

// row_count is always the full count while rows stops at max_rows: 4 rows under a limit of 3 give
// 3 rows and truncated true; 3 rows under 3 are not truncated, and 0 rows give an empty list.
TEST(CalculateBuiltinReportTest, RowLimitCutsTheRowsButNotTheCount) {
  const struct {
    int rows;
    std::uint32_t max_rows;
    bool truncated;
    std::size_t returned;
  } cases[] = {{3, 3, false, 3}, {4, 3, true, 3}, {5, 1, true, 1}, {0, 1, false, 0}};
  for (const auto& c : cases) {
    // No parameters, so the run goes straight from an empty Params collection to CalculateReport
    // and the dataset.
    FakeReport fake({}, numbered_rows(c.rows));
    Result<Json> result = calculate_builtin_report(*fake.app, request(c.max_rows));
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ((*result)["row_count"], c.rows);
    EXPECT_EQ((*result)["truncated"], c.truncated) << c.rows << " " << c.max_rows;
    EXPECT_EQ((*result)["rows"].size(), c.returned);
  }
}

// Exactly these keys: no sums of our own, since a report's numeric columns may mix currencies,
// units, unit prices and running balances.
TEST(CalculateBuiltinReportTest, ResultHasExactlyItsKeysInOrder) {
  FakeReport fake({}, numbered_rows(2));
  // Two rows exist but the application claims seven; row_count follows the claim.
  fake.dataset->answer("RecordCount", Variant::i4(7));  // as the application reports it
  Result<Json> result = calculate_builtin_report(*fake.app, request());
  ASSERT_TRUE(result.ok());
  // Key order is fixed, and each row keeps the dataset's column order.
  EXPECT_EQ(result->dump(),
            R"({"report":"test_report","title":"A test report","date_from":"2023-03-01",)"
            R"("date_to":"2023-03-31","row_count":7,"truncated":false,"rows":[{"CODE":"C1",)"
            R"("SEQ":1,"AMOUNT":1.1,"RATE":0.1},{"CODE":"C2","SEQ":2,"AMOUNT":2.1,"RATE":0.1}]})");
}

// Each case takes away one object on the path to the rows; the error is a COM error with hresult
// 0, since no call failed and an object only came back empty.
TEST(CalculateBuiltinReportTest, MissingObjectsAreShapeErrors) {
  const struct {
    const char* missing;
    const char* message;
  } cases[] = {{"RptObjects", "RptObjects returned nothing"},
               {"Find", "Find returned nothing"},
               {"Params", "Params returned nothing"},
               {"DataSets", "DataSets returned nothing"},
               {"Items", "Items returned nothing"}};
  for (const auto& c : cases) {
    FakeReport fake({{"DateFrom", 9}});
    const std::string missing = c.missing;
    if (missing == "RptObjects") fake.app->answer("RptObjects", Variant::empty());
    if (missing == "Params") fake.report->answer("Params", Variant::empty());
    // A null answer counts as nothing just as an empty one does.
    if (missing == "DataSets") fake.report->answer("DataSets", Variant::null());
    ReportRequest r = request();
    BuiltinReport other = kTestReport;
    other.report_object = "Other.RO";
    // other is a local copy that outlives the call; its object name is one the fake Find does not
    // know.
    if (missing == "Find") r.report = &other;
    if (missing == "Items") {
      // The report's DataSets is swapped for a collection whose Items always answers empty.
      auto datasets = std::make_shared<FakeObject>();
      datasets->answer("Items", Variant::empty());
      fake.report->answer("DataSets", Variant::dispatch(datasets));
    }
    Result<Json> result = calculate_builtin_report(*fake.app, r);
    ASSERT_FALSE(result.ok()) << c.missing;
    EXPECT_EQ(result.error().text(), c.message);
    EXPECT_EQ(result.error().kind, ToolError::Kind::kCom);
    EXPECT_EQ(result.error().hresult(), 0u);
  }
}

TEST(CalculateBuiltinReportTest, TheApplicationsRefusalEndsTheRun) {
  FakeReport fake({{"DateFrom", 9}}, numbered_rows(1));
  fake::Failure failure;
  // The failure's description is what the caller gets as the error text.
  failure.hr = 0x80020009;
  failure.excep.description = u"Calculation failed: period closed";
  failure.excep.scode = static_cast<std::int32_t>(0x80004005);
  fake.report->fail("CalculateReport", failure);
  Result<Json> result = calculate_builtin_report(*fake.app, request());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(), "Calculation failed: period closed");
  // No field was read from the dataset, so nothing after CalculateReport ran.
  EXPECT_EQ(fake.dataset->count("Fields"), 0);
}

}  // namespace
}  // namespace tallyra
