// One side of the instruction count of run_query's COM work against the direct fetch, for
// bench/run-query-instructions, which runs this program under callgrind and counts only the
// instructions inside the side's measured function.
//
//   query_instructions --db FILE --side direct|run_query [--reps 5] [--sql TEXT]
//
// direct:    sim::Database::select, every row read into a vector (the query benchmark's floor).
// run_query: the work of run_query's COM job in this process, on the stand-in application: the
//            catalogue check of the statement's names, then the SELECT read through
//            DBManager.NewDataSet, field by field, into the answer text.
// Each side runs once unmeasured (the company is attached, the statement prepared once), then
// `reps` times in its measured function. Instruction counts do not depend on what else the
// machine is doing, where times on a shared virtual machine do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bench/query/direct_fetch.h"
#include "bench/query/option_values.h"
#include "guard/routine_check.h"
#include "guard/sql_guard.h"
#include "platform/com.h"
#include "platform/env.h"
#include "sim/app/register.h"
#include "sim/db/database.h"
#include "tallyr/select.h"

namespace {

using namespace tallyra;

constexpr char kDefaultSql[] =
    "SELECT FIRST 5000 DOCKEY, CODE, POSTDATE, REF1, DESCRIPTION, LOCALDR, LOCALCR, CANCELLED "
    "FROM GL_TRANS ORDER BY DOCKEY";
constexpr std::uint32_t kMaxRows = 5000;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "query_instructions: %s\n", why.c_str());
  std::exit(1);
}

std::size_t direct_fetch(sim::Database& database, const char* sql) {
  Result<bench::FetchedRows> rows = bench::fetch_limited(database, sql, kMaxRows);
  if (!rows) fail(rows.error().text());
  return rows->rows.size();
}

// What run_query's COM job does with a statement that passed the guard.
std::size_t run_query_work(platform::ComObject& app, const char* sql,
                           const std::optional<std::string>& routine_check) {
  if (routine_check) {
    Result<QueryResult> routines = execute_select(app, *routine_check, 1);
    if (!routines) fail(routines.error().text());
  }
  std::string answer;
  Result<SelectText> written = execute_select_text(app, sql, kMaxRows, answer, true);
  if (!written) fail(written.error().text());
  return written->row_count;
}

}  // namespace

// The measured runs go through these, which the script names to callgrind: it counts what runs
// inside them, and not the unmeasured first run, which calls the work directly.
extern "C" __attribute__((noinline)) std::size_t tallyra_measured_direct(sim::Database* database,
                                                                         const char* sql) {
  return direct_fetch(*database, sql);
}

extern "C" __attribute__((noinline)) std::size_t tallyra_measured_run_query(
    platform::ComObject* app, const char* sql, const std::optional<std::string>* routine_check) {
  return run_query_work(*app, sql, *routine_check);
}

int main(int argc, char** argv) {
  std::string db;
  std::string side;
  std::string sql = kDefaultSql;
  long reps = 5;
  bench::OptionValues options(argc, argv, [](const std::string& message) { fail(message); });
  while (options.next()) {
    const std::string_view arg = options.arg();
    if (arg == "--db") {
      db = options.text();
    } else if (arg == "--side") {
      side = options.text();
    } else if (arg == "--sql") {
      sql = options.text();
    } else if (arg == "--reps") {
      reps = options.positive_number();
    } else {
      fail("unknown option " + std::string(arg));
    }
  }
  if (db.empty() || (side != "direct" && side != "run_query")) {
    fail("usage: query_instructions --db FILE --side direct|run_query [--reps N] [--sql TEXT]");
  }

  std::size_t rows = 0;
  if (side == "direct") {
    auto opened = sim::open_database(db);
    if (!opened) fail("cannot open the database: " + opened.error().text());
    rows = direct_fetch(**opened, sql.c_str());
    for (long rep = 0; rep < reps; ++rep)
      rows = tallyra_measured_direct(opened->get(), sql.c_str());
  } else {
    guard::GuardVerdict verdict = guard::guard_read_only_sql(sql);
    if (verdict.refusal) fail("the guard refuses the statement: " + *verdict.refusal);
    const std::optional<std::string> routine_check = guard::routine_check_sql(verdict.checked);
    const std::filesystem::path app_data =
        std::filesystem::temp_directory_path() / "tallyra-query-instructions";
    std::filesystem::create_directories(app_data);
    platform::env_set("TALLYRA_SIM_DB", std::filesystem::absolute(db).string());
    platform::env_set("LOCALAPPDATA", app_data.string());
    sim::register_standin_application();
    platform::HResultOr<platform::ComRef> created = platform::create_instance(sim::kStandinProgId);
    if (!created.ok() || !created.value) fail("cannot create the stand-in application");
    const char* statement = verdict.checked.statement.c_str();
    rows = run_query_work(*created.value, statement, routine_check);
    for (long rep = 0; rep < reps; ++rep) {
      rows = tallyra_measured_run_query(created.value.get(), statement, &routine_check);
    }
    std::error_code ec;
    std::filesystem::remove_all(app_data, ec);
  }
  std::printf("%s: %zu rows, %ld measured runs after one unmeasured\n", side.c_str(), rows, reps);
  return 0;
}
