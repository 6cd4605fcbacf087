/*
 * Tests execute_select and its text-writing form against a scripted application. The scripted data
 * manager hands out datasets built from a table of columns and rows, and it counts each member
 * lookup and call and each read of a row's fields. The tests check the row limit and truncation,
 * the JSON a result becomes together with its notes, that the streamed text equals that JSON's
 * dump, and how field codes shape values. They also cover how missing objects and failures
 * surface, the rerun after a lost connection, the read budget, a job's stop request, and
 * run_select through a COM worker.
 */
#include "tallyr/select.h"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <limits>
#include <optional>
#include <string>

#include "log/log.h"
#include "support/fake_com.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "tallyr/job_control.h"
#include "tallyr/read_budget.h"

namespace tallyra {
namespace {

using fake::AppScript;
using fake::Column;
using fake::Failure;
using fake::FakeObject;
using fake::Table;
using fake::text;
using platform::Variant;

// Sets the read budget for one test.
class ScopedReadBudget {
 public:
  // Saves the current budget before replacing it and restores it on destruction, so a test that
  // spends the budget does not leave it spent for later tests.
  explicit ScopedReadBudget(std::chrono::milliseconds budget) : saved_(read_budget()) {
    set_read_budget(budget);
  }
  ~ScopedReadBudget() { set_read_budget(saved_); }

 private:
  std::chrono::milliseconds saved_;
};

// Row n holds DOCNO IV-n as text and AMOUNT as the text n0.50 in a field of code 8, so row 1's
// 10.50 appears in the JSON as the number 10.5.
Table numbered_rows(std::size_t count) {
  Table table;
  table.columns = {{"DOCNO", 1}, {"AMOUNT", 8}};
  for (std::size_t i = 0; i < count; ++i) {
    table.rows.push_back(
        {text("IV-" + std::to_string(i + 1)), text(std::to_string(i + 1) + "0.50")});
  }
  return table;
}

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::com_initialize_sta(); }

  // The application object, logged in, as the first job would find it.
  FakeObject& app() {
    // Built on first use from the script as it then stands, so a test can fill in script_ first.
    // Resetting app_ makes the next call build a fresh object.
    if (!app_) app_ = fake::make_app(script_);
    return *app_;
  }

  test_support::ScratchDataFolder data_folder_;
  AppScript script_;
  std::shared_ptr<FakeObject> app_;
};

TEST_F(SelectTest, RowLimitEdges) {
  const std::uint32_t limit = 3;
  const struct {
    std::size_t rows;
    std::uint64_t read;
    bool truncated;
  } cases[] = {{2, 2, false}, {3, 3, false}, {4, 3, true}, {0, 0, false}};
  // With a limit of 3, fewer rows are all read and exactly three is not truncated. A fourth row
  // sets truncated without any of its fields being read.
  for (const auto& c : cases) {
    script_.table = numbered_rows(c.rows);
    // Cleared so that datasets.at(0) below is the dataset of this case's statement.
    script_.datasets.clear();
    Result<QueryResult> result = execute_select(app(), "SELECT DOCNO, AMOUNT FROM AR_IV", limit);
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(result->row_count, c.read);
    EXPECT_EQ(result->rows.size(), c.read);
    EXPECT_EQ(result->truncated, c.truncated);
    const fake::FakeDataSet& dataset = *script_.datasets.at(0);
    for (std::size_t row = 0; row < c.rows; ++row) {
      // Each field of a row read once; the row beyond the limit never.
      EXPECT_EQ(dataset.reads_of_row(row), row < limit ? 2 : 0) << c.rows << " " << row;
    }
  }
  EXPECT_EQ(script_.sql.back(), "SELECT DOCNO, AMOUNT FROM AR_IV");
}

TEST_F(SelectTest, ResultAsJson) {
  script_.table = numbered_rows(2);
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_TRUE(result.ok());
  // DOCNO stays text, while AMOUNT, a field of code 8, turns its text into a number.
  EXPECT_EQ(query_result_to_json(std::move(*result)).dump(),
            R"({"columns":["DOCNO","AMOUNT"],"rows":[{"DOCNO":"IV-1","AMOUNT":10.5},)"
            R"({"DOCNO":"IV-2","AMOUNT":20.5}],"row_count":2,"truncated":false})");
}

TEST_F(SelectTest, NoRows) {
  script_.table = numbered_rows(0);
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(query_result_to_json(std::move(*result)).dump(),
            R"({"columns":["DOCNO","AMOUNT"],"rows":[],"row_count":0,"truncated":false})");
}

