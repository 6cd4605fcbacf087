// Sweeping the failure points of a writing tool, as SQLite's tests do: the stand-in's member fails
// at its first call, then at its second, and so on (TALLYRA_SIM_FAIL "Member=0xCODE:after@N"), each
// time on a fresh run of the tool, until a run goes by without the failure showing: a success
// without a note, no lost connection logged, and an answer of the same keys as a run without any
// failure (a value that could not be read is left out of a summary). Every run must leave at most
// one change behind, balanced books, and an answer from the known set: success, the "may have been
// {done}" answer of a lost connection, or an error that changed nothing. Never a bare failure for a
// change that was made, and never, for a lost connection, a success with keys missing that does
// not say so with "summary_unavailable".
//
// The tools that only read are swept the same way (`sweep_read_failure_points`), with the failure
// of a lost connection, once or for good: the read is made again on a fresh application object and
// answers exactly what a run without any failure answers, or it answers the lost connection's
// error. Never a record with fields missing.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Whether the code of a fault ("0x80010108:after") is one of the five of a lost connection (the
// bridge's `is_lost_connection`, which the support code may not use, holds the same five).
inline bool is_lost_code(std::string_view code) {
  std::string_view hex = code.substr(0, code.find(':'));
  if (hex.starts_with("0x") || hex.starts_with("0X")) hex.remove_prefix(2);
  std::uint32_t hr = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), hr, 16);
  if (error != std::errc() || end != hex.data() + hex.size()) return false;
  for (const std::uint32_t lost :
       {0x800401FDu, 0x800706BAu, 0x800706BEu, 0x80010105u, 0x80010108u}) {
    if (hr == lost) return true;
  }
  return false;
}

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
      // A value that could not be read may be left out, but not for a lost connection: that one
      // is read again, or, after Save or Delete, the answer says the summary is unavailable.
      if (noted && is_lost_code(fault.code)) {
        EXPECT_TRUE(result.contains("summary_unavailable"))
            << where << ": a success with keys missing and no note: " << text;
      }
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

// A tool that only reads, called on one record.
struct ReadSweepTool {
  std::string name;
  Json arguments;
  // What a run left besides its answer (the text of the file it saved), taken away so that the
  // next run is seen afresh; none for a tool that leaves nothing.
  std::function<Json()> take_saved;
};

// A lost connection met at one call of a member, once (the code alone) or for good (":always").
struct ReadSweepFault {
  std::string member;   // "Dataset.FindField"
  std::string code;     // "0x800706BA" or "0x800706BA:always"
  std::string message;  // the answer's text when the connection stays lost
};

// The connection lost while a field is found, read or typed, once and for good: the faults every
// reading tool is swept with.
inline std::vector<ReadSweepFault> lost_reading_faults() {
  return {
      {"Dataset.FindField", "0x800706BA", "The RPC server is unavailable."},
      {"Dataset.FindField", "0x800706BA:always", "The RPC server is unavailable."},
      {"Field.Value", "0x80010108", "The object invoked has disconnected from its clients."},
      {"Field.Value", "0x80010108:always", "The object invoked has disconnected from its clients."},
      {"Field.DataType", "0x800706BE", "The remote procedure call failed."},
      {"Field.DataType", "0x800401FD:always", "Object is not connected to server"},
  };
}

// Runs the sweep of `fault` over the reading `tool`; gives the number of runs in which the
// failure showed. `hooks.expect_books_balanced` is not used.
inline int sweep_read_failure_points(const SweepHooks& hooks, const ReadSweepTool& tool,
                                     const ReadSweepFault& fault) {
  constexpr int kMostRuns = 1000;
  const auto take_saved = [&] { return tool.take_saved ? tool.take_saved() : Json(); };
  hooks.fail_members("");
  const Json plain = hooks.call(tool.name, tool.arguments);
  const Json plain_saved = take_saved();
  EXPECT_FALSE(plain.value("isError", true)) << tool.name << ": " << plain.dump();
  for (int n = 1; n <= kMostRuns; ++n) {
    const int lost_before = hooks.lost_lines();
    const std::string rule = fault.member + "=" + fault.code + "@" + std::to_string(n);
    hooks.fail_members(rule);
    const Json answer = hooks.call(tool.name, tool.arguments);
    hooks.fail_members("");
    const Json saved = take_saved();
    const int lost = hooks.lost_lines() - lost_before;
    const std::string where = tool.name + " with " + rule;

    const bool is_error = answer.value("isError", true);
    if (!is_error) {
      EXPECT_EQ(answer.dump(), plain.dump()) << where << ": not the answer of a plain run";
      EXPECT_EQ(saved, plain_saved) << where << ": not what a plain run saves";
      EXPECT_LE(lost, 1) << where;
    } else {
      EXPECT_EQ(answer_text(answer), fault.message) << where;
      // Read once more on a fresh application object before the error stood.
      EXPECT_EQ(lost, 1) << where;
    }
    if (::testing::Test::HasFailure()) return n;
    if (!is_error && lost == 0) return n - 1;
  }
  ADD_FAILURE() << tool.name << " with " << fault.member << ": still failing after " << kMostRuns
                << " runs";
  return kMostRuns;
}

}  // namespace tallyra::test_support
