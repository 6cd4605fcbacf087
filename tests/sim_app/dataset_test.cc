// SELECTs through DBManager.NewDataSet: fields, the live cursor, FindField and SQL errors.
#include <gtest/gtest.h>

#include "fake_database.h"
#include "platform/text.h"
#include "sim/app/application.h"
#include "sim_env.h"
#include "support/member_call.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;
using test_support::put_member;

// The one query the fake company answers by default. Results are looked up by their exact SQL
// text, so open(kSql) must pass this string unchanged.
constexpr char kSql[] = "SELECT CODE, AMOUNT, QTY FROM T";

// Each test gets a fresh fake company that answers kSql with three columns and three rows, plus a
// new application built on those files. Tests that need other queries register results under their
// own SQL before opening them.
class DatasetTest : public ::testing::Test {
 protected:
  DatasetTest() {
    FakeResult result;
    // The third number of each column is 2 only for the numeric AMOUNT column. The column kinds
    // decide the DataType codes checked below.
    result.columns = {{"CODE", ColumnKind::kText, 0},
                      {"AMOUNT", ColumnKind::kNumeric, 2},
                      {"QTY", ColumnKind::kInteger, 0}};
    // Amounts are given as text. Row B's AMOUNT is an empty monostate, which the tests read back
    // as a Value of kind null.
    result.rows = {{std::string("A"), std::string("10.50"), std::int64_t{1}},
                   {std::string("B"), std::monostate{}, std::int64_t{2}},
                   {std::string("C"), std::string("-3.00"), std::int64_t{3}}};
    files_.company->results[kSql] = result;
    app_ = new_application(files_.options());
  }

  // Goes through the application's DBManager and its NewDataSet member, passing the SQL as a
  // string converted from UTF-8. Tests check the returned reference before relying on it.
  ComRef open(std::string_view sql) {
    auto manager = object_member(app_, u"DBManager");
    return object_member(manager, u"NewDataSet", {Variant::bstr_utf8(sql)});
  }

  // Converts an outcome's UTF-16 string result to UTF-8 so it compares with plain std::string
  // literals.
  static std::string text(const platform::InvokeOutcome& outcome) {
    return platform::utf16_to_utf8(outcome.result.s);
  }

  // Members are built in declaration order, so env_ exists before files_ and app_ and is destroyed
  // after them.
  SimEnv env_;
  FakeFiles files_;
  ComRef app_;
};

TEST_F(DatasetTest, FieldsListNamesAndDataTypes) {
  auto dataset = open(kSql);
  ASSERT_TRUE(dataset);
  auto fields = object_member(dataset, u"Fields");
  ASSERT_TRUE(fields);
  EXPECT_EQ(call_member(fields, u"Count").result.i, 3);
  // Each column's expected DataType, in the order the columns were declared.
  const std::pair<std::string, std::int64_t> expected[] = {{"CODE", 1}, {"AMOUNT", 37}, {"QTY", 3}};
  for (std::int32_t i = 0; i < 3; ++i) {
    auto field = object_member(fields, u"Items", {Variant::i4(i)});
    ASSERT_TRUE(field);
    EXPECT_EQ(text(call_member(field, u"FieldName")), expected[i].first);
    const auto type = call_member(field, u"DataType");
    EXPECT_EQ(type.result.vt, platform::kVtI4);
    EXPECT_EQ(type.result.i, expected[i].second);
  }
  // Items is indexed from 0, so index 3 is one past the end. It fails as a dispatch exception
  // whose description names the index.
  const auto beyond = call_member(fields, u"Items", {Variant::i4(3)});
  EXPECT_EQ(beyond.hr, platform::kDispEException);
  EXPECT_EQ(platform::utf16_to_utf8(beyond.excep.description), "List index out of bounds (3)");
}