// Every field keeps its value: a repeated name is numbered, in the columns and the rows alike.
TEST_F(SelectTest, RepeatedColumnNamesAreNumbered) {
  script_.table.columns = {{"CODE", 1}, {"DESCRIPTION", 1}, {"CODE", 1}};
  script_.table.rows = {{text("300-A001"), text("Ah Seng Trading"), text("400-B002")}};
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(query_result_to_json(std::move(*result)).dump(),
            R"({"columns":["CODE","DESCRIPTION","CODE_2"],)"
            R"("rows":[{"CODE":"300-A001","DESCRIPTION":"Ah Seng Trading","CODE_2":"400-B002"}],)"
            R"("row_count":1,"truncated":false,"note":"Columns that share a name were numbered so )"
            R"(that none is lost: CODE_2."})");
}

// The text written while reading is the dump of the result's JSON, byte for byte, plain and as
// the contents of a string; the notes included. Cut short by a spent budget after the first row,
// and read in full or up to the limit otherwise.
TEST_F(SelectTest, TextWrittenWhileReadingIsTheResultsDump) {
  // Tables with no rows, with fewer and with more rows than the limit of 10, with a repeated name,
  // with quotes, newlines, dates and nulls, and with names and values outside ASCII.
  const Table tables[] = {
      numbered_rows(0),
      numbered_rows(3),
      numbered_rows(25),
      Table{{{"A", 1}, {"A", 8}, {"NOTE", 15}, {"WHEN", 7}},
            {{text("say \"hi\"\n"), text("1,234.50"), text("He"), Variant::date(45000.5)},
             {text(""), text(" 7.25 "), Variant::null(), Variant::date(45001)}}},
      Table{{{"SAY \"X\"\\", 3},
             {"Gr\xC3\xB6\xC3\x9F"
              "e",
              1}},
            {{Variant::i4(1), text("\xE2\x82\xAC")}, {Variant::i4(-2), text("tab\there")}}},
  };
  // Each table is run with a spent budget, which cuts reading after the first row, and with a
  // budget of a minute, which reads up to the limit.
  for (const auto budget : {std::chrono::milliseconds(0), std::chrono::milliseconds(60000)}) {
    const ScopedReadBudget scoped(budget);
    for (const Table& table : tables) {
      for (bool in_string : {false, true}) {
        script_.table = table;
        // A fresh application for each run, so both forms read the same table from the first row.
        app_.reset();
        Result<QueryResult> result = execute_select(app(), "SELECT", 10);
        ASSERT_TRUE(result.ok());
        const std::string dump = query_result_to_json(std::move(*result)).dump();
        app_.reset();
        // The writer appends to what out already holds. Inside a string it writes the escaped form
        // without the enclosing quotes, which is why substr strips the first and last characters
        // from the expected dump.
        std::string out = "kept";
        Result<SelectText> text = execute_select_text(app(), "SELECT", 10, out, in_string);
        ASSERT_TRUE(text.ok());
        EXPECT_FALSE(text->unwritable);
        const std::string expected = in_string ? Json(dump).dump() : dump;
        EXPECT_EQ(out, "kept" + (in_string ? expected.substr(1, expected.size() - 2) : expected));
      }
    }
  }
}

// Each field's Value, and the dataset's Eof and Next, are looked up once for the statement; each
// cell is still read by one call.
TEST_F(SelectTest, MembersReadPerRowAreLookedUpOncePerStatement) {
  // With four rows, Eof is called once per row plus once to find the end (5), Next once per row
  // (4), and each field's Value once per row. Yet each name is looked up only once.
  auto dataset = std::make_shared<fake::FakeDataSet>(numbered_rows(4));
  auto manager = std::make_shared<FakeObject>();
  manager->answer("NewDataSet", Variant::dispatch(dataset));
  app().answer("DBManager", Variant::dispatch(manager));
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_TRUE(result.ok()) << result.error().text();
  EXPECT_EQ(result->row_count, 4u);
  EXPECT_EQ(dataset->lookups("Eof"), 1);
  EXPECT_EQ(dataset->lookups("Next"), 1);
  EXPECT_EQ(dataset->count("Eof"), 5);
  EXPECT_EQ(dataset->count("Next"), 4);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dataset->field(i).lookups("Value"), 1);
    EXPECT_EQ(dataset->field(i).count("Value"), 4);
  }
}

TEST_F(SelectTest, ValuesByFieldCode) {
  // AMOUNT of code 8 keeps a text it cannot read as a plain number as text, trimmed. NOTE of code
  // 15 holds bytes packed two to a unit and reads as the text they spell. QTY gives the double 2.0
  // as the integer 2. DOCDATE shows a time only when the day number has one.
  script_.table.columns = {{"AMOUNT", 8}, {"NOTE", 15}, {"DOCDATE", 9}, {"QTY", 6}};
  script_.table.rows = {
      {text(" 1,234.50 "), Variant::bstr(u"\u6548"), Variant::date(45000), Variant::r8(2.0)},
      {text("99.90"), Variant::null(), Variant::date(45000.5), Variant::null()}};
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(query_result_to_json(std::move(*result))["rows"].dump(),
            R"([{"AMOUNT":"1,234.50","NOTE":"He","DOCDATE":"2023-03-15","QTY":2},)"
            R"({"AMOUNT":99.9,"NOTE":null,"DOCDATE":"2023-03-15 12:00:00","QTY":null}])");
}

