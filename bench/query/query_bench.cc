// Benchmarks run_query against a direct fetch of the same SELECT, on a large company of the
// stand-in application. Both sides run in this one process's turn, alternating, and the medians
// and their ratio are printed; nothing here asserts a time.
//
//   query_bench --db FILE --server PATH/tallyra-mcp [--ledger-lines 300000] [--reps 15]
//               [--max-rows 5000] [--sql TEXT] [--json FILE] [--server-stderr FILE] [--verbose]
//
// direct:     the database is opened once; per repetition the SELECT runs and every row is
//             fetched into a vector through the stand-in's database layer (sim::Database).
// round trip: one long-lived server with TALLYRA_SIM_DB naming the same file; per repetition one
//             tools/call of run_query, from writing the request to reading the whole answer line.
//
// The database file is generated once (about `ledger-lines` lines in GL_TRANS) when missing.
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
#include "bench/query/server_process.h"
#include "bench/query/stats.h"
#include "bench/query/thread_cpu.h"
#include "sim/db/database.h"

namespace tallyra::bench {
namespace {

using json = nlohmann::ordered_json;

constexpr double kGoal = 1.25;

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
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto text = [&]() -> std::string {
      if (i + 1 >= argc) fail(std::string(arg) + " wants a value");
      return argv[++i];
    };
    auto number = [&]() {
      const std::string value = text();
      char* end = nullptr;
      const long result = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || result < 1) fail(std::string(arg) + " wants a positive whole number");
      return result;
    };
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
  if (auto error =
          sim::generate_large_company(partial, static_cast<std::size_t>(options.ledger_lines))) {
    std::filesystem::remove(partial, ec);
    fail("generating the large company failed: " + *error);
  }
  std::filesystem::rename(partial, options.db, ec);
  if (ec) fail("cannot rename " + partial.string() + ": " + ec.message());
  std::fprintf(stderr, "== generated in %.1f s\n", (now_ms() - started) / 1e3);
}

FetchedRows fetch_or_fail(sim::Database& database, std::string_view sql) {
  auto fetched = fetch_all(database, sql);
  if (auto* error = std::get_if<std::string>(&fetched)) fail("direct SELECT failed: " + *error);
  return std::move(std::get<FetchedRows>(fetched));
}

