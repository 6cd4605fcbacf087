// Benchmarks run_query against a direct fetch of the same SELECT, and the report tools
// profit_and_loss, balance_sheet, aging and account_ledger against the same SELECT statements run
// directly, on a large company of the stand-in application. Both sides of each tool take turns in
// this one run, and the medians and their ratio are printed; nothing here asserts a time.
//
//   query_bench --db FILE --server PATH/tallyra-mcp [--ledger-lines 300000] [--reps 15]
//               [--max-rows 5000] [--sql TEXT] [--ledger-code CODE] [--ledger-rows 500]
//               [--skip-tools] [--json FILE] [--server-stderr FILE] [--verbose]
//
// direct:     the database is opened once; per repetition the tool's SELECT statements run one
//             after another through the stand-in's database layer (sim::Database), each reading
//             the rows the tool reads into a vector.
// round trip: one long-lived server with TALLYRA_SIM_DB naming the same file; per repetition one
//             tools/call, from writing the request to reading the whole answer line.
//
// The database file is generated once (about `ledger-lines` lines in GL_TRANS) when missing.
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "bench/query/direct_fetch.h"
#include "bench/query/option_values.h"
#include "bench/query/server_process.h"
#include "bench/query/stats.h"
#include "bench/query/thread_cpu.h"
#include "bench/query/tool_cases.h"
#include "sim/db/database.h"
#include "tallyr/dates.h"

namespace tallyra::bench {
namespace {

using json = nlohmann::ordered_json;

constexpr double kGoal = 1.25;
constexpr double kToolGoal = 1.2;

// A realistic mix of columns: integer key, text, DATE, text, text, two NUMERIC(18,2), BOOLEAN.
constexpr const char kDefaultSql[] =
    "SELECT FIRST 5000 DOCKEY, CODE, POSTDATE, REF1, DESCRIPTION, LOCALDR, LOCALCR, CANCELLED "
    "FROM GL_TRANS ORDER BY DOCKEY";

struct Options {
  std::filesystem::path db;
  std::string server;
  long ledger_lines = 300'000;
  long reps = 15;
  long max_rows = 5000;
  std::string sql = kDefaultSql;
  std::string ledger_code;  // empty: the customer with the most ledger lines
  long ledger_rows = 500;
  bool skip_tools = false;
  std::string json_path;
  std::string server_stderr = "/dev/null";
  bool verbose = false;
};

// The server's temporary LOCALAPPDATA, removed on the way out even after a failure. (The server
// itself ends when our end of its input closes with us.)
std::filesystem::path g_app_data;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "query_bench: %s\n", message.c_str());
  std::error_code ec;
  if (!g_app_data.empty()) std::filesystem::remove_all(g_app_data, ec);
  std::exit(1);
}