TEST_F(SelectTest, ShapeErrorsAndFailures) {
  {
    // A member that returns an empty value where an object is needed fails as a COM error with
    // code 0 and a message naming that member.
    app().answer("DBManager", Variant{});
    Result<QueryResult> result = execute_select(app(), "SELECT", 10);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is_com());
    EXPECT_EQ(result.error().text(), "DBManager returned nothing");
    EXPECT_EQ(result.error().hresult(), 0u);
  }
  {
    auto manager = std::make_shared<FakeObject>();
    manager->answer("NewDataSet", Variant{});
    Failure failure;
    failure.hr = platform::kDispEException;
    failure.excep.description = u"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nAR_XX";
    // The failure holds for one call only. So the first statement keeps the exception's
    // description, newlines and all, and the second reaches the scripted empty answer.
    failure.times = 1;
    manager->fail("NewDataSet", failure);
    app().answer("DBManager", Variant::dispatch(manager));
    Result<QueryResult> result = execute_select(app(), "SELECT * FROM AR_XX", 10);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(),
              "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nAR_XX");
    EXPECT_EQ(result.error().hresult(), platform::kDispEException);

    result = execute_select(app(), "SELECT", 10);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(), "NewDataSet returned nothing");
  }
}

TEST_F(SelectTest, FieldsAndItemsReturningNothing) {
  auto dataset = std::make_shared<fake::FakeDataSet>(numbered_rows(1));
  auto manager = std::make_shared<FakeObject>();
  manager->answer("NewDataSet", Variant::dispatch(dataset));
  app().answer("DBManager", Variant::dispatch(manager));

  // Items answering null fails the statement before any row is read. After that, Fields answering
  // a null dispatch fails sooner, so Fields is the name reported.
  dataset->field_list().answer("Items", Variant::null());
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(), "Items returned nothing");

  dataset->answer("Fields", Variant::dispatch(nullptr));
  result = execute_select(app(), "SELECT", 10);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(), "Fields returned nothing");
}

TEST_F(SelectTest, LostConnectionOnTheThirdNextRunsTheSelectAgain) {
  script_.table = numbered_rows(5);
  fake::RegisteredApp registered(script_);
  AppSlot slot;
  // The first dataset loses the connection on its third Next; the second run reads everything.
  bool failed_once = false;
  // Each DBManager call makes a new manager whose NewDataSet builds a dataset from the table; only
  // the first dataset is scripted to fail.
  script_.setup = [&](FakeObject& app) {
    app.on("DBManager", [&](std::uint16_t, const std::vector<Variant>&) {
      auto manager = std::make_shared<FakeObject>();
      manager->on("NewDataSet", [&](std::uint16_t, const std::vector<Variant>&) {
        auto dataset = std::make_shared<fake::FakeDataSet>(script_.table);
        if (!failed_once) {
          failed_once = true;
          Failure failure;
          failure.hr = 0x80010108;
          // Two Next calls go through and the third fails with this code, once.
          failure.skip = 2;
          failure.times = 1;
          dataset->fail("Next", failure);
        }
        script_.datasets.push_back(dataset);
        return FakeObject::ok(Variant::dispatch(dataset));
      });
      return FakeObject::ok(Variant::dispatch(manager));
    });
  };
  // The job reconnects by creating the application again and reruns the statement from the start.
  // So the result holds all five rows from IV-1 on, and the second creation is counted.
  Result<QueryResult> result = run_select_job(slot, "SELECT", 10);
  ASSERT_TRUE(result.ok()) << result.error().text();
  EXPECT_EQ(result->row_count, 5u);
  EXPECT_EQ(result->rows.at(0)["DOCNO"], "IV-1");
  EXPECT_EQ(script_.datasets.size(), 2u);
  EXPECT_EQ(script_.datasets.at(0)->count("Next"), 3);
  EXPECT_EQ(script_.creations, 2);

  const std::string log = test_support::read_file(log_file_path());
  EXPECT_NE(log.find(" INFO Tallyra connection lost (0x80010108); reconnecting\n"),
            std::string::npos);
  // find and rfind agree only when reconnecting appears exactly once in the log.
  EXPECT_EQ(log.find("reconnecting"), log.rfind("reconnecting"));
}