std::string request_line(long id, const Options& options) {
  json request = {{"jsonrpc", "2.0"},
                  {"id", id},
                  {"method", "tools/call"},
                  {"params",
                   {{"name", "run_query"},
                    {"arguments", {{"sql", options.sql}, {"max_rows", options.max_rows}}}}}};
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

// The run_query answer's inner result; fails unless it is a successful one.
json query_result_of(const std::string& answer) {
  const json message = json::parse(answer, nullptr, false);
  if (message.is_discarded() || !message.contains("result")) {
    fail("run_query did not answer with a result: " + answer.substr(0, 300));
  }
  const json& result = message["result"];
  if (result.value("isError", true)) fail("run_query failed: " + answer.substr(0, 300));
  const json inner = json::parse(result["content"][0]["text"].get<std::string>(), nullptr, false);
  if (inner.is_discarded()) fail("run_query's text is not JSON");
  return inner;
}

// The warm-up answer must hold the same rows the direct side fetched.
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

struct RoundTrip {
  double ms = 0;
  double first_byte_ms = 0;  // from writing the request to the answer's first byte
  std::size_t bytes = 0;
  std::map<std::string, double> cpu_by_thread;
};

RoundTrip round_trip(ServerProcess& server, long id, const Options& options,
                     std::size_t expected_bytes) {
  const std::string request = request_line(id, options);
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

struct Direct {
  double ms = 0;
  double cpu_ms = 0;
};

Direct direct_fetch(sim::Database& database, const Options& options, std::size_t expected_rows) {
  const double cpu_before = own_cpu_ms();
  const double started = now_ms();
  FetchedRows fetched = fetch_or_fail(database, options.sql);
  Direct direct{now_ms() - started, own_cpu_ms() - cpu_before};
  if (fetched.rows.size() != expected_rows) fail("the direct fetch changed its row count");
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

int run(const Options& options) {
  ensure_large_company(options);

  // Opening the database first also sets FIREBIRD and FIREBIRD_LOCK, which the server inherits:
  // both processes must share the engine's mode and lock folder to open one file together.
  auto opened = sim::open_database(options.db);
  if (auto* error = std::get_if<std::string>(&opened)) fail("cannot open the database: " + *error);
  std::unique_ptr<sim::Database> database =
      std::move(std::get<std::unique_ptr<sim::Database>>(opened));

  const FetchedRows lines = fetch_or_fail(*database, "SELECT COUNT(*) FROM GL_TRANS");
  const FetchedRows reference = fetch_or_fail(*database, options.sql);
  if (reference.rows.size() < 5000) {
    std::fprintf(stderr, "query_bench: note: the SELECT returns only %zu rows\n",
                 reference.rows.size());
  }

  char app_data_template[] = "/tmp/query-bench-XXXXXX";
  if (mkdtemp(app_data_template) == nullptr) fail("mkdtemp failed");
  const std::filesystem::path app_data = app_data_template;
  g_app_data = app_data;
  ServerProcess server = start_server(options, app_data);

  // Warm-up: the first call attaches the company inside the server. The ids all have six digits,
  // so that every answer is as long as the warm-up's.
  long id = 100'000;
  Line warm;
  const double warm_started = now_ms();
  if (!write_all(server.in, request_line(id++, options)) || !read_line(server, warm)) {
    fail("the server ended during the warm-up call");
  }
  const double warm_ms = now_ms() - warm_started;
  check_same_rows(query_result_of(warm.text), reference, options.verbose);
  const std::size_t answer_bytes = warm.text.size();
  fetch_or_fail(*database, options.sql);  // the direct side's warm-up

  std::vector<double> direct_ms, direct_cpu, trip_ms, first_byte, server_cpu_total;
  std::map<std::string, std::vector<double>> server_cpu;
  const double process_cpu_before = process_cpu_ms(server.pid);
  for (long rep = 0; rep < options.reps; ++rep) {
    // Turn and turn about: even repetitions start with the direct side, odd ones with the server.
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (rep % 2 == 0)) {
        Direct direct = direct_fetch(*database, options, reference.rows.size());
        direct_ms.push_back(direct.ms);
        direct_cpu.push_back(direct.cpu_ms);
      } else {
        RoundTrip trip = round_trip(server, id++, options, answer_bytes);
        trip_ms.push_back(trip.ms);
        first_byte.push_back(trip.first_byte_ms);
        double total = 0;
        for (const auto& [name, ms] : trip.cpu_by_thread) {
          server_cpu[name].push_back(ms);
          total += ms;
        }
        server_cpu_total.push_back(total);
      }
    }
  }
  const double process_cpu_per_call =
      (process_cpu_ms(server.pid) - process_cpu_before) / static_cast<double>(options.reps);
  const std::size_t server_threads = read_thread_cpu(server.pid).size();
  finish(server);
  std::error_code ec;
  std::filesystem::remove_all(app_data, ec);

  const double direct_median = median(direct_ms);
  const double trip_median = median(trip_ms);
  const double ratio = trip_median / direct_median;
  const double first_byte_median = median(first_byte);

  std::printf(
      "run_query against a direct fetch of the same SELECT: %ld repetitions each, turn "
      "and turn about, medians\n",
      options.reps);
  std::printf(
      "  database:  %s (GL_TRANS: %s lines)\n", options.db.c_str(),
      lines.rows.empty() ? "?" : std::to_string(std::get<std::int64_t>(lines.rows[0][0])).c_str());
  std::printf("  SELECT:    %s\n", options.sql.c_str());
  std::printf("  rows:      %zu of %zu columns; answer line %zu bytes; server threads %zu\n",
              reference.rows.size(), reference.columns.size(), answer_bytes, server_threads);
  std::printf("  warm-up call (attaches the company): %.1f ms\n\n", warm_ms);
  std::printf("  direct fetch      %9.2f ms   (CPU %.2f ms)\n", direct_median, median(direct_cpu));
  std::printf(
      "  run_query         %9.2f ms   (first byte of the answer after %.2f ms, the rest "
      "of the line %.2f ms)\n",
      trip_median, first_byte_median, trip_median - first_byte_median);
  std::printf("  ratio run_query/direct: %.2fx   (goal <= %.2fx)%s\n\n", ratio, kGoal,
              ratio <= kGoal ? "" : "   ABOVE THE GOAL");
  std::printf("  server CPU per call: %.2f ms (threads summed; %.1f ms from /proc/PID/stat)\n",
              median(server_cpu_total), process_cpu_per_call);
  for (const auto& [name, values] : server_cpu) {
    const double ms = median(values);
    if (ms >= 0.01) std::printf("    %-16s %9.2f ms\n", name.c_str(), ms);
  }
  if (options.verbose) {
    std::printf("\n  direct ms:     %s\n", list(direct_ms).c_str());
    std::printf("  run_query ms:  %s\n", list(trip_ms).c_str());
    std::printf("  first byte ms: %s\n", list(first_byte).c_str());
  }

  if (!options.json_path.empty()) {
    json by_thread = json::object();
    for (const auto& [name, values] : server_cpu) by_thread[name] = median(values);
    json report = {{"sql", options.sql},
                   {"reps", options.reps},
                   {"rows", reference.rows.size()},
                   {"answerBytes", answer_bytes},
                   {"directMs", direct_ms},
                   {"directCpuMs", direct_cpu},
                   {"runQueryMs", trip_ms},
                   {"firstByteMs", first_byte},
                   {"medianDirectMs", direct_median},
                   {"medianRunQueryMs", trip_median},
                   {"ratio", ratio},
                   {"goal", kGoal},
                   {"serverCpuMsPerCall", median(server_cpu_total)},
                   {"serverCpuMsByThread", by_thread}};
    std::ofstream out(options.json_path);
    out << report.dump(2) << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace tallyra::bench

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  return tallyra::bench::run(tallyra::bench::parse_options(argc, argv));
}
