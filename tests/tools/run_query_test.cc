// run_query on a test company that holds stored procedures and a function which read the
// credential table, advance a sequence and set a context variable: none of them may run, wherever
// the statement names them; failures of the catalogue check are answered as the failures they are.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <string>
#include <variant>
#include <vector>

#include "guard/sql_guard.h"
#include "mcp/response.h"
#include "mcp/rpc_errors.h"
#include "server/dispatch.h"
#include "server/tool_result.h"
#include "sim/db/database.h"
#include "tallyr/select.h"
#include "tool_fixture.h"

namespace tallyra::tools_test {
namespace {

const char kSide[] =
    "Sequences and stored procedures can change data, so they are not allowed in read-only "
    "queries.";
const char kTooComplex[] =
    "The SQL is too complex: its expressions, brackets or subqueries nest more than 500 levels "
    "deep (a chain of operators such as 1+1+1 counts one level per operator). Simplify the query "
    "or split it into several.";
const char kTooLong[] = "The SQL is too long: at most 1048576 bytes (1 MiB) are allowed.";

class RunQueryTest : public ToolTest {
 protected:
  static void SetUpTestSuite() {
    ToolTest::SetUpTestSuite();
    static const bool created = [] {
      const auto file = sim::demo_database_path();
      const Status ensured = sim::ensure_demo_company(file);
      EXPECT_TRUE(ensured.ok()) << ensured.error().text();
      auto db = open_company();
      // Each statement runs in a transaction of its own, so that the next one sees it.
      for (const char* ddl : {
               "CREATE SEQUENCE PROBE_SEQ",
               "CREATE PROCEDURE PEEK RETURNS (P VARCHAR(200)) AS BEGIN "
               "FOR SELECT CODE || ':' || PASSWORD FROM SY_USER INTO :P DO SUSPEND; END",
               "CREATE PROCEDURE BUMP_SEQ RETURNS (N BIGINT) AS BEGIN "
               "N = GEN_ID(PROBE_SEQ, 1); SUSPEND; END",
               "CREATE PROCEDURE MARK_SESSION RETURNS (M INTEGER) AS BEGIN "
               "M = RDB$SET_CONTEXT('USER_SESSION', 'MARKED', '1'); SUSPEND; END",
               "CREATE FUNCTION BUMP_FN RETURNS BIGINT AS BEGIN RETURN GEN_ID(PROBE_SEQ, 1); END",
               "CREATE TABLE PRICE_NOTES (\"Last update\" DATE, \"Price set\" VARCHAR(10))",
               "INSERT INTO PRICE_NOTES VALUES (DATE '2024-03-01', 'retail')",
               "CREATE TABLE NOTE_HEAD (DOCNO VARCHAR(10), DESCRIPTION VARCHAR(40))",
               "CREATE TABLE NOTE_LINE (DOCNO VARCHAR(10), DESCRIPTION VARCHAR(40))",
               "INSERT INTO NOTE_HEAD VALUES ('N-1', 'Repairs')",
               "INSERT INTO NOTE_LINE VALUES ('N-1', 'Labour')",
               "INSERT INTO NOTE_LINE VALUES ('N-1', 'Hinges')",
           }) {
        const Status executed = db->execute({ddl});
        EXPECT_TRUE(executed.ok()) << ddl << ": " << executed.error().text();
      }
      return true;
    }();
    (void)created;
  }

