// run_builtin_report's whole round trip through tallyra-mcp against the same report calculated in
// this process: the stand-in application created here, the report's parameters written, the
// report calculated and every row read into JSON text, with nothing of the server in between.
// Both sides take turns in one run on the same large company; the program prints their medians and
// the ratio round trip / in process per report. It never passes or fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/query/server_process.h"
#include "bench/query/stats.h"
#include "platform/com.h"
#include "platform/env.h"
#include "reports/calculate_report.h"
#include "reports/report_request.h"
#include "sim/app/register.h"
#include "sim/db/database.h"

namespace tallyra::bench {
namespace {

// Prints the message and exits with status 2, so a failed setup or report ends the run before any
// figures are printed.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "report_bench: %s\n", message.c_str());
  std::exit(2);
}

struct Options {
  std::filesystem::path db;
  long ledger_lines = 300000;
  std::string server;
  int reps = 9;
  std::string date_from = "2000-01-01";
  std::string date_to = "2099-12-31";
};

// Both --db and --server must be given. --reps is raised to at least 1, so --reps 0 still takes
// one timed pair per report, and the median has a sample.
Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--db") {
      options.db = next();
    } else if (arg == "--ledger-lines") {
      options.ledger_lines = std::stol(next());
    } else if (arg == "--server") {
      options.server = next();
    } else if (arg == "--reps") {
      options.reps = std::max(1, std::stoi(next()));
    } else {
      fail("unknown argument " + arg);
    }
  }
  if (options.db.empty() || options.server.empty()) fail("--db and --server are required");
  return options;
}

// Returns at once when the database file exists. Otherwise it generates the company under a
// ".partial" name and renames it only on success. An interrupted generation thus never leaves a
// file at the final path that the existence check would accept on the next run.
void ensure_large_company(const Options& options) {
  std::error_code ec;
  if (std::filesystem::exists(options.db, ec)) return;
  std::filesystem::create_directories(options.db.parent_path(), ec);
  std::filesystem::path partial = options.db;
  partial += ".partial";
  std::filesystem::remove(partial, ec);
  std::fprintf(stderr, "== generating %s (once)\n", options.db.c_str());
  if (Status made =
          sim::generate_large_company(partial, static_cast<std::size_t>(options.ledger_lines));
      !made) {
    fail("generating the large company failed: " + made.error().text());
  }
  std::filesystem::rename(partial, options.db, ec);
  if (ec) fail("cannot rename the generated company: " + ec.message());
}

// The report calculated in this process, as JSON text; its length.
std::size_t in_process(platform::ComObject& app, const ReportRequest& request) {
  // Serialising the result keeps the JSON text building inside the timed work, as on the server
  // side. Only the length is returned.
  Result<Json> result = calculate_builtin_report(app, request);
  if (!result) fail("in-process report failed: " + result.error().text());
  return result->dump().size();
}

// One tools/call request per call, written as one line, with exactly one line read back as its
// answer. Success is judged by a text search for "isError":false, so the client never parses the
// reply.
std::size_t round_trip(ServerProcess& server, long id, const std::string& key,
                       const Options& options) {
  const nlohmann::json call = {{"jsonrpc", "2.0"},
                               {"id", id},
                               {"method", "tools/call"},
                               {"params",
                                {{"name", "run_builtin_report"},
                                 {"arguments",
                                  {{"report", key},
                                   {"date_from", options.date_from},
                                   {"date_to", options.date_to},
                                   {"max_rows", 5000}}}}}};
  if (!write_all(server.in, call.dump() + "\n")) fail("the server stopped reading");
  Line line;
  if (!read_line(server, line)) fail("the server ended");
  if (line.text.find("\"isError\":false") == std::string::npos) {
    fail("the report failed: " + line.text.substr(0, 300));
  }
  return line.text.size();
}

int run(const Options& options) {
  ensure_large_company(options);
  // The absolute path and the app data directory are set in this process's environment and passed
  // unchanged to the spawned server. Both sides then read the same company.
  const std::string db = std::filesystem::absolute(options.db).string();
  platform::env_set("TALLYRA_SIM_DB", db);
  const std::filesystem::path app_data =
      std::filesystem::temp_directory_path() /
      ("report-bench-" + std::to_string(static_cast<long long>(now_ms())));
  std::filesystem::create_directories(app_data);
  platform::env_set("LOCALAPPDATA", app_data.string());
  sim::register_standin_application();
  platform::HResultOr<platform::ComRef> created = platform::create_instance(sim::kStandinProgId);
  if (!created.ok() || !created.value) fail("cannot create the stand-in application");
  platform::ComObject& app = *created.value;

  SpawnRequest spawn;
  spawn.command = {options.server};
  spawn.env = {{"TALLYRA_SIM_DB", db}, {"LOCALAPPDATA", app_data.string()}};
  ServerProcess server;
  if (auto error = spawn_server(spawn, server)) fail(*error);
  Line line;
  // The initialize exchange and the initialized notice must come before any tools/call. Only the
  // arrival of an answer to initialize is checked.
  write_all(server.in,
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{"
            "\"protocolVersion\":\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":"
            "\"report-bench\",\"version\":\"1\"}}}\n");
  if (!read_line(server, line)) fail("no answer to initialize");
  write_all(server.in, "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n");

  // Request ids start far above the id 1 used by initialize. Each round trip takes the next one.
  long id = 100000;
  std::printf("%-16s %12s %12s %8s %10s\n", "report", "in process", "round trip", "ratio", "rows");
  for (const char* key : {"trial_balance", "general_ledger"}) {
    ReportParams params{key, options.date_from, options.date_to, 5000};
    auto checked = check_report_request(params);
    const ReportRequest request = std::get<ReportRequest>(checked);
    // One untimed call per side first, so that first-call costs do not land in the medians.
    in_process(app, request);  // warm-up, both sides
    round_trip(server, ++id, key, options);
    std::vector<double> local;
    std::vector<double> remote;
    for (int rep = 0; rep < options.reps; ++rep) {
      for (int side = 0; side < 2; ++side) {
        // Alternates which side goes first in each rep. For rep 0, side 0 gives local_side true,
        // so in process runs first. For rep 1, side 0 gives local_side false, so the round trip
        // runs first.
        const bool local_side = (side == 0) == (rep % 2 == 0);
        const double started = now_ms();
        if (local_side) {
          in_process(app, request);
          local.push_back(now_ms() - started);
        } else {
          round_trip(server, ++id, key, options);
          remote.push_back(now_ms() - started);
        }
      }
    }
    // A separate untimed calculation supplies the row count. It prints -1 when that calculation
    // fails.
    Result<Json> sample = calculate_builtin_report(app, request);
    const double a = median(local);
    const double b = median(remote);
    // The ratio is the round trip median over the in-process median. For example, 12.0ms over
    // 8.0ms prints 1.50x.
    std::printf("%-16s %10.1fms %10.1fms %7.2fx %10d\n", key, a, b, b / a,
                sample ? (*sample)["row_count"].get<int>() : -1);
  }
  // The server is finished before its app data directory is removed. Removal errors are ignored
  // through ec.
  finish(server);
  std::error_code ec;
  std::filesystem::remove_all(app_data, ec);
  return 0;
}

}  // namespace
}  // namespace tallyra::bench

int main(int argc, char** argv) {
  return tallyra::bench::run(tallyra::bench::parse_options(argc, argv));
}
