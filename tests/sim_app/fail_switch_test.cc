// TALLYRA_SIM_FAIL and TALLYRA_SIM_DELAY on live objects.
#include <gtest/gtest.h>

#include "fake_database.h"
#include "platform/text.h"
#include "sim/app/application.h"
#include "sim/app/test_switches.h"
#include "sim_env.h"
#include "support/member_call.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::HResult;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;

// Names for two of the codes the rules below inject, compared with each call's HResult.
constexpr HResult kDisconnected = 0x80010108;
constexpr HResult kServerUnavailable = 0x800706BA;

class FailSwitchTest : public ::testing::Test {
 protected:
  // The fake company answers "SELECT N" with five integer rows, 1 to 5, for the dataset tests; any
  // other SELECT fails.
  FailSwitchTest() {
    FakeResult rows;
    rows.columns = {{"N", ColumnKind::kInteger, 0}};
    for (std::int64_t n = 1; n <= 5; ++n) rows.rows.push_back({n});
    files_.company->results["SELECT N"] = rows;
  }

  // Each call makes a new application over the same fake files, so tests can show what carries
  // from one application to the next.
  ComRef app() { return new_application(files_.options()); }

  // The outcome code of each of `count` calls of `name`.
  static std::vector<HResult> calls(const ComRef& object, std::u16string_view name, int count) {
    // Codes are kept in call order, and a failing call does not stop the loop.
    std::vector<HResult> codes;
    for (int i = 0; i < count; ++i) codes.push_back(call_member(object, name).hr);
    return codes;
  }

  SimEnv env_;
  FakeFiles files_;
};

// The once count belongs to the process, not the object. The first IsLogin call fails, and every
// later call succeeds, even on a second application.
TEST_F(FailSwitchTest, OnceFailsOneCallPerProcessAcrossApplications) {
  env_.set("TALLYRA_SIM_FAIL", "IsLogin=0x80010108:once");
  EXPECT_EQ(calls(app(), u"IsLogin", 2), (std::vector<HResult>{kDisconnected, 0}));
  EXPECT_EQ(calls(app(), u"IsLogin", 2), (std::vector<HResult>{0, 0}));
  // Without a mode a rule fails once.
  env_.set("TALLYRA_SIM_FAIL", "Version=0x80010105");
  EXPECT_EQ(calls(app(), u"Version", 2), (std::vector<HResult>{0x80010105, 0}));
}

// Every call of the named member fails on any application, while other members answer normally.
TEST_F(FailSwitchTest, AlwaysFailsEveryCall) {
  env_.set("TALLYRA_SIM_FAIL", "Version=0x80004005:always");
  EXPECT_EQ(calls(app(), u"Version", 3), std::vector<HResult>(3, platform::kEFail));
  EXPECT_EQ(calls(app(), u"Version", 1), std::vector<HResult>(1, platform::kEFail));
  EXPECT_EQ(call_member(app(), u"IsLogin").hr, platform::kSOk);
}

// Calls made while no switch is set leave nothing behind: a switch set later (and read afresh)
// applies from the next call.
TEST_F(FailSwitchTest, ASwitchSetAfterCallsWithoutOneApplies) {
  const ComRef application = app();
  EXPECT_EQ(calls(application, u"Version", 2), (std::vector<HResult>{0, 0}));
  env_.set("TALLYRA_SIM_FAIL", "Version=0x80004005:always");
  EXPECT_EQ(calls(application, u"Version", 2), std::vector<HResult>(2, platform::kEFail));
  env_.set("TALLYRA_SIM_FAIL", "");
  EXPECT_EQ(calls(application, u"Version", 1), (std::vector<HResult>{0}));
}