  // The rows of `sql` run directly on the test company, past the guard; each row's first value.
  static std::vector<sim::Value> direct(const std::string& sql) {
    auto db = open_company();
    auto opened = db->select(sql);
    std::vector<sim::Value> out;
    if (!opened.ok()) {
      ADD_FAILURE() << opened.error().text();
      return out;
    }
    auto& cursor = *opened;
    std::vector<sim::Value> row;
    for (;;) {
      auto fetched = cursor->next(row);
      if (!fetched.ok()) ADD_FAILURE() << fetched.error().text();
      if (!fetched.ok() || !*fetched) break;
      out.push_back(row.at(0));
    }
    return out;
  }
};

// The fixture is a real hazard: past the guard, the bracketed join runs PEEK and shows the
// credentials.
TEST_F(RunQueryTest, FixtureProcedureReadsCredentialsWhenRunDirectly) {
  const auto rows = direct("SELECT P FROM (PEEK LEFT JOIN RDB$DATABASE ON 1=1)");
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(std::get<std::string>(rows[0]).find(':'), std::string::npos);
}

TEST_F(RunQueryTest, ProceduresAndFunctionsAreRefusedWhereverTheyStand) {
  const std::vector<std::string> statements = {
      // bracketed, natural, left and cross joins
      "SELECT P FROM (PEEK LEFT JOIN RDB$DATABASE ON 1=1)",
      "SELECT * FROM (RDB$DATABASE CROSS JOIN BUMP_SEQ)",
      "SELECT * FROM (RDB$DATABASE D JOIN (BUMP_SEQ B LEFT JOIN PEEK ON 1=1) ON 1=1)",
      "SELECT M FROM RDB$DATABASE NATURAL JOIN MARK_SESSION",
      "SELECT N FROM RDB$DATABASE LEFT JOIN BUMP_SEQ ON 1=1",
      "SELECT N FROM RDB$DATABASE CROSS JOIN BUMP_SEQ",
      "select n from rdb$database, bump_seq",
      "SELECT * FROM \"PEEK\"",
      // CTEs, EXISTS and scalar subqueries
      "WITH C AS (SELECT N FROM BUMP_SEQ) SELECT N FROM C",
      "WITH C AS (SELECT 1 AS X FROM RDB$DATABASE) SELECT X FROM C JOIN (MARK_SESSION) ON 1=1",
      "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM (MARK_SESSION CROSS JOIN "
      "RDB$DATABASE))",
      "SELECT (SELECT FIRST 1 P FROM PEEK) FROM RDB$DATABASE",
      "SELECT 1 FROM RDB$DATABASE WHERE 1 IN (SELECT N FROM (BUMP_SEQ))",
      // a stored function in an expression, and routine names in other positions
      "SELECT BUMP_FN() FROM RDB$DATABASE",
      "SELECT 1 AS BUMP_SEQ FROM RDB$DATABASE",
  };
  for (const std::string& sql : statements) {
    EXPECT_EQ(error_text("run_query", Json{{"sql", sql}}), kSide) << sql;
  }
  // Nothing ran: the sequence never moved.
  EXPECT_EQ(direct("SELECT GEN_ID(PROBE_SEQ, 0) FROM RDB$DATABASE"),
            std::vector<sim::Value>{sim::Value{std::int64_t{0}}});
}

TEST_F(RunQueryTest, NamesThatOnlyLookLikeKeywordsAreOrdinaryReads) {
  const Json notes =
      value("run_query", Json{{"sql", "SELECT \"Last update\", \"Price set\" FROM PRICE_NOTES"}});
  EXPECT_EQ(notes["rows"].dump(), R"([{"Last update":"2024-03-01","Price set":"retail"}])");
  const Json cast = value(
      "run_query",
      Json{{"sql", "SELECT CAST('abc' AS VARCHAR(5) CHARACTER SET UTF8) AS C FROM RDB$DATABASE"}});
  EXPECT_EQ(cast["rows"].dump(), R"([{"C":"abc"}])");
}

// A failing catalogue check is the COM error it is: answered with its text and logged with its
// code (then as the failed call), not taken for a routine. The statement itself runs on the next
// call.
TEST_F(RunQueryTest, CatalogueCheckFailureIsAnsweredAsTheComError) {
  const struct {
    const char* rule;
    const char* text;
    const char* log_line;
  } cases[] = {
      {"NewDataSet=0x80070005:once", "Access is denied.",
       " ERROR Tallyra error 0x80070005: Access is denied."},
      {"NewDataSet=0x80020009:once", "Injected failure",
       " ERROR Tallyra error 0x80004005: Injected failure"},  // the error object's code
  };
  for (const auto& c : cases) {
    fail_members(c.rule);
    const std::string before = log_text();
    EXPECT_EQ(error_text("run_query", Json{{"sql", "SELECT CODE FROM AR_CUSTOMER"}}), c.text);
    const std::string logged = log_text().substr(before.size());
    const std::size_t second = logged.find('\n') + 1;
    ASSERT_GE(second, 20u) << c.rule;
    ASSERT_GE(logged.size(), second + 19) << c.rule;
    EXPECT_EQ(logged.substr(19, second - 19), std::string(c.log_line) + "\n") << c.rule;
    EXPECT_EQ(logged.substr(second + 19),
              std::string(" ERROR tool run_query failed: ") + c.text + "\n")
        << c.rule;
    EXPECT_EQ(value("run_query",
                    Json{{"sql", "SELECT CODE FROM AR_CUSTOMER"}, {"max_rows", 1}})["row_count"],
              1);
  }
  fail_members("");
}

// The inputs that overflowed the COM thread's stack inside the engine are refused; what the
// bounds let through runs.
TEST_F(RunQueryTest, TooComplexOrTooLongSqlIsRefusedAndTheBoundRuns) {
  std::string chain = "SELECT 1";
  for (int i = 1; i < 30000; ++i) chain += "+1";
  chain += " FROM RDB$DATABASE";
  EXPECT_EQ(error_text("run_query", Json{{"sql", chain}}), kTooComplex);

  std::string nested = "SELECT ";
  for (int i = 0; i < 5000; ++i) nested += "(SELECT ";
  nested += "1";
  for (int i = 0; i < 5000; ++i) nested += " FROM RDB$DATABASE)";
  nested += " FROM RDB$DATABASE";
  EXPECT_EQ(error_text("run_query", Json{{"sql", nested}}), kTooComplex);

  std::string too_long = "SELECT '" + std::string(guard::kMaxSqlBytes, 'x') + "' FROM RDB$DATABASE";
  EXPECT_EQ(error_text("run_query", Json{{"sql", too_long}}), kTooLong);

  std::string at_bound = "SELECT 1";
  for (std::size_t i = 0; i < guard::kMaxExpressionDepth; ++i) at_bound += "+1";
  at_bound += " AS N FROM RDB$DATABASE";
  EXPECT_EQ(value("run_query", Json{{"sql", at_bound}})["rows"].dump(),
            "[{\"N\":" + std::to_string(guard::kMaxExpressionDepth + 1) + "}]");
}

// Columns that share a name all keep their values: later ones are numbered in SELECT-list order,
// in `columns` and in the rows alike, and the answer says so.
TEST_F(RunQueryTest, ColumnsThatShareANameAreNumberedAndKeepTheirValues) {
  const char kNote[] = "Columns that share a name were numbered so that none is lost: ";
  const struct {
    const char* sql;
    std::string answer;
  } cases[] = {
      {"SELECT 1 AS A, 2 AS A FROM RDB$DATABASE",
       R"({"columns":["A","A_2"],"rows":[{"A":1,"A_2":2}],"row_count":1,"truncated":false,)"
       R"("note":")" +
           std::string(kNote) + R"(A_2."})"},
      {"SELECT H.DOCNO, H.DESCRIPTION, L.DESCRIPTION, L.DOCNO FROM NOTE_HEAD H "
       "JOIN NOTE_LINE L ON L.DOCNO = H.DOCNO ORDER BY L.DESCRIPTION",
       R"({"columns":["DOCNO","DESCRIPTION","DESCRIPTION_2","DOCNO_2"],"rows":[)"
       R"({"DOCNO":"N-1","DESCRIPTION":"Repairs","DESCRIPTION_2":"Hinges","DOCNO_2":"N-1"},)"
       R"({"DOCNO":"N-1","DESCRIPTION":"Repairs","DESCRIPTION_2":"Labour","DOCNO_2":"N-1"}],)"
       R"("row_count":2,"truncated":false,"note":")" +
           std::string(kNote) + R"(DESCRIPTION_2, DOCNO_2."})"},
      // A number is skipped when another column already has that name.
      {"SELECT 1 AS A, 2 AS A, 3 AS A_2, 4 AS A FROM RDB$DATABASE",
       R"({"columns":["A","A_3","A_2","A_4"],"rows":[{"A":1,"A_3":2,"A_2":3,"A_4":4}],)"
       R"("row_count":1,"truncated":false,"note":")" +
           std::string(kNote) + R"(A_3, A_4."})"},
      // Names differ by letter case: nothing to number, no note.
      {"SELECT 1 AS \"a\", 2 AS A FROM RDB$DATABASE",
       R"({"columns":["a","A"],"rows":[{"a":1,"A":2}],"row_count":1,"truncated":false})"},
      // No row: the columns are numbered all the same.
      {"SELECT 1 AS A, 2 AS A FROM RDB$DATABASE WHERE 1 = 0",
       R"({"columns":["A","A_2"],"rows":[],"row_count":0,"truncated":false,"note":")" +
           std::string(kNote) + R"(A_2."})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_in(tools(), "run_query", Json{{"sql", c.sql}}, false), c.answer) << c.sql;
  }
}