Options parse_options(int argc, char** argv) {
  Options options;
  OptionValues values(argc, argv, fail);
  while (values.next()) {
    const std::string_view arg = values.arg();
    auto text = [&values] { return values.text(); };
    auto number = [&values] { return values.positive_number(); };
    if (arg == "--db") {
      options.db = text();
    } else if (arg == "--server") {
      options.server = text();
    } else if (arg == "--ledger-lines") {
      options.ledger_lines = number();
    } else if (arg == "--reps") {
      options.reps = number();
    } else if (arg == "--max-rows") {
      options.max_rows = number();
    } else if (arg == "--sql") {
      options.sql = text();
    } else if (arg == "--ledger-code") {
      options.ledger_code = text();
    } else if (arg == "--ledger-rows") {
      options.ledger_rows = number();
    } else if (arg == "--skip-tools") {
      options.skip_tools = true;
    } else if (arg == "--json") {
      options.json_path = text();
    } else if (arg == "--server-stderr") {
      options.server_stderr = text();
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else {
      fail("unknown argument: " + std::string(arg));
    }
  }
  if (options.db.empty()) fail("--db is missing");
  if (options.server.empty()) fail("--server is missing");
  return options;
}

// Generates the large company under a temporary name and renames it into place, so that an
// interrupted generation never leaves a file that looks complete.
void ensure_large_company(const Options& options) {
  std::error_code ec;
  if (std::filesystem::exists(options.db, ec)) return;
  std::filesystem::create_directories(options.db.parent_path(), ec);
  std::filesystem::path partial = options.db;
  partial += ".partial";
  std::filesystem::remove(partial, ec);
  std::fprintf(stderr, "== generating %s (about %ld ledger lines, once)\n", options.db.c_str(),
               options.ledger_lines);
  const double started = now_ms();
  const Status generated =
      sim::generate_large_company(partial, static_cast<std::size_t>(options.ledger_lines));
  if (!generated) {
    std::filesystem::remove(partial, ec);
    fail("generating the large company failed: " + generated.error().text());
  }
  std::filesystem::rename(partial, options.db, ec);
  if (ec) fail("cannot rename " + partial.string() + ": " + ec.message());
  std::fprintf(stderr, "== generated in %.1f s\n", (now_ms() - started) / 1e3);
}

FetchedRows fetch_or_fail(sim::Database& database, std::string_view sql,
                          std::size_t limit = SIZE_MAX) {
  Result<FetchedRows> fetched = fetch_limited(database, sql, limit);
  if (!fetched) fail("direct SELECT failed: " + fetched.error().text());
  return std::move(*fetched);
}

// run_query with the benchmark's SELECT, as a case like the report tools.
ToolCase run_query_case(const Options& options) {
  ToolCase c;
  c.tool = "run_query";
  c.description = options.sql;
  c.arguments = {{"sql", options.sql}, {"max_rows", options.max_rows}};
  c.statements = {{options.sql, static_cast<std::uint32_t>(std::min(options.max_rows, 5000L))}};
  return c;
}

std::string request_line(long id, const ToolCase& tool) {
  json request = {{"jsonrpc", "2.0"},
                  {"id", id},
                  {"method", "tools/call"},
                  {"params", {{"name", tool.tool}, {"arguments", tool.arguments}}}};
  return request.dump() + "\n";
}

// The server, started and initialized.
ServerProcess start_server(const Options& options, const std::filesystem::path& app_data) {
  SpawnRequest request;
  request.command = {options.server};
  request.env = {{"TALLYRA_SIM_DB", std::filesystem::absolute(options.db).string()},
                 {"LOCALAPPDATA", app_data.string()}};
  request.stderr_path = options.server_stderr;
  ServerProcess server;
  if (auto error = spawn_server(request, server)) fail(*error);
  const std::string initialize =
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":"
      "\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":\"query-bench\",\"version\":"
      "\"1\"}}}\n";
  Line line;
  if (!write_all(server.in, initialize) || !read_line(server, line)) {
    fail("the server ended before answering initialize");
  }
  if (line.text.find("\"result\"") == std::string::npos) fail("initialize failed: " + line.text);
  write_all(server.in, "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n");
  return server;
}

// The tool's answer's inner result; fails unless it is a successful one.
json tool_result_of(const std::string& tool, const std::string& answer) {
  const json message = json::parse(answer, nullptr, false);
  if (message.is_discarded() || !message.contains("result")) {
    fail(tool + " did not answer with a result: " + answer.substr(0, 300));
  }
  const json& result = message["result"];
  if (result.value("isError", true)) fail(tool + " failed: " + answer.substr(0, 300));
  const json inner = json::parse(result["content"][0]["text"].get<std::string>(), nullptr, false);
  if (inner.is_discarded()) fail(tool + "'s text is not JSON");
  return inner;
}

// The warm-up answer of run_query must hold the same rows the direct side fetched.
void check_same_rows(const json& inner, const FetchedRows& direct, bool verbose) {
  const auto row_count = inner["row_count"].get<std::size_t>();
  if (row_count != direct.rows.size()) {
    fail("run_query gave " + std::to_string(row_count) + " rows, the direct fetch " +
         std::to_string(direct.rows.size()));
  }
  const json& columns = inner["columns"];
  if (columns.size() != direct.columns.size()) fail("the column counts differ");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].get<std::string>() != direct.columns[i].name) {
      fail("column " + std::to_string(i) + " differs: " + columns[i].dump());
    }
  }
  if (verbose && !inner["rows"].empty()) {
    std::printf("first row through run_query: %s\n", inner["rows"][0].dump().c_str());
  }
}