// "@N" counts calls of that member. "once@3" fails only the third Next, while "always@2" fails the
// second Eof and every one after. Entries are split by ';', and a space after it is allowed.
TEST_F(FailSwitchTest, AtNCountsCallsOfTheMember) {
  env_.set("TALLYRA_SIM_FAIL", "Next=0x800706BA:once@3; Eof=0x80010108:always@2");
  auto manager = object_member(app(), u"DBManager");
  auto dataset = object_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT N")});
  EXPECT_EQ(calls(dataset, u"Next", 4), (std::vector<HResult>{0, 0, kServerUnavailable, 0}));
  EXPECT_EQ(calls(dataset, u"Eof", 3), (std::vector<HResult>{0, kDisconnected, kDisconnected}));
  // The failed Next did not move: four calls, one failed, stand on the fourth row.
  auto field = object_member(dataset, u"FindField", {Variant::bstr(u"N")});
  EXPECT_EQ(call_member(field, u"Value").result.i, 4);
}

// A rule naming this code is reported as kDispEException, with the description "Injected failure"
// and scode kEFail. take_error_info takes the error info the failure left.
TEST_F(FailSwitchTest, InjectedExceptionCarriesADescription) {
  env_.set("TALLYRA_SIM_FAIL", "DBManager.NewDataSet=0x80020009");
  auto manager = object_member(app(), u"DBManager");
  const auto outcome = call_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT N")});
  EXPECT_EQ(outcome.hr, platform::kDispEException);
  EXPECT_EQ(platform::utf16_to_utf8(outcome.excep.description), "Injected failure");
  EXPECT_EQ(static_cast<HResult>(outcome.excep.scode), platform::kEFail);
  platform::take_error_info();
}

// "Fields.Count" matches Count only on the Fields object; the dataset's RecordCount is untouched.
TEST_F(FailSwitchTest, QualifiedRulesNameOneClass) {
  env_.set("TALLYRA_SIM_FAIL", "Fields.Count=0x80004005:always");
  auto manager = object_member(app(), u"DBManager");
  auto dataset = object_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT N")});
  auto fields = object_member(dataset, u"Fields");
  EXPECT_EQ(call_member(fields, u"Count").hr, platform::kEFail);
  EXPECT_EQ(call_member(dataset, u"RecordCount").hr, platform::kSOk);
}

// Counts belong to the switch text. The trailing ';' makes the text new, so the call made under
// the old text is not counted, and the second call after the change is the one that fails.
TEST_F(FailSwitchTest, NewSwitchTextStartsNewCounts) {
  env_.set("TALLYRA_SIM_FAIL", "Version=0x80004005:once@2");
  auto application = app();
  EXPECT_EQ(calls(application, u"Version", 1), (std::vector<HResult>{0}));
  env_.set("TALLYRA_SIM_FAIL", "Version=0x80004005:once@2;");
  EXPECT_EQ(calls(application, u"Version", 2), (std::vector<HResult>{0, platform::kEFail}));
}

// An entry with an unreadable code is skipped, while the other entries of the same text still
// apply.
TEST_F(FailSwitchTest, BadEntriesAreIgnored) {
  env_.set("TALLYRA_SIM_FAIL", "Version=banana;IsLogin=0x80010108:always");
  auto application = app();
  EXPECT_EQ(call_member(application, u"Version").hr, platform::kSOk);
  EXPECT_EQ(call_member(application, u"IsLogin").hr, kDisconnected);
}

// An unqualified "Version" applies to Application's Version, and "Dataset.Next" only to Dataset's
// Next. The entry "bad" is skipped, and members not named get 0. A delayed call still returns its
// normal value.
TEST_F(FailSwitchTest, DelayedMembersStillAnswer) {
  env_.set("TALLYRA_SIM_DELAY", "Version=20;Dataset.Next=5;bad");
  EXPECT_EQ(test_delay_ms("Application", "Version"), 20u);
  EXPECT_EQ(test_delay_ms("Dataset", "Next"), 5u);
  EXPECT_EQ(test_delay_ms("Fields", "Next"), 0u);
  EXPECT_EQ(test_delay_ms("Application", "IsLogin"), 0u);
  const auto version = call_member(app(), u"Version");
  EXPECT_EQ(platform::utf16_to_utf8(version.result.s), "5.2.0.812");
}

}  // namespace
}  // namespace tallyra::sim