// The issue's join of invoices and their lines: three columns listed, three values in each row,
// the line's description beside the invoice's.
TEST_F(RunQueryTest, InvoiceAndLineDescriptionsBothArrive) {
  const std::string from =
      " FROM SL_IV H JOIN SL_IVDTL D ON D.DOCKEY = H.DOCKEY ORDER BY H.DOCNO, D.DTLKEY";
  const Json got = value("run_query", Json{{"sql",
                                            "SELECT FIRST 3 H.DOCNO, H.DESCRIPTION, "
                                            "D.DESCRIPTION" +
                                                from}});
  EXPECT_EQ(got["columns"].dump(), R"(["DOCNO","DESCRIPTION","DESCRIPTION_2"])");
  const auto docnos = direct("SELECT FIRST 3 H.DOCNO" + from);
  const auto heads = direct("SELECT FIRST 3 H.DESCRIPTION" + from);
  const auto lines = direct("SELECT FIRST 3 D.DESCRIPTION" + from);
  ASSERT_EQ(got["rows"].size(), docnos.size());
  ASSERT_FALSE(docnos.empty());
  for (std::size_t i = 0; i < docnos.size(); ++i) {
    const Json& row = got["rows"][i];
    ASSERT_EQ(row.size(), 3u) << row.dump();
    EXPECT_EQ(row["DOCNO"], std::get<std::string>(docnos[i]));
    EXPECT_EQ(row["DESCRIPTION"], std::get<std::string>(heads[i]));
    EXPECT_EQ(row["DESCRIPTION_2"], std::get<std::string>(lines[i]));
  }
}