// The row lists of the report tools' warm-up answers must be as long as the direct side's first
// statement, and cut exactly where it was cut.
void check_tool_rows(const ToolCase& tool, const json& inner,
                     const std::vector<FetchedRows>& direct) {
  const char* list = tool.tool == "aging" ? "rows" : tool.tool == "account_ledger" ? "lines" : "";
  if (*list == '\0') return;  // the statements list accounts the answer spreads over sections
  const std::size_t got = inner.contains(list) ? inner[list].size() : 0;
  if (got != direct[0].rows.size()) {
    fail(tool.tool + " listed " + std::to_string(got) + " rows, the direct fetch " +
         std::to_string(direct[0].rows.size()));
  }
  if (inner.value("truncated", false) != direct[0].truncated) {
    fail(tool.tool + " and the direct fetch differ in being cut at the row limit");
  }
}

struct RoundTrip {
  double ms = 0;
  double first_byte_ms = 0;  // from writing the request to the answer's first byte
  std::size_t bytes = 0;
  std::map<std::string, double> cpu_by_thread;
};

RoundTrip round_trip(ServerProcess& server, long id, const ToolCase& tool,
                     std::size_t expected_bytes) {
  const std::string request = request_line(id, tool);
  const ThreadCpuMap before = read_thread_cpu(server.pid);
  Line line;
  const double started = now_ms();
  if (!write_all(server.in, request)) fail("the server stopped reading");
  if (!read_line(server, line)) fail("the server ended during a call");
  const double ended = now_ms();
  RoundTrip trip;
  trip.ms = ended - started;
  trip.first_byte_ms = line.first_byte_ms - started;
  trip.bytes = line.text.size();
  trip.cpu_by_thread = cpu_by_name(before, read_thread_cpu(server.pid));
  // Every answer must be the warm-up's (the ids have the same width).
  if (trip.bytes != expected_bytes || line.text.find("\"isError\":false") == std::string::npos) {
    fail("an unexpected answer of " + std::to_string(trip.bytes) +
         " bytes: " + line.text.substr(0, 300));
  }
  return trip;
}

// The tool's statements run directly, one after another, as the tool runs them: a statement
// that only follows a cut-short one runs only when that one was cut.
std::vector<FetchedRows> run_statements(sim::Database& database, const ToolCase& tool) {
  std::vector<FetchedRows> fetched;
  for (const ToolStatement& statement : tool.statements) {
    if (statement.when_truncated >= 0 &&
        !fetched[static_cast<std::size_t>(statement.when_truncated)].truncated) {
      fetched.emplace_back();
      continue;
    }
    fetched.push_back(fetch_or_fail(database, statement.sql, statement.limit));
  }
  return fetched;
}

std::size_t row_total(const std::vector<FetchedRows>& fetched) {
  std::size_t rows = 0;
  for (const FetchedRows& one : fetched) rows += one.rows.size();
  return rows;
}

struct Direct {
  double ms = 0;
  double cpu_ms = 0;
};

Direct direct_fetch(sim::Database& database, const ToolCase& tool, std::size_t expected_rows) {
  const double cpu_before = own_cpu_ms();
  const double started = now_ms();
  std::vector<FetchedRows> fetched = run_statements(database, tool);
  Direct direct{now_ms() - started, own_cpu_ms() - cpu_before};
  if (row_total(fetched) != expected_rows) fail("the direct fetch changed its row count");
  return direct;
}

std::string list(const std::vector<double>& values) {
  std::string text;
  char number[32];
  for (double value : values) {
    std::snprintf(number, sizeof number, "%s%.2f", text.empty() ? "" : " ", value);
    text += number;
  }
  return text;
}

// Every sample of one tool, both sides.
struct Measured {
  std::vector<FetchedRows> reference;  // the direct side's rows, statement by statement
  json warm_answer;                    // the inner result of the warm-up call
  double warm_ms = 0;
  std::size_t answer_bytes = 0;
  std::vector<double> direct_ms, direct_cpu, trip_ms, first_byte, server_cpu_total;
  std::map<std::string, std::vector<double>> server_cpu;
  double process_cpu_per_call = 0;
};