// The field objects are taken once, before any move. Their Value must track the dataset's current
// row rather than the row they were fetched on.
TEST_F(DatasetTest, HeldFieldsFollowTheCursor) {
  auto dataset = open(kSql);
  auto fields = object_member(dataset, u"Fields");
  auto code = object_member(fields, u"Items", {Variant::i4(0)});
  auto amount = object_member(fields, u"Items", {Variant::i4(1)});

  std::vector<std::string> seen;
  ASSERT_EQ(call_member(dataset, u"First").hr, platform::kSOk);
  // The loop stops only when Eof, read as a boolean variant, turns true. Row B's null AMOUNT is
  // printed as "null" instead of being converted to text.
  while (true) {
    const auto eof = call_member(dataset, u"Eof");
    ASSERT_EQ(eof.result.vt, platform::kVtBool);
    if (eof.result.b) break;
    const auto value = call_member(amount, u"Value");
    seen.push_back(text(call_member(code, u"Value")) + "=" +
                   (value.result.vt == platform::kVtNull ? "null" : text(value)));
    ASSERT_EQ(call_member(dataset, u"Next").hr, platform::kSOk);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A=10.50", "B=null", "C=-3.00"}));

  // At the end a field reads null; First goes back to the first row.
  EXPECT_EQ(call_member(code, u"Value").result.vt, platform::kVtNull);
  // Moving past the end still succeeds rather than failing.
  EXPECT_EQ(call_member(dataset, u"Next").hr, platform::kSOk);
  call_member(dataset, u"First");
  EXPECT_EQ(text(call_member(code, u"Value")), "A");
  // RecordCount does not move the cursor: the field still reads "A" afterwards.
  EXPECT_EQ(call_member(dataset, u"RecordCount").result.i, 3);
  EXPECT_EQ(text(call_member(code, u"Value")), "A");
}

// `count` rows of one INTEGER column N holding 0, 1, 2...
FakeResult numbered_rows(std::size_t count) {
  FakeResult result;
  result.columns = {{"N", ColumnKind::kInteger, 0}};
  // Row i holds i, so the N value at the cursor tells which row the cursor is on.
  for (std::size_t i = 0; i < count; ++i) result.rows.push_back({static_cast<std::int64_t>(i)});
  return result;
}

// Opening fetches the first 64 rows, numbered 0 to 63. Sixty-three Next calls reach row 63, still
// inside that packet. The 64th call fetches rows 64 to 127, giving 128. First needs no fetch.
// RecordCount has to pull the remaining 22 rows to report 150.
TEST_F(DatasetTest, RowsAreFetchedInPacketsOfSixtyFourAsTheCursorMoves) {
  files_.company->results["SELECT N FROM MANY"] = numbered_rows(150);
  auto dataset = open("SELECT N FROM MANY");
  EXPECT_EQ(*files_.company->rows_fetched, 64u);
  for (int i = 0; i < 63; ++i) call_member(dataset, u"Next");
  EXPECT_EQ(*files_.company->rows_fetched, 64u);
  call_member(dataset, u"Next");  // onto row 64, the first of the next packet
  EXPECT_EQ(*files_.company->rows_fetched, 128u);
  call_member(dataset, u"First");
  EXPECT_EQ(*files_.company->rows_fetched, 128u);
  EXPECT_EQ(call_member(dataset, u"RecordCount").result.i, 150);
  EXPECT_EQ(*files_.company->rows_fetched, 150u);
}

// Rows that are each slow to come end a packet early: after the row asked for, a packet goes on
// for about 2 ms, not for 63 rows of 5 ms each.
TEST_F(DatasetTest, APacketOfSlowRowsEndsEarly) {
  FakeResult slow = numbered_rows(100);
  // With 5 ms per row, a full 64-row packet would take over 300 ms.
  slow.row_time = std::chrono::milliseconds(5);
  files_.company->results["SELECT N FROM SLOW"] = slow;
  auto dataset = open("SELECT N FROM SLOW");
  ASSERT_TRUE(dataset);
  // The bounds are loose to allow for timer jitter. The point is that far fewer than 64 rows
  // arrive with the first packet.
  EXPECT_GE(*files_.company->rows_fetched, 2u);
  EXPECT_LE(*files_.company->rows_fetched, 17u);
  auto n = object_member(dataset, u"FindField", {Variant::bstr(u"N")});
  // Nineteen moves from row 0 land on row 19. They cross the short packets' ends, so more fetches
  // happen along the way.
  for (int i = 1; i < 20; ++i) ASSERT_EQ(call_member(dataset, u"Next").hr, platform::kSOk);
  EXPECT_EQ(call_member(n, u"Value").result.i, 19);
}

TEST_F(DatasetTest, FetchErrorInsideAPacketWaitsForTheRowItBelongsTo) {
  FakeResult result = numbered_rows(100);
  // Row 40 lies inside the first 64-row packet. Its error must surface only when the cursor
  // reaches it, not when the packet is read at open.
  result.fail_at_row = 40;
  result.fail_text = "arithmetic exception, numeric overflow, or string truncation";
  files_.company->results["SELECT N FROM BROKEN LATER"] = result;
  auto dataset = open("SELECT N FROM BROKEN LATER");
  ASSERT_TRUE(dataset);
  auto n = object_member(dataset, u"FindField", {Variant::bstr(u"N")});
  // The rows before the failing one read as they would one by one.
  for (int i = 1; i < 40; ++i) {
    ASSERT_EQ(call_member(dataset, u"Next").hr, platform::kSOk) << i;
    ASSERT_EQ(call_member(n, u"Value").result.i, i);
  }
  // The move onto row 40 fails with the database text. Eof stays false and N still reads 39, so
  // the cursor did not move.
  const auto next = call_member(dataset, u"Next");
  EXPECT_EQ(next.hr, platform::kDispEException);
  EXPECT_EQ(platform::utf16_to_utf8(next.excep.description), result.fail_text);
  EXPECT_FALSE(call_member(dataset, u"Eof").result.b);
  EXPECT_EQ(call_member(n, u"Value").result.i, 39);
}

// A caller that keeps one outcome per field and reads Value into it row after row gets, each time,
// exactly what a fresh call gives: a text after a longer text, a null after a text, a number.
TEST_F(DatasetTest, ValueReadIntoOneOutcomeRowAfterRowMatchesFreshCalls) {
  // invoke_into writes into an outcome that already holds an earlier result. Each field's reused
  // outcome is checked against a fresh call, so no stale string, null flag or number can survive
  // from the previous row.
  auto dataset = open(kSql);
  auto fields = object_member(dataset, u"Fields");
  std::vector<ComRef> columns;
  for (std::int32_t i = 0; i < 3; ++i)
    columns.push_back(object_member(fields, u"Items", {Variant::i4(i)}));
  // The id looked up on the first field is reused for all three fields, so the fields must share
  // the same id for Value.
  const auto value_id = columns[0]->get_id_of_name(u"Value");
  ASSERT_TRUE(value_id.ok());
  std::vector<platform::InvokeOutcome> kept(3);
  // Starts the CODE outcome with a text longer than any CODE value, so a shorter value that did
  // not fully replace it would show up.
  kept[0].result = Variant::bstr(u"a longer text than any value of the column");
  int rows = 0;
  while (!call_member(dataset, u"Eof").result.b) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      columns[i]->invoke_into(value_id.value, platform::kDispatchMethodOrGet, {}, kept[i]);
      const platform::InvokeOutcome fresh = call_member(columns[i], u"Value");
      EXPECT_EQ(kept[i].hr, fresh.hr);
      EXPECT_EQ(kept[i].result.vt, fresh.result.vt) << rows << " " << i;
      EXPECT_EQ(kept[i].result.s, fresh.result.s);
      EXPECT_EQ(kept[i].result.null_bstr, fresh.result.null_bstr);
      EXPECT_EQ(kept[i].result.i, fresh.result.i);
      EXPECT_EQ(kept[i].result.r, fresh.result.r);
    }
    call_member(dataset, u"Next");
    ++rows;
  }
  // One pass for each of the three rows before Eof.
  EXPECT_EQ(rows, 3);
}