// The general result path of a SELECT: its rows as JSON values, the whole dumped into the text.
asio::awaitable<mcp::Outcome> general_result(const McpServer& server, std::string sql,
                                             std::uint64_t limit) {
  Result<QueryResult> result = co_await run_select(server.com_worker(), std::move(sql), limit);
  if (!result.ok()) co_return mcp::internal_error();
  co_return json_result(query_result_to_json(std::move(result).value()));
}

// run_query writes its rows straight into the answer; the response line is byte for byte the one
// that the general result path (rows as JSON values, dumped, then carried as text) gives.
TEST_F(RunQueryTest, TheAnswerIsTheSameBytesAsTheGeneralResultPath) {
  const struct {
    const char* sql;
    std::uint64_t limit;
  } cases[] = {
      {"SELECT * FROM GL_TRANS ORDER BY 1", 300},
      {"SELECT * FROM SL_IV ORDER BY 1", 50},
      {"SELECT * FROM SL_IVDTL ORDER BY 1", 50},
      {"SELECT * FROM AR_CUSTOMER ORDER BY 1", 50},
      {"SELECT * FROM ST_ITEM ORDER BY 1", 50},
      {"SELECT * FROM GL_ACC ORDER BY 1", 5000},
      {"SELECT 'say \"hi\"' || ASCII_CHAR(10) || 'back\\slash' || ASCII_CHAR(1) AS T, "
       "'Stra\xC3\x9F"
       "e \xF0\x9F\x98\x80' AS U, CAST(NULL AS INTEGER) AS N, 1.5e0 AS F, "
       "0.1e0 AS G, -12345678901234 AS I, TRUE AS B, DATE '2026-12-31' AS D, "
       "CAST(12.34 AS NUMERIC(18,2)) AS M, 1 AS T FROM RDB$DATABASE",
       10},
      {"SELECT 1 AS A FROM RDB$DATABASE WHERE 1 = 0", 10},
      {"SELECT CODE FROM AR_CUSTOMER ORDER BY CODE", 1},  // cut at the limit
  };
  for (const auto& c : cases) {
    Json params = Json::object();
    params["name"] = "run_query";
    params["arguments"] = Json{{"sql", c.sql}, {"max_rows", c.limit}};
    const mcp::Outcome tool =
        asio::co_spawn(pool(), handle_tool_call(server(), tools(), params), asio::use_future).get();
    const mcp::Outcome expected =
        asio::co_spawn(pool(), general_result(server(), c.sql, c.limit), asio::use_future).get();
    ASSERT_TRUE(std::holds_alternative<Json>(expected)) << c.sql;
    EXPECT_EQ(mcp::encode_response(Json(42), tool), mcp::encode_response(Json(42), expected))
        << c.sql;
  }
}

}  // namespace
}  // namespace tallyra::tools_test
