// Benchmarks two record tools against the stand-in doing the same member calls in this process:
// create_record of a sales invoice with 10 lines (saved), and get_record of a sales invoice with
// 100 lines. Both sides take turns in one run; the medians, their ratio per run, and the median
// and range of the ratios over several runs are printed. Nothing here asserts a time.
//
//   records_bench --server PATH/tallyra-mcp [--runs 5] [--reps 15] [--lines 10]
//                 [--read-lines 100] [--only create_record|get_record] [--json FILE]
//                 [--server-stderr FILE] [--verbose]
//
// round trip: one long-lived server (writing allowed) on a fresh copy of the demo company; per
//             repetition one tools/call, from writing the request to reading the whole answer.
// direct:     the member calls that the tool's COM work makes, recorded once in this process by
//             running the same work (do_create_record, do_get_record) through a recording proxy,
//             then replayed per repetition straight on the stand-in's objects of the same
//             company: the application's own work with nothing of ours on top.
#include <stdlib.h>

#include <algorithm>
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
#include <vector>

#include "bench/query/option_values.h"
#include "bench/query/server_process.h"
#include "bench/query/stats.h"
#include "bench/query/thread_cpu.h"
#include "bench/records/member_trace.h"
#include "platform/com.h"
#include "records/read_tools.h"
#include "records/record_types.h"
#include "records/write_params.h"
#include "records/write_tools.h"
#include "sim/app/register.h"
#include "sim/db/database.h"
#include "tallyr/write_guard.h"

namespace tallyra::bench {
namespace {

using json = nlohmann::ordered_json;

constexpr double kGoal = 1.3;
constexpr const char* kCustomer = "300-A0001";
// Items of the demo company that the lines cycle through.
constexpr std::string_view kItems[] = {"RICE-5KG", "SUGAR-1KG"};

struct Options {
  std::string server;
  long runs = 5;
  long reps = 15;
  long lines = 10;
  long read_lines = 100;
  std::string json_path;
  std::string server_stderr = "/dev/null";
  std::string only;  // "create_record" or "get_record": measure that tool alone
  bool verbose = false;
};

std::filesystem::path g_folder;  // our temporary folder, removed on the way out

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "records_bench: %s\n", message.c_str());
  std::error_code ec;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
  std::exit(1);
}