// One warm-up call (checked against the direct rows), then `reps` repetitions turn and turn
// about: even ones start with the direct side, odd ones with the server. Request ids all have
// six digits, so that every answer is as long as the warm-up's.
Measured measure(sim::Database& database, ServerProcess& server, const ToolCase& tool,
                 const Options& options, long& id) {
  Measured m;
  m.reference = run_statements(database, tool);
  const std::size_t direct_rows = row_total(m.reference);
  Line warm;
  const double warm_started = now_ms();
  if (!write_all(server.in, request_line(id++, tool)) || !read_line(server, warm)) {
    fail("the server ended during the warm-up call of " + tool.tool);
  }
  m.warm_ms = now_ms() - warm_started;
  m.warm_answer = tool_result_of(tool.tool, warm.text);
  m.answer_bytes = warm.text.size();

  const double process_cpu_before = process_cpu_ms(server.pid);
  for (long rep = 0; rep < options.reps; ++rep) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (rep % 2 == 0)) {
        Direct direct = direct_fetch(database, tool, direct_rows);
        m.direct_ms.push_back(direct.ms);
        m.direct_cpu.push_back(direct.cpu_ms);
      } else {
        RoundTrip trip = round_trip(server, id++, tool, m.answer_bytes);
        m.trip_ms.push_back(trip.ms);
        m.first_byte.push_back(trip.first_byte_ms);
        double total = 0;
        for (const auto& [name, ms] : trip.cpu_by_thread) {
          m.server_cpu[name].push_back(ms);
          total += ms;
        }
        m.server_cpu_total.push_back(total);
      }
    }
  }
  m.process_cpu_per_call =
      (process_cpu_ms(server.pid) - process_cpu_before) / static_cast<double>(options.reps);
  return m;
}

// The last calendar year that lies wholly before the company's latest posting.
int last_full_year(sim::Database& database) {
  const FetchedRows latest =
      fetch_or_fail(database,
                    "SELECT EXTRACT(YEAR FROM MAX(POSTDATE)), EXTRACT(MONTH FROM MAX(POSTDATE)), "
                    "EXTRACT(DAY FROM MAX(POSTDATE)) FROM GL_TRANS");
  auto number = [&](std::size_t i) -> int {
    const sim::Value& value = latest.rows.at(0).at(i);
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<int>(*whole);
    if (const auto* real = std::get_if<double>(&value)) return static_cast<int>(*real);
    fail("GL_TRANS has no postings");
  };
  const int year = number(0);
  return number(1) == 12 && number(2) == 31 ? year : year - 1;
}

// The customer with the most ledger lines: the stand-in posts sales to the customers' own codes
// (its trade debtors control account has no lines of its own), so this is the busiest ledger a
// client would ask account_ledger for.
std::string busiest_customer(sim::Database& database) {
  const FetchedRows busiest =
      fetch_or_fail(database,
                    "SELECT FIRST 1 t.CODE FROM GL_TRANS t JOIN AR_CUSTOMER c ON c.CODE = t.CODE "
                    "WHERE t.CANCELLED = FALSE GROUP BY t.CODE ORDER BY COUNT(*) DESC, t.CODE");
  if (busiest.rows.empty()) fail("no customer has ledger lines; name one with --ledger-code");
  const auto* code = std::get_if<std::string>(&busiest.rows[0][0]);
  if (code == nullptr) fail("GL_TRANS.CODE is not text");
  return *code;
}

std::string tool_statements_text(const ToolCase& tool, const std::vector<FetchedRows>& fetched) {
  std::string text;
  for (std::size_t i = 0; i < tool.statements.size(); ++i) {
    const ToolStatement& statement = tool.statements[i];
    const bool ran = statement.when_truncated < 0 ||
                     fetched[static_cast<std::size_t>(statement.when_truncated)].truncated;
    text += "      [limit " + std::to_string(statement.limit) + "] ";
    text += ran ? std::to_string(fetched[i].rows.size()) + " rows" +
                      (fetched[i].truncated ? " (cut)" : "")
                : std::string("not run");
    text += ": " + statement.sql + "\n";
  }
  return text;
}