// The lower-case "qty" finds the QTY column. Its Value 1 is row A's quantity.
TEST_F(DatasetTest, FindFieldIgnoresCaseAndGivesNothingWhenAbsent) {
  auto dataset = open(kSql);
  auto found = call_member(dataset, u"FindField", {Variant::bstr(u"qty")});
  ASSERT_EQ(found.hr, platform::kSOk);
  ASSERT_EQ(found.result.vt, platform::kVtDispatch);
  ASSERT_TRUE(found.result.object);
  EXPECT_EQ(text(call_member(found.result.object, u"FieldName")), "QTY");
  EXPECT_EQ(call_member(found.result.object, u"Value").result.i, 1);

  auto fields = object_member(dataset, u"Fields");
  // FindField hands back the same object that Fields.Items gives for that column, so the two
  // references compare equal.
  EXPECT_EQ(found.result.object, object_member(fields, u"Items", {Variant::i4(2)}));

  // An unknown name is not an error. It succeeds with a dispatch variant whose object is empty.
  auto absent = call_member(dataset, u"FindField", {Variant::bstr(u"NOPE")});
  EXPECT_EQ(absent.hr, platform::kSOk);
  EXPECT_EQ(absent.result.vt, platform::kVtDispatch);
  EXPECT_FALSE(absent.result.object);
}

