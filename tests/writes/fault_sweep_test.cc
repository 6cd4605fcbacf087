// The failure points of the three posting tools swept one by one (see support/fault_sweep.h): a
// lost connection at each call of a member (after it, or from it on for good), and an ordinary
// error after each, from the first call on until the tool runs past the last. One table of tools,
// one of faults.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fault_sweep.h"
#include "writes_fixture.h"

namespace tallyra::writes_test {
namespace {

using test_support::SweepFault;
using test_support::SweepHooks;
using test_support::SweepRun;
using test_support::SweepTool;

// Runs the sweep over the posting fixture's tools, database and log.
class FaultSweepTest : public PostingTest {
 protected:
  // Bundles what the sweep needs from this fixture: the fail_members hook, a call into a named
  // tool, a count of log lines reporting a lost connection, and the check that the books still
  // balance.
  SweepHooks hooks() {
    return SweepHooks{
        fail_members,
        [this](const std::string& tool, const Json& arguments) { return call(tool, arguments); },
        [] { return log_lines_with("Tallyra connection lost"); }, expect_books_balanced};
  }

  // The state's "n" grew by one, and so did every other count it holds.
  static bool one_more(const Json& before, const Json& after) {
    // Each counter captured before must be exactly one higher after, so a run that stored a
    // customer without its branch, or a payment without its knock-off, fails the check.
    for (const auto& [key, value] : before.items()) {
      if (after[key].get<std::int64_t>() != value.get<std::int64_t>() + 1) return false;
    }
    return true;
  }
};

// The shared middle of every lost-connection message; each tool adds what it sent before this part
// and how to look for it after.
const std::string kSaved =
    " was sent to be saved, so it may have been stored. Before trying again, ";

TEST_F(FaultSweepTest, EveryFailurePointOfEveryPostingTool) {
  // IV-SWEEP gives every payment run an invoice to knock 1 off.
  make_customer("P-SWEEP");
  value("create_sales_invoice", {{"customer_code", "P-SWEEP"},
                                 {"doc_date", "2026-12-04"},
                                 {"doc_no", "IV-SWEEP"},
                                 {"lines", {{{"description", "Work"}, {"unit_price", 100000}}}}});
  // Incremented by each run, so every attempt gets a fresh code or number; a run that did store
  // its record would otherwise make the next attempt a duplicate.
  int serial = 0;
  // Each entry pairs a maker of fresh arguments, the message expected on a lost connection and a
  // before/after check with a lambda that reads the counts that check compares.
  const std::vector<SweepTool> tools = {
      {"create_customer",
       [&] {
         const std::string code = "SW-C" + std::to_string(++serial);
         return SweepRun{{{"code", code}, {"company_name", "Sweep"}, {"address", {"1 Road"}}},
                         "The connection to Tallyra was lost after the customer " + code + kSaved +
                             "look for it with search_customers (text " + code + ").",
                         one_more};
       },
       [] {
         return Json{{"n", count("AR_CUSTOMER")}, {"branches", count("AR_CUSTOMERBRANCH")}};
       }},
      {"create_sales_invoice",
       [&] {
         const std::string number = "SW-IV" + std::to_string(++serial);
         return SweepRun{{{"customer_code", "P-SWEEP"},
                          {"doc_date", "2026-12-04"},
                          {"doc_no", number},
                          {"lines",
                           {{{"description", "A"}, {"qty", 2}, {"unit_price", 10}},
                            {{"description", "B"}, {"unit_price", 5}}}}},
                         "The connection to Tallyra was lost after the sales invoice " + number +
                             kSaved +
                             "look for it by its number with get_record (record_type "
                             "SL_IV, reference " +
                             number + ").",
                         [](const Json& before, const Json& after) {
                           // Two detail lines are sent, so SL_IVDTL grows by two while SL_IV grows
                           // by one.
                           return after["n"] == before["n"].get<std::int64_t>() + 1 &&
                                  after["lines"] == before["lines"].get<std::int64_t>() + 2;
                         }};
       },
       [] {
         return Json{{"n", count("SL_IV")}, {"lines", count("SL_IVDTL")}};
       }},
      {"create_customer_payment",
       [&] {
         const std::string number = "SW-PM" + std::to_string(++serial);
         return SweepRun{{{"customer_code", "P-SWEEP"},
                          {"doc_date", "2026-12-04"},
                          {"doc_no", number},
                          {"amount", 5},
                          {"payment_method", "310-000"},
                          {"knock_off", {{{"invoice_no", "IV-SWEEP"}, {"amount", 1}}}}},
                         "The connection to Tallyra was lost after the customer payment " + number +
                             kSaved +
                             "look for it by its number with get_record (record_type "
                             "AR_PM, reference " +
                             number + ").",
                         one_more};
       },
       [] {
         return Json{{"n", count("AR_PM")}, {"knock_offs", count("AR_KNOCKOFF")}};
       }},
  };
  // Each fault names the member to fail and the failure to give it; the suffix chooses when it
  // fires, and the one entry without a suffix is left to the sweep's default.
  const std::vector<SweepFault> faults = {
      {"BizObject.Save", "0x80010108:after"},     {"BizObject.DataSets", "0x80010108:after"},
      {"Dataset.FindField", "0x80010108:after"},  {"Field.Value", "0x80010108:after"},
      {"Dataset.FindField", "0x800706BA:always"}, {"Field.Value", "0x800706BE:always"},
      {"Field.DataType", "0x800401FD"},           {"Dataset.FindField", "0x80004005:after"},
      {"Field.Value", "0x80004005:after"},        {"Field.DataType", "0x80004005:after"},
  };
  for (const SweepTool& tool : tools) {
    for (const SweepFault& fault : faults) {
      // Returns how many failure points fired; zero would mean the fault never reached this tool's
      // path.
      const int fired = test_support::sweep_failure_points(hooks(), tool, fault);
      EXPECT_GT(fired, 0) << tool.name << " " << fault.member;
      // Stops at the first failing combination so that one broken tool does not repeat its
      // failures across every remaining fault.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tallyra::writes_test