json samples_json(const Measured& m) {
  json by_thread = json::object();
  for (const auto& [name, values] : m.server_cpu) by_thread[name] = median(values);
  return {{"directMs", m.direct_ms},
          {"directCpuMs", m.direct_cpu},
          {"roundTripMs", m.trip_ms},
          {"firstByteMs", m.first_byte},
          {"medianDirectMs", median(m.direct_ms)},
          {"medianRoundTripMs", median(m.trip_ms)},
          {"ratio", median(m.trip_ms) / median(m.direct_ms)},
          {"answerBytes", m.answer_bytes},
          {"serverCpuMsPerCall", median(m.server_cpu_total)},
          {"serverCpuMsByThread", by_thread}};
}

void print_run_query(const Options& options, const FetchedRows& lines, const ToolCase& tool,
                     const Measured& m, std::size_t server_threads) {
  const FetchedRows& reference = m.reference[0];
  const double direct_median = median(m.direct_ms);
  const double trip_median = median(m.trip_ms);
  const double ratio = trip_median / direct_median;
  const double first_byte_median = median(m.first_byte);

  std::printf(
      "run_query against a direct fetch of the same SELECT: %ld repetitions each, turn "
      "and turn about, medians\n",
      options.reps);
  std::printf(
      "  database:  %s (GL_TRANS: %s lines)\n", options.db.c_str(),
      lines.rows.empty() ? "?" : std::to_string(std::get<std::int64_t>(lines.rows[0][0])).c_str());
  std::printf("  SELECT:    %s\n", tool.description.c_str());
  std::printf("  rows:      %zu of %zu columns; answer line %zu bytes; server threads %zu\n",
              reference.rows.size(), reference.columns.size(), m.answer_bytes, server_threads);
  std::printf("  warm-up call (attaches the company): %.1f ms\n\n", m.warm_ms);
  std::printf("  direct fetch      %9.2f ms   (CPU %.2f ms)\n", direct_median,
              median(m.direct_cpu));
  std::printf(
      "  run_query         %9.2f ms   (first byte of the answer after %.2f ms, the rest "
      "of the line %.2f ms)\n",
      trip_median, first_byte_median, trip_median - first_byte_median);
  std::printf("  ratio run_query/direct: %.2fx   (goal <= %.2fx)%s\n\n", ratio, kGoal,
              ratio <= kGoal ? "" : "   ABOVE THE GOAL");
  std::printf("  server CPU per call: %.2f ms (threads summed; %.1f ms from /proc/PID/stat)\n",
              median(m.server_cpu_total), m.process_cpu_per_call);
  for (const auto& [name, values] : m.server_cpu) {
    const double ms = median(values);
    if (ms >= 0.01) std::printf("    %-16s %9.2f ms\n", name.c_str(), ms);
  }
  if (options.verbose) {
    std::printf("\n  direct ms:     %s\n", list(m.direct_ms).c_str());
    std::printf("  run_query ms:  %s\n", list(m.trip_ms).c_str());
    std::printf("  first byte ms: %s\n", list(m.first_byte).c_str());
  }
}

void print_tool(const Options& options, const ToolCase& tool, const Measured& m) {
  const double direct_median = median(m.direct_ms);
  const double trip_median = median(m.trip_ms);
  const double ratio = trip_median / direct_median;
  std::printf("  %-16s round trip %9.2f ms   direct %9.2f ms   ratio %.2fx%s\n", tool.tool.c_str(),
              trip_median, direct_median, ratio, ratio <= kToolGoal ? "" : "   ABOVE THE GOAL");
  if (!options.verbose) return;
  std::printf("      arguments %s; answer line %zu bytes; server CPU per call %.2f ms\n",
              tool.arguments.dump().c_str(), m.answer_bytes, median(m.server_cpu_total));
  std::printf("%s", tool_statements_text(tool, m.reference).c_str());
  std::printf("      direct ms:     %s\n", list(m.direct_ms).c_str());
  std::printf("      round trip ms: %s\n", list(m.trip_ms).c_str());
}

