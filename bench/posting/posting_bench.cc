// create_sales_invoice with ten lines: the whole tools/call round trip through tallyra-mcp over
// pipes, against the same New / fill / Save / read-back done in this process on the stand-in,
// turn and turn about in one run. Prints both medians and the ratio round trip/direct.
//
//   posting_bench --server build/tallyra-mcp [--reps 41] [--verbose]
//
// Each side has a demo company of its own, in a temporary data folder: the server's under the
// LOCALAPPDATA given to it, ours under the one set for this process. Both grow by one invoice a
// turn, so they stay alike.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/query/server_process.h"
#include "bench/query/stats.h"
#include "platform/com.h"
#include "platform/env.h"
#include "sim/app/register.h"
#include "tallyr/create_app.h"
#include "tallyr/ole_day.h"
#include "writes/fills.h"
#include "writes/save_new.h"

namespace tallyra::bench {
namespace {

using json = nlohmann::json;

// Every folder scratch made. Both fail and main remove them, using the error_code overload so a
// folder that cannot be deleted never throws on the way out.
std::vector<std::filesystem::path> g_folders;

// Prints the message, removes every scratch folder and exits with 1, so callers may treat a call
// to it as the end of their path.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "posting_bench: %s\n", message.c_str());
  std::error_code ec;
  for (const auto& folder : g_folders) std::filesystem::remove_all(folder, ec);
  std::exit(1);
}

// mkdtemp overwrites the six X's in place in pattern's buffer, so pattern names the real folder
// afterwards. It is recorded before returning, so a later failure still removes it.
std::filesystem::path scratch(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder");
  g_folders.emplace_back(pattern);
  return pattern;
}

json invoice_arguments() {
  json lines = json::array();
  for (int i = 1; i <= 10; ++i) {
    json line = {{"description", "Line " + std::to_string(i)}, {"qty", i}, {"unit_price", 12.5}};
    if (i % 3 == 0) line["tax"] = "TAX 10%";
    if (i % 4 == 0) line["item_code"] = "RICE-5KG";
    lines.push_back(line);
  }
  return {{"customer_code", "300-A0001"}, {"doc_date", "2026-12-01"}, {"lines", lines}};
}

// Turns the very JSON sent to the server into the direct side's parameters, so both sides post the
// same invoice. value() gives an absent tax or item_code as an empty string.
CreateInvoiceParams invoice_params(const json& arguments) {
  CreateInvoiceParams params;
  params.customer_code = arguments["customer_code"];
  params.doc_date = arguments["doc_date"];
  for (const json& line : arguments["lines"]) {
    InvoiceLine out;
    out.description = line["description"];
    out.qty = line["qty"];
    out.unit_price = line["unit_price"];
    out.tax = line.value("tax", "");
    out.item_code = line.value("item_code", "");
    params.lines.push_back(out);
  }
  return params;
}

// The server gets a scratch LOCALAPPDATA of its own and TALLYR_ALLOW_WRITE set to 1. initialize
// (id 0) is answered by one line, which is read but not inspected. The initialized notification
// has no answer, so nothing is read after it.
ServerProcess start_server(const std::string& binary) {
  SpawnRequest request;
  request.command = {binary};
  request.env = {{"LOCALAPPDATA", scratch("posting-bench-server").string()},
                 {"TALLYR_ALLOW_WRITE", "1"}};
  ServerProcess server;
  if (auto error = spawn_server(request, server)) fail(*error);
  const std::string initialize =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":)"
      R"("2025-06-18","capabilities":{},"clientInfo":{"name":"posting-bench","version":"1"}}})"
      "\n";
  Line line;
  if (!write_all(server.in, initialize) || !read_line(server, line)) {
    fail("the server ended before answering initialize");
  }
  write_all(server.in, "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n");
  return server;
}

// One round trip; the invoice's DOCAMT.
double call_server(ServerProcess& server, const json& arguments, int id) {
  const json request = {{"jsonrpc", "2.0"},
                        {"id", id},
                        {"method", "tools/call"},
                        {"params", {{"name", "create_sales_invoice"}, {"arguments", arguments}}}};
  Line line;
  if (!write_all(server.in, request.dump() + "\n") || !read_line(server, line)) {
    fail("the server ended during a call");
  }
  const json answer = json::parse(line.text, nullptr, false);
  // A result without isError counts as a failure. The tool's text is parsed a second time, as JSON
  // of its own, to reach DOCAMT.
  if (answer.is_discarded() || answer["result"].value("isError", true)) {
    fail("create_sales_invoice failed: " + line.text.substr(0, 300));
  }
  return json::parse(answer["result"]["content"][0]["text"].get<std::string>())["DOCAMT"];
}

// Wraps fill_new_sales_invoice in a callback that captures params and day by reference, and saves
// a new SL_IV object with it. Any error ends the run. The DOCAMT returned is compared with the
// server's total in the warm-up.
double save_direct(platform::ComObject& app, const CreateInvoiceParams& params, double day) {
  WriteMark mark;
  const FillFn fill = [&](platform::ComObject& object) {
    return fill_new_sales_invoice(params, day, object);
  };
  Result<Json> saved = save_new_biz_object(app, "SL_IV", INVOICE_KEY_FIELDS, fill, mark);
  if (!saved) fail("the direct save failed: " + saved.error().text());
  return (*saved)["DOCAMT"].get<double>();
}

}  // namespace
}  // namespace tallyra::bench