Options parse_options(int argc, char** argv) {
  Options options;
  OptionValues values(argc, argv, fail);
  while (values.next()) {
    const std::string_view arg = values.arg();
    auto text = [&values] { return values.text(); };
    auto number = [&values] { return values.positive_number(); };
    if (arg == "--server") {
      options.server = text();
    } else if (arg == "--runs") {
      options.runs = number();
    } else if (arg == "--reps") {
      options.reps = number();
    } else if (arg == "--lines") {
      options.lines = number();
    } else if (arg == "--read-lines") {
      options.read_lines = number();
    } else if (arg == "--json") {
      options.json_path = text();
    } else if (arg == "--server-stderr") {
      options.server_stderr = text();
    } else if (arg == "--only") {
      options.only = text();
      if (options.only != "create_record" && options.only != "get_record") {
        fail("--only wants create_record or get_record");
      }
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else {
      fail("unknown argument: " + std::string(arg));
    }
  }
  if (options.server.empty()) fail("--server is missing");
  return options;
}

// The arguments of a create_record of a sales invoice with `count` lines.
json invoice_arguments(long count) {
  json lines = json::array();
  for (long i = 0; i < count; ++i) {
    lines.push_back({{"ITEMCODE", kItems[static_cast<std::size_t>(i) % std::size(kItems)]},
                     {"QTY", i % 7 + 1},
                     {"UNITPRICE", 10.5 + static_cast<double>(i)},
                     {"DESCRIPTION", "bench line " + std::to_string(i + 1)}});
  }
  return {{"record_type", "SL_IV"},
          {"fields",
           {{"CODE", kCustomer}, {"DOCDATE", "2026-01-15"}, {"DESCRIPTION", "records bench"}}},
          {"lines", lines}};
}

std::string request_line(long id, const std::string& tool, const json& arguments) {
  json request = {{"jsonrpc", "2.0"},
                  {"id", id},
                  {"method", "tools/call"},
                  {"params", {{"name", tool}, {"arguments", arguments}}}};
  return request.dump() + "\n";
}

ServerProcess start_server(const Options& options, const std::filesystem::path& db) {
  SpawnRequest request;
  request.command = {options.server};
  request.env = {{"TALLYRA_SIM_DB", db.string()},
                 {"LOCALAPPDATA", (g_folder / "server-data").string()},
                 {"TALLYR_ALLOW_WRITE", "1"}};
  request.stderr_path = options.server_stderr;
  ServerProcess server;
  if (auto error = spawn_server(request, server)) fail(*error);
  const std::string initialize =
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":"
      "\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":\"records-bench\",\"version\":"
      "\"1\"}}}\n";
  Line line;
  if (!write_all(server.in, initialize) || !read_line(server, line)) {
    fail("the server ended before answering initialize");
  }
  if (line.text.find("\"result\"") == std::string::npos) fail("initialize failed: " + line.text);
  write_all(server.in, "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n");
  return server;
}

// The inner result of a successful answer.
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

json call(ServerProcess& server, long& id, const std::string& tool, const json& arguments) {
  Line line;
  if (!write_all(server.in, request_line(id++, tool, arguments)) || !read_line(server, line)) {
    fail("the server ended during " + tool);
  }
  return tool_result_of(tool, line.text);
}

// One measured case: the tool's call and the trace of its member calls.
struct Case {
  std::string name;  // as printed
  std::string tool;
  json arguments;
  MemberTrace trace;
  // Every answer of the case must satisfy this (the warm-up's length for get_record, a created
  // record for create_record).
  std::size_t answer_bytes = 0;
  bool creates = false;
};

const RecordType& sales_invoice() {
  Result<const RecordType*> type = find_record_type("SL_IV");
  if (!type) fail("SL_IV is not in the catalogue");
  return **type;
}

// Runs the tool's COM work once here, through the recording proxy.
MemberTrace record_work(const platform::ComRef& app, const Case& c) {
  auto trace = std::make_shared<MemberTrace>();
  platform::ComRef proxy = recording(app, trace);
  WriteMark mark;
  if (c.creates) {
    CreateRecordParams params;
    params.record_type = "SL_IV";
    params.fields = c.arguments["fields"];
    for (const json& line : c.arguments["lines"]) params.lines.push_back(line);
    Result<Json> created = do_create_record(*proxy, sales_invoice(), params, mark);
    if (!created) fail("create_record's work failed here: " + created.error().text());
  } else {
    Result<Json> read =
        do_get_record(*proxy, sales_invoice(), c.arguments["reference"].get<std::string>());
    if (!read) fail("get_record's work failed here: " + read.error().text());
  }
  proxy.reset();
  trace->seal();
  return std::move(*trace);
}

struct Direct {
  double ms = 0;
  double cpu_ms = 0;  // this process's CPU time, the embedded engine's threads included
};

Direct direct(const platform::ComRef& app, const Case& c) {
  const double cpu_before = own_cpu_ms();
  const double started = now_ms();
  const std::string differs = replay(c.trace, app);
  const Direct done{now_ms() - started, own_cpu_ms() - cpu_before};
  if (!differs.empty()) fail(c.name + ": the replay differs from the recording: " + differs);
  return done;
}

struct Trip {
  double ms = 0;
  std::map<std::string, double> cpu;
};

Trip round_trip(ServerProcess& server, long& id, const Case& c) {
  const std::string request = request_line(id++, c.tool, c.arguments);
  const ThreadCpuMap before = read_thread_cpu(server.pid);
  Line line;
  const double started = now_ms();
  if (!write_all(server.in, request)) fail("the server stopped reading");
  if (!read_line(server, line)) fail("the server ended during a call");
  Trip trip{now_ms() - started, {}};
  trip.cpu = cpu_by_name(before, read_thread_cpu(server.pid));
  if (line.text.find("\"isError\":false") == std::string::npos ||
      (c.creates ? line.text.find("\\\"created\\\":true") == std::string::npos
                 : line.text.size() != c.answer_bytes)) {
    fail(c.name + ": an unexpected answer: " + line.text.substr(0, 300));
  }
  return trip;
}

struct RunFigures {
  double trip_ms = 0;
  double direct_ms = 0;
  double ratio = 0;
  double direct_cpu_ms = 0;
  std::map<std::string, double> cpu;  // median server CPU per call by thread name
};

// `reps` repetitions turn and turn about: even ones start with the direct side.
RunFigures run_once(const platform::ComRef& app, ServerProcess& server, long& id, const Case& c,
                    const Options& options) {
  std::vector<double> trips, directs, direct_cpu;
  std::map<std::string, std::vector<double>> cpu;
  for (long rep = 0; rep < options.reps; ++rep) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (rep % 2 == 0)) {
        const Direct d = direct(app, c);
        directs.push_back(d.ms);
        direct_cpu.push_back(d.cpu_ms);
      } else {
        Trip trip = round_trip(server, id, c);
        trips.push_back(trip.ms);
        for (const auto& [name, ms] : trip.cpu) cpu[name].push_back(ms);
      }
    }
  }
  if (options.verbose) {
    for (std::size_t i = 0; i < trips.size(); ++i) {
      std::printf("  %s rep %zu: round trip %.2f ms, direct %.2f ms\n", c.name.c_str(), i, trips[i],
                  directs[i]);
    }
  }
  RunFigures figures;
  figures.trip_ms = median(trips);
  figures.direct_ms = median(directs);
  figures.ratio = figures.trip_ms / figures.direct_ms;
  figures.direct_cpu_ms = median(direct_cpu);
  for (auto& [name, values] : cpu) figures.cpu[name] = median(values);
  return figures;
}

}  // namespace
}  // namespace tallyra::bench