TEST_F(DatasetTest, EmptyResultIsAtEofWithColumns) {
  FakeResult empty;
  // A result with a column but no rows. The column's BigInt kind gives DataType 25.
  empty.columns = {{"N", ColumnKind::kBigInt, 0}};
  files_.company->results["SELECT N FROM EMPTY"] = empty;
  auto dataset = open("SELECT N FROM EMPTY");
  ASSERT_TRUE(dataset);
  call_member(dataset, u"First");
  // On an empty result the cursor is at Eof straight away. The field still exists and its Value
  // reads null.
  EXPECT_TRUE(call_member(dataset, u"Eof").result.b);
  EXPECT_EQ(call_member(dataset, u"RecordCount").result.i, 0);
  auto field = object_member(dataset, u"FindField", {Variant::bstr(u"N")});
  EXPECT_EQ(call_member(field, u"DataType").result.i, 25);
  EXPECT_EQ(call_member(field, u"Value").result.vt, platform::kVtNull);
}

TEST_F(DatasetTest, SqlErrorIsAnApplicationExceptionWithTheDatabaseText) {
  auto manager = object_member(app_, u"DBManager");
  // Clears any pending error info, so the info read afterwards is the one this NewDataSet call
  // set.
  platform::take_error_info();
  const auto outcome = call_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT * FROM NOPE")});
  EXPECT_EQ(outcome.hr, platform::kDispEException);
  EXPECT_EQ(platform::utf16_to_utf8(outcome.excep.description), files_.company->unknown_sql_error);
  // The SQL failure carries kEFail as its code, the fake company's unknown-query text as its
  // description, and the same description in the thread's error info.
  EXPECT_EQ(static_cast<platform::HResult>(outcome.excep.scode), platform::kEFail);
  const auto info = platform::take_error_info();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, outcome.excep.description);
}

TEST_F(DatasetTest, FetchErrorFailsTheMoveAndKeepsThePosition) {
  // A copy of the default three-row result that fails when row 1 is fetched.
  FakeResult result = files_.company->results[kSql];
  result.fail_at_row = 1;
  result.fail_text = "arithmetic exception, numeric overflow, or string truncation";
  files_.company->results["SELECT BROKEN"] = result;
  // The open succeeds because row 0 can be read.
  auto dataset = open("SELECT BROKEN");
  ASSERT_TRUE(dataset);
  // The move onto row 1 fails, and CODE still reads row 0's "A". RecordCount fails too, because it
  // has to fetch through the failing row.
  const auto next = call_member(dataset, u"Next");
  EXPECT_EQ(next.hr, platform::kDispEException);
  EXPECT_EQ(platform::utf16_to_utf8(next.excep.description), result.fail_text);
  auto code = object_member(dataset, u"FindField", {Variant::bstr(u"CODE")});
  EXPECT_EQ(text(call_member(code, u"Value")), "A");
  EXPECT_EQ(call_member(dataset, u"RecordCount").hr, platform::kDispEException);

  // When row 0 itself fails, NewDataSet fails, since the first row is fetched during the open.
  result.fail_at_row = 0;
  files_.company->results["SELECT BROKEN AT ONCE"] = result;
  auto manager = object_member(app_, u"DBManager");
  EXPECT_EQ(call_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT BROKEN AT ONCE")}).hr,
            platform::kDispEException);
}

// A SELECT's fields are read-only. The write fails with a fixed message and leaves the row's value
// as it was.
TEST_F(DatasetTest, ValueCannotBePutIntoAQueryResult) {
  auto dataset = open(kSql);
  auto code = object_member(dataset, u"FindField", {Variant::bstr(u"CODE")});
  const auto put = put_member(code, u"Value", Variant::bstr(u"Z"));
  EXPECT_EQ(put.hr, platform::kDispEException);
  EXPECT_EQ(platform::utf16_to_utf8(put.excep.description), "Cannot modify a read-only dataset");
  EXPECT_EQ(text(call_member(code, u"Value")), "A");
}

// No company file is opened until a query runs. Two SELECTs open default.fdb once, while the
// company still records both statements.
TEST_F(DatasetTest, CompanyIsAttachedOnFirstSelectOnly) {
  EXPECT_TRUE(files_.opened->empty());
  open(kSql);
  open(kSql);
  EXPECT_EQ(*files_.opened, (std::vector<std::string>{"default.fdb"}));
  EXPECT_EQ(files_.company->selected, (std::vector<std::string>{kSql, kSql}));
}

}  // namespace
}  // namespace tallyra::sim