int main(int argc, char** argv) {
  using namespace tallyra;
  using namespace tallyra::bench;
  std::string binary;
  long reps = 41;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--server" && i + 1 < argc) {
      binary = argv[++i];
    } else if (arg == "--reps" && i + 1 < argc) {
      // No end check here: text that is not a number yields 0, which the reps < 1 test below
      // rejects.
      reps = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--verbose") {
      verbose = true;
    } else {
      fail("usage: posting_bench --server PATH [--reps N] [--verbose]");
    }
  }
  if (binary.empty() || reps < 1) fail("usage: posting_bench --server PATH [--reps N]");

  // Set before the application is registered and created, so the direct company lands in this
  // process's scratch folder and not in the server's.
  platform::env_set("LOCALAPPDATA", scratch("posting-bench-direct").string());
  sim::register_standin_application();
  platform::com_initialize_sta();
  Result<platform::ComRef> app = create_app();
  if (!app) fail("the stand-in could not be created: " + app.error().text());

  const json arguments = invoice_arguments();
  const CreateInvoiceParams params = invoice_params(arguments);
  // The date is converted once, outside the loop, so the timed direct saves leave out that
  // conversion.
  const double day = *ole_day_of(params.doc_date);
  ServerProcess server = start_server(binary);

  // Warm-up: both companies seeded and every path taken once; both must give the same total.
  const double direct_total = save_direct(**app, params, day);
  // The warm-up uses id 1 and repetition rep uses rep + 2, so the ids run 1, 2, 3 and onwards and
  // none repeats.
  const double server_total = call_server(server, arguments, 1);
  if (direct_total != server_total) fail("the two sides saved different invoices");

  std::vector<double> trips;
  std::vector<double> direct;
  for (long rep = 0; rep < reps; ++rep) {
    // The server call always comes first in each repetition, then the direct save. The order never
    // alternates.
    double start = now_ms();
    call_server(server, arguments, static_cast<int>(rep) + 2);
    trips.push_back(now_ms() - start);
    start = now_ms();
    save_direct(**app, params, day);
    direct.push_back(now_ms() - start);
    if (verbose) std::printf("rep %ld: %.3f ms / %.3f ms\n", rep, trips.back(), direct.back());
  }
  finish(server);
  const double trip = median(trips);
  const double own = median(direct);
  std::printf("create_sales_invoice, 10 lines, DOCAMT %.2f, %ld reps\n", direct_total, reps);
  std::printf("  round trip over pipes  median %8.3f ms\n", trip);
  std::printf("  direct save in process median %8.3f ms\n", own);
  // For example, a 13 ms round trip against a 10 ms direct save prints 1.300, exactly at the
  // stated goal.
  std::printf("  ratio round trip/direct %.3f (goal <= 1.3)\n", trip / own);
  std::error_code ec;
  // Same cleanup as fail, reached only when every repetition has succeeded.
  for (const auto& folder : g_folders) std::filesystem::remove_all(folder, ec);
  return 0;
}