int main(int argc, char** argv) {
  using namespace tallyra;
  using namespace tallyra::bench;
  const Options options = parse_options(argc, argv);

  std::error_code ec;
  g_folder = std::filesystem::temp_directory_path() /
             ("tallyra-records-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(g_folder / "server-data", ec);
  const std::filesystem::path db = g_folder / "demo.fdb";
  if (Status seeded = sim::ensure_demo_company(db); !seeded) {
    fail("seeding the demo company failed: " + seeded.error().text());
  }
  // The stand-in in this process works on the same file as the server.
  ::setenv("TALLYRA_SIM_DB", db.c_str(), 1);
  ::setenv("LOCALAPPDATA", (g_folder / "bench-data").c_str(), 1);
  sim::register_standin_application();
  platform::HResultOr<platform::ComRef> created = platform::create_instance(sim::kStandinProgId);
  if (!created.ok() || !created.value) fail("the stand-in could not be created here");
  const platform::ComRef app = created.value;

  ServerProcess server = start_server(options, db);
  long id = 2;

  // The document that get_record reads, created through the server.
  const json big = call(server, id, "create_record", invoice_arguments(options.read_lines));
  const std::string big_no = big["DOCNO"].get<std::string>();

  std::vector<Case> cases(2);
  cases[0].name = "create_record (" + std::to_string(options.lines) + " lines, saved)";
  cases[0].tool = "create_record";
  cases[0].arguments = invoice_arguments(options.lines);
  cases[0].creates = true;
  cases[1].name = "get_record (" + std::to_string(options.read_lines) + " lines)";
  cases[1].tool = "get_record";
  cases[1].arguments = {{"record_type", "SL_IV"}, {"reference", big_no}};

  if (!options.only.empty()) {
    std::erase_if(cases, [&](const Case& c) { return c.tool != options.only; });
  }
  for (Case& c : cases) {
    c.trace = record_work(app, c);
    // Warm both sides up once, and take the answer's length (the ids all have the same width
    // from here on: the warm-up gets one of the measured width too).
    id = 100000;
    Line warm;
    if (!write_all(server.in, request_line(id++, c.tool, c.arguments)) ||
        !read_line(server, warm)) {
      fail("the server ended during the warm-up of " + c.name);
    }
    const json inner = tool_result_of(c.tool, warm.text);
    if (!c.creates &&
        inner["cdsDocDetail"].size() != static_cast<std::size_t>(options.read_lines)) {
      fail("get_record did not list every line");
    }
    c.answer_bytes = warm.text.size();
    (void)direct(app, c);
    std::printf("%s: %zu member calls (%zu name look-ups), answer %zu bytes\n", c.name.c_str(),
                c.trace.invokes(), c.trace.calls.size() - c.trace.invokes(), warm.text.size());
  }

  json report = json::object();
  bool met = true;
  for (Case& c : cases) {
    std::vector<double> ratios;
    json runs = json::array();
    for (long run = 0; run < options.runs; ++run) {
      id = 100000 + 1000 * (run + 1) + (c.creates ? 0 : 500);
      const RunFigures f = run_once(app, server, id, c, options);
      ratios.push_back(f.ratio);
      std::string cpu;
      char part[96];
      for (const auto& [name, ms] : f.cpu) {
        std::snprintf(part, sizeof part, "%s%s %.2f ms", cpu.empty() ? "" : ", ", name.c_str(), ms);
        cpu += part;
      }
      std::printf(
          "  run %ld: round trip %.2f ms, direct %.2f ms, ratio %.2fx (server CPU: %s; direct "
          "CPU %.2f ms)\n",
          run + 1, f.trip_ms, f.direct_ms, f.ratio, cpu.c_str(), f.direct_cpu_ms);
      runs.push_back({{"round_trip_ms", f.trip_ms},
                      {"direct_ms", f.direct_ms},
                      {"ratio", f.ratio},
                      {"server_cpu_ms", f.cpu}});
    }
    const double mid = median(ratios);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    met = met && mid <= kGoal;
    std::printf(
        "%s: ratio round trip/direct median %.2fx (range %.2fx to %.2fx over %ld runs of "
        "%ld), goal <= %.1fx: %s\n",
        c.name.c_str(), mid, *low, *high, options.runs, options.reps, kGoal,
        mid <= kGoal ? "met" : "NOT met");
    report[c.tool] = {{"member_calls", c.trace.invokes()},
                      {"runs", runs},
                      {"ratio_median", mid},
                      {"ratio_min", *low},
                      {"ratio_max", *high}};
  }
  if (!options.json_path.empty()) std::ofstream(options.json_path) << report.dump(2) << "\n";

  finish(server);
  std::filesystem::remove_all(g_folder, ec);
  return 0;
}