TEST_F(SelectTest, ASpentBudgetStopsReadingAfterTheFirstRowWithANote) {
  const ScopedReadBudget spent(std::chrono::milliseconds(0));
  script_.table = numbered_rows(3);
  // With a zero budget the first row is still read, then reading stops with truncated set and a
  // note that names the budget.
  Result<QueryResult> result = execute_select(app(), "SELECT", 10);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(query_result_to_json(std::move(*result)).dump(),
            R"({"columns":["DOCNO","AMOUNT"],"rows":[{"DOCNO":"IV-1","AMOUNT":10.5}],)"
            R"("row_count":1,"truncated":true,"note":"Reading rows stopped at the time limit of )"
            R"(0 seconds; more rows may exist. Narrow the query to see them."})");
  // The row after the cut is never read.
  EXPECT_EQ(script_.datasets.at(0)->reads_of_row(1), 0);
}

TEST_F(SelectTest, AJobToldToStopReadsNoFurtherRowAndWritesAreNotStopped) {
  script_.table = numbered_rows(3);
  JobControl read;
  // With the read job's stop already set, no row is read and the result is truncated without the
  // time-limit note. The same flag on a write job does not cut the select short.
  read.stop = true;
  {
    const RunningJob running(&read);
    Result<QueryResult> result = execute_select(app(), "SELECT", 10);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->row_count, 0u);
    EXPECT_TRUE(result->truncated);
    EXPECT_TRUE(result->time_limit_note.empty());
  }
  JobControl write(JobKind::kWrite);
  write.stop = true;
  {
    const RunningJob running(&write);
    Result<QueryResult> result = execute_select(app(), "SELECT", 10);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->row_count, 3u);
    EXPECT_FALSE(result->truncated);
  }
}

TEST(ReadBudgetTest, TheNoteNamesTheBudgetInSeconds) {
  const struct {
    std::chrono::milliseconds budget;
    const char* words;
  } cases[] = {{kDefaultReadBudget, "30 seconds"},
               {std::chrono::milliseconds(1000), "1 second"},
               {std::chrono::milliseconds(1500), "1.5 seconds"},
               {std::chrono::milliseconds(250), "0.25 seconds"},
               {std::chrono::milliseconds(5), "0.005 seconds"}};
  // The budget is written in seconds with no trailing zeros, singular for exactly one second, and
  // the default reads as 30 seconds.
  for (const auto& c : cases) {
    EXPECT_EQ(read_budget_note(c.budget),
              std::string("Reading rows stopped at the time limit of ") + c.words +
                  "; more rows may exist. Narrow the query to see "
                  "them.");
  }
}

TEST(ClampRowLimitTest, OneToFiveThousand) {
  // Limits below 1 become 1, and limits above 5000 become 5000.
  EXPECT_EQ(clamp_row_limit(0), 1u);
  EXPECT_EQ(clamp_row_limit(1), 1u);
  EXPECT_EQ(clamp_row_limit(4999), 4999u);
  EXPECT_EQ(clamp_row_limit(5000), 5000u);
  EXPECT_EQ(clamp_row_limit(5001), 5000u);
  EXPECT_EQ(clamp_row_limit(std::numeric_limits<std::uint64_t>::max()), 5000u);
}

TEST(RunSelectTest, ThroughTheWorkerWithTheLimitClamped) {
  AppScript script;
  script.table = numbered_rows(3);
  fake::RegisteredApp registered(script);
  asio::thread_pool pool(1);
  ComWorker worker = spawn_com_worker();
  // Spawns run_select on the one-thread pool and blocks on the future, so each call returns only
  // after the worker has answered.
  const auto select = [&](const ComWorker& target, std::uint64_t limit) {
    std::optional<Result<QueryResult>> result;
    asio::co_spawn(
        pool,
        [&]() -> asio::awaitable<void> {
          std::string sql = "SELECT DOCNO FROM AR_IV";
          result.emplace(co_await run_select(target, std::move(sql), limit));
        },
        asio::use_future)
        .get();
    return std::move(*result);
  };
  // Limit 0 is clamped to 1, so one of three rows is read and the result is truncated. 100000 is
  // clamped to 5000, so all three are read. Both runs share one application created once.
  Result<QueryResult> one = select(worker, 0);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->row_count, 1u);
  EXPECT_TRUE(one->truncated);
  Result<QueryResult> all = select(worker, 100000);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all->row_count, 3u);
  EXPECT_FALSE(all->truncated);
  EXPECT_EQ(script.creations, 1);

  // Without a worker the tool hears that it stopped.
  Result<QueryResult> stopped = select(ComWorker(), 1);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text(), "Internal error: Tallyra worker stopped.");
  // The runtime waits until the worker has let go of it, as the server's does: the worker holds
  // it until its answer is posted, which can be after the waiting task has already resumed.
  pool.join();
}

}  // namespace
}  // namespace tallyra
