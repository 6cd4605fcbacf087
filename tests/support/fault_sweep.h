// Sweeping the failure points of a writing tool, as SQLite's tests do: the stand-in's member fails
// at its first call, then at its second, and so on (TALLYRA_SIM_FAIL "Member=0xCODE:after@N"), each
// time on a fresh run of the tool, until a run goes by without the failure showing: a success
// without a note, no lost connection logged, and an answer of the same keys as a run without any
// failure (a value that could not be read is left out of a summary). Every run must leave at most
// one change behind, balanced books, and an answer from the known set: success, the "may have been
// {done}" answer of a lost connection, or an error that changed nothing. Never a bare failure for a
// change that was made.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"

namespace tallyra::test_support {

// One run of a tool on something of its own.
struct SweepRun {
  Json arguments;
  std::string maybe_done;  // the exact answer when the connection is lost after Save or Delete
  // Whether the state moved from `before` to `after` by exactly the one change the call makes.
  std::function<bool(const Json& before, const Json& after)> done_once;
};

struct SweepTool {
  std::string name;
  std::function<SweepRun()> prepare;  // run without any failure switched on
  std::function<Json()> state;        // what the call changes, read from the database
};

struct SweepFault {
  std::string member;  // "BizObject.Save"
  std::string code;    // "0x80010108:after"
};

struct SweepHooks {
  std::function<void(const std::string& rules)> fail_members;                // "" for none
  std::function<Json(const std::string& tool, const Json& arguments)> call;  // the CallToolResult
  std::function<int()> lost_lines;  // log lines saying a connection was lost, so far
  std::function<void()> expect_books_balanced;
};

// The answer's keys, nested objects' too, with every value left out.
inline Json answer_keys(const Json& answer) {
  if (!answer.is_object()) return Json();
  Json keys = Json::object();
  for (const auto& [key, value] : answer.items()) keys[key] = answer_keys(value);
  return keys;
}

// The text of a CallToolResult.
inline std::string answer_text(const Json& answer) {
  return answer.contains("content") ? answer["content"][0]["text"].get<std::string>()
                                    : answer.dump();
}

// Runs the sweep of `fault` over `tool`; gives the number of runs in which the failure showed.
inline int sweep_failure_points(const SweepHooks& hooks, const SweepTool& tool,
                                const SweepFault& fault) {
  constexpr int kMostRuns = 400;
  hooks.fail_members("");
  const SweepRun plain = tool.prepare();
  const Json plain_answer = hooks.call(tool.name, plain.arguments);
  EXPECT_FALSE(plain_answer.value("isError", true)) << tool.name << ": " << plain_answer.dump();
  const Json plain_keys = answer_keys(Json::parse(answer_text(plain_answer), nullptr, false));
  for (int n = 1; n <= kMostRuns; ++n) {
    const SweepRun run = tool.prepare();
    const Json before = tool.state();
    const int lost_before = hooks.lost_lines();
    const std::string rule = fault.member + "=" + fault.code + "@" + std::to_string(n);
    hooks.fail_members(rule);
    const Json answer = hooks.call(tool.name, run.arguments);
    hooks.fail_members("");
    const Json after = tool.state();
    const std::string where = tool.name + " with " + rule;

    const bool is_error = answer.value("isError", true);
    const std::string text = answer_text(answer);
    const bool changed_nothing = after == before;
    const bool done_once = run.done_once(before, after);
    bool noted = false;
    if (!is_error) {
      const Json result = Json::parse(text, nullptr, false);
      EXPECT_TRUE(result.is_object()) << where << ": " << text;
      noted = answer_keys(result) != plain_keys;
      EXPECT_TRUE(done_once) << where << ": a success that did not make its one change: " << text
                             << "\nbefore " << before.dump() << "\nafter " << after.dump();
    } else if (text == run.maybe_done) {
      EXPECT_TRUE(changed_nothing || done_once)
          << where << ": " << text << "\nbefore " << before.dump() << "\nafter " << after.dump();
    } else {
      EXPECT_TRUE(changed_nothing)
          << where << ": a bare failure for a change that was made: " << text << "\nbefore "
          << before.dump() << "\nafter " << after.dump();
      EXPECT_EQ(text.find("connection to Tallyra was lost"), std::string::npos) << where << text;
    }
    hooks.expect_books_balanced();
    if (::testing::Test::HasFailure()) return n;
    const bool fired = is_error || noted || hooks.lost_lines() != lost_before;
    if (!fired) return n - 1;
  }
  ADD_FAILURE() << tool.name << " with " << fault.member << ": still failing after " << kMostRuns
                << " runs";
  return kMostRuns;
}

}  // namespace tallyra::test_support
