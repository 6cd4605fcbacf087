// Runs one generated SELECT through the stand-in's embedded database engine on a thread with a
// chosen stack, to find how deep a statement the engine takes before its stack overflows.
//
//   depth_probe DB SHAPE N STACK_KB
//
// Prints "ok" (exit 0) when the statement ran, "error: <first line>" (exit 3) when the engine
// refused it; a stack overflow ends the process with a signal, which is what run-sql-depth looks
// for. SHAPE is one of the names in kShapes.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/thread.h"
#include "sim/db/database.h"

namespace {

std::string repeat(std::string_view piece, long n) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) out += piece;
  return out;
}

// The statement of `shape` with `n` levels (terms of a chain, or levels of nesting).
std::string statement(std::string_view shape, long n) {
  const std::string from = " FROM RDB$DATABASE";
  if (shape == "plus") return "SELECT 1" + repeat("+1", n - 1) + from;
  if (shape == "concat") return "SELECT 'a'" + repeat("||'a'", n - 1) + from;
  if (shape == "and") return "SELECT 1" + from + " WHERE 1=1" + repeat(" AND 1=1", n - 1);
  if (shape == "or") return "SELECT 1" + from + " WHERE 1=0" + repeat(" OR 1=0", n - 1);
  if (shape == "minus") return "SELECT " + repeat("- ", n) + "1" + from;
  if (shape == "not") return "SELECT 1" + from + " WHERE " + repeat("NOT ", n) + "1=1";
  if (shape == "parens") return "SELECT " + repeat("(", n) + "1" + repeat(")", n) + from;
  if (shape == "abs") return "SELECT " + repeat("ABS(", n) + "1" + repeat(")", n) + from;
  if (shape == "case")
    return "SELECT " + repeat("CASE WHEN 1=1 THEN ", n) + "1" + repeat(" END", n) + from;
  if (shape == "subquery")
    return "SELECT " + repeat("(SELECT ", n) + "1" + repeat(from + ")", n) + from;
  if (shape == "union") return "SELECT 1" + from + repeat(" UNION ALL SELECT 1" + from, n - 1);
  if (shape == "in") {
    std::string list = "1";
    for (long i = 1; i < n; ++i) list += "," + std::to_string(i + 1);
    return "SELECT 1" + from + " WHERE 0 IN (" + list + ")";
  }
  if (shape == "join") {
    std::string joins;
    for (long i = 1; i < n; ++i) joins += " JOIN RDB$DATABASE D" + std::to_string(i) + " ON 1=1";
    return "SELECT 1 FROM RDB$DATABASE D0" + joins;
  }
  return {};
}

struct Outcome {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  std::string text;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: depth_probe DB SHAPE N STACK_KB\n");
    return 2;
  }
  const std::string sql = statement(argv[2], std::atol(argv[3]));
  if (sql.empty()) {
    std::fprintf(stderr, "unknown shape %s\n", argv[2]);
    return 2;
  }
  if (const auto ensured = tallyra::sim::ensure_demo_company(argv[1]); !ensured.ok()) {
    std::fprintf(stderr, "company: %s\n", ensured.error().text().c_str());
    return 2;
  }
  auto opened = tallyra::sim::open_database(argv[1]);
  if (!opened.ok()) {
    std::fprintf(stderr, "open: %s\n", opened.error().text().c_str());
    return 2;
  }
  auto db = std::move(*opened);

  auto outcome = std::make_shared<Outcome>();
  const std::size_t stack = static_cast<std::size_t>(std::atol(argv[4])) * 1024;
  auto failed = tallyra::platform::start_detached_thread(stack, [&db, &sql, outcome] {
    std::string text = "ok";
    auto result = db->select(sql);
    if (!result.ok()) {
      const std::string error = result.error().text();
      text = "error: " + error.substr(0, error.find('\n'));
      const std::size_t more = error.find('\n');
      if (more != std::string::npos) text += " | " + error.substr(more + 1, 120);
    } else {
      std::vector<tallyra::sim::Value> row;
      auto fetched = (*result)->next(row);
      if (!fetched.ok()) text = "error: " + fetched.error().text().substr(0, 160);
    }
    std::lock_guard lock(outcome->mutex);
    outcome->text = text;
    outcome->done = true;
    outcome->done_cv.notify_one();
  });
  if (failed) {
    std::fprintf(stderr, "thread: %s\n", failed->c_str());
    return 2;
  }
  std::unique_lock lock(outcome->mutex);
  outcome->done_cv.wait(lock, [&] { return outcome->done; });
  for (char& c : outcome->text) {
    if (c == '\n') c = ' ';
  }
  std::printf("%s\n", outcome->text.c_str());
  std::fflush(stdout);
  std::_Exit(outcome->text == "ok" ? 0 : 3);  // the embedded engine must not unload itself here
}