int run(const Options& options) {
  ensure_large_company(options);

  // Opening the database first also sets FIREBIRD and FIREBIRD_LOCK, which the server inherits:
  // both processes must share the engine's mode and lock folder to open one file together.
  auto opened = sim::open_database(options.db);
  if (!opened) fail("cannot open the database: " + opened.error().text());
  std::unique_ptr<sim::Database> database = std::move(*opened);

  const FetchedRows lines = fetch_or_fail(*database, "SELECT COUNT(*) FROM GL_TRANS");
  const ToolCase query = run_query_case(options);
  std::vector<ToolCase> tools;
  if (!options.skip_tools) {
    ToolCaseInputs inputs;
    inputs.last_full_year = last_full_year(*database);
    inputs.today = today_text();
    inputs.ledger_code =
        options.ledger_code.empty() ? busiest_customer(*database) : options.ledger_code;
    inputs.ledger_rows = static_cast<std::uint32_t>(options.ledger_rows);
    tools = tool_cases(inputs);
  }

  char app_data_template[] = "/tmp/query-bench-XXXXXX";
  if (mkdtemp(app_data_template) == nullptr) fail("mkdtemp failed");
  const std::filesystem::path app_data = app_data_template;
  g_app_data = app_data;
  ServerProcess server = start_server(options, app_data);

  // The first call (run_query's warm-up) also attaches the company inside the server.
  long id = 100'000;
  const Measured query_measured = measure(*database, server, query, options, id);
  if (query_measured.reference[0].rows.size() < 5000) {
    std::fprintf(stderr, "query_bench: note: the SELECT returns only %zu rows\n",
                 query_measured.reference[0].rows.size());
  }
  check_same_rows(query_measured.warm_answer, query_measured.reference[0], options.verbose);
  std::vector<Measured> tool_measured;
  for (const ToolCase& tool : tools) {
    tool_measured.push_back(measure(*database, server, tool, options, id));
    check_tool_rows(tool, tool_measured.back().warm_answer, tool_measured.back().reference);
  }
  const std::size_t server_threads = read_thread_cpu(server.pid).size();
  finish(server);
  std::error_code ec;
  std::filesystem::remove_all(app_data, ec);

  print_run_query(options, lines, query, query_measured, server_threads);
  if (!tools.empty()) {
    std::printf(
        "\nreport tools against their own SELECT statements run directly: %ld repetitions "
        "each, turn and turn about, medians (goal <= %.2fx)\n",
        options.reps, kToolGoal);
    for (std::size_t i = 0; i < tools.size(); ++i) {
      std::printf("  %-16s %s\n", "", tools[i].description.c_str());
      print_tool(options, tools[i], tool_measured[i]);
    }
  }

  if (!options.json_path.empty()) {
    json report = {{"sql", options.sql},
                   {"reps", options.reps},
                   {"rows", query_measured.reference[0].rows.size()},
                   {"goal", kGoal},
                   {"runQuery", samples_json(query_measured)},
                   {"toolGoal", kToolGoal},
                   {"tools", json::array()}};
    for (std::size_t i = 0; i < tools.size(); ++i) {
      json one = {{"tool", tools[i].tool}, {"arguments", tools[i].arguments}};
      json statements = json::array();
      for (const ToolStatement& statement : tools[i].statements) {
        statements.push_back({{"sql", statement.sql},
                              {"limit", statement.limit},
                              {"whenTruncated", statement.when_truncated}});
      }
      one["statements"] = statements;
      one.update(samples_json(tool_measured[i]));
      report["tools"].push_back(one);
    }
    std::ofstream out(options.json_path);
    out << report.dump(2) << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace tallyra::bench

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  // The direct side frees its rows at the end of each repetition. By default glibc then hands the
  // top of this thread's heap back to the system, and the next repetition takes a page fault for
  // every page it gets back: hundreds per fetch, at a price that changes with the machine's load
  // (from +0.5 ms to +5 ms a fetch seen on one machine). The server's worker thread allocates from
  // a heap of its own that keeps its pages, so keeping them here too leaves the engine's own work
  // as the floor.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return tallyra::bench::run(tallyra::bench::parse_options(argc, argv));
}
