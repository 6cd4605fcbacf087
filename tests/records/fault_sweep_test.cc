// The failure points of the four record tools that write, swept one by one (see
// support/fault_sweep.h): a lost connection at each call of a member (after it, or from it on for
// good), and an ordinary error after each, from the first call on until the tool runs past the
// last. One table of tools, one of faults. Then get_record, which reads: a lost connection at each
// reading of a field, and while a stored code is looked up, once or for good. Last, every call of
// the stored-code look-up failing in get_record, update_record and delete_record.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_fixture.h"
#include "support/fault_sweep.h"
#include "text/sql_quote.h"

namespace tallyra::records_test {
namespace {

using test_support::ReadSweepFault;
using test_support::ReadSweepTool;
using test_support::SweepFault;
using test_support::SweepHooks;
using test_support::SweepRun;
using test_support::SweepTool;

constexpr const char* kCustomer = "300-A0001";

class RecordFaultSweepTest : public RecordTest {
 protected:
  SweepHooks hooks() {
    return SweepHooks{
        fail_members,
        [this](const std::string& tool, const Json& arguments) { return call(tool, arguments); },
        [] { return log_lines_with("Tallyra connection lost"); }, expect_books_balanced};
  }

  Json invoice(const std::string& number) {
    return {{"record_type", "SL_IV"},
            {"fields", {{"CODE", kCustomer}, {"DOCNO", number}, {"DOCDATE", "2026-12-05"}}},
            {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", 30}}})}};
  }

  Json header(const std::string& table, const std::string& number) {
    const std::vector<Json> rows =
        query("SELECT DESCRIPTION, CANCELLED FROM " + table + " WHERE DOCNO = '" + number + "'");
    return rows.empty() ? Json() : rows.front();
  }

  void sweep(const std::string& prefix, const std::vector<SweepFault>& faults);
};

std::string lost_after(const std::string& record, const char* sent, const char* done,
                       const std::string& type, const std::string& number) {
  return "The connection to Tallyra was lost after the " + record + " was sent to be " + sent +
         ", so it may have been " + done +
         ". Before trying again, look for it by its number with get_record (record_type " + type +
         ", reference " + number + ").";
}

// Sweeps each of `faults` over the four tools, on documents whose numbers begin with `prefix`.
void RecordFaultSweepTest::sweep(const std::string& prefix, const std::vector<SweepFault>& faults) {
  const std::string updated = prefix + "UPD";
  const std::string cancelled = prefix + "CAN";
  text("create_record", invoice(updated));
  text("create_record", invoice(cancelled));
  int serial = 0;
  auto one_more = [](const Json& before, const Json& after) {
    return after["n"] == before["n"].get<std::int64_t>() + 1;
  };
  const std::vector<SweepTool> tools = {
      {"create_record",
       [&] {
         const std::string number = prefix + "R" + std::to_string(++serial);
         return SweepRun{invoice(number),
                         lost_after("sales invoice " + number, "saved", "stored", "SL_IV", number),
                         one_more};
       },
       [&] {
         return Json{{"n", count("SL_IV")}};
       }},
      {"update_record",
       [&] {
         const std::string description = "Sweep " + std::to_string(++serial);
         return SweepRun{
             {{"record_type", "SL_IV"},
              {"reference", updated},
              {"fields", {{"DESCRIPTION", description}}}},
             lost_after("sales invoice " + updated, "changed", "changed", "SL_IV", updated),
             [description](const Json&, const Json& after) {
               return after["DESCRIPTION"] == description;
             }};
       },
       [&] { return header("SL_IV", updated); }},
      {"cancel_document",
       [&] {
         if (header("SL_IV", cancelled)["CANCELLED"] == true) {
           text("cancel_document",
                {{"record_type", "SL_IV"}, {"doc_no", cancelled}, {"cancel", false}});
         }
         return SweepRun{
             {{"record_type", "SL_IV"}, {"doc_no", cancelled}},
             lost_after("sales invoice " + cancelled, "cancelled", "cancelled", "SL_IV", cancelled),
             [](const Json& before, const Json& after) {
               return before["CANCELLED"] == false && after["CANCELLED"] == true;
             }};
       },
       [&] { return header("SL_IV", cancelled); }},
      {"delete_record",
       [&] {
         const std::string number = prefix + "Q" + std::to_string(++serial);
         text("create_record", {{"record_type", "SL_QT"},
                                {"fields", {{"CODE", kCustomer}, {"DOCNO", number}}},
                                {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}}})}});
         return SweepRun{{{"record_type", "SL_QT"}, {"reference", number}},
                         lost_after("quotation " + number, "deleted", "deleted", "SL_QT", number),
                         [](const Json& before, const Json& after) {
                           return after["n"] == before["n"].get<std::int64_t>() - 1;
                         }};
       },
       [&] {
         return Json{{"n", count("SL_QT")}};
       }},
  };
  for (const SweepTool& tool : tools) {
    for (const SweepFault& fault : faults) {
      const int fired = test_support::sweep_failure_points(hooks(), tool, fault);
      // Save (Delete for delete_record) is called once: the one failure point that makes the
      // change and then loses the connection.
      const char* commit = tool.name == "delete_record" ? "BizObject.Delete" : "BizObject.Save";
      if (fault.member == commit) {
        EXPECT_EQ(fired, 1) << tool.name;
      }
      if (HasFailure()) return;
    }
  }
}

// A lost connection after each call, and an ordinary error after each.
TEST_F(RecordFaultSweepTest, EveryFailurePointOfEveryRecordTool) {
  sweep("SW-", {{"BizObject.Save", "0x80010108:after"},
                {"BizObject.Delete", "0x80010108:after"},
                {"BizObject.DataSets", "0x80010108:after"},
                {"Dataset.FindField", "0x80010108:after"},
                {"Field.Value", "0x80010108:after"},
                {"Dataset.FindField", "0x80004005:after"},
                {"Field.Value", "0x80004005:after"}});
}

// The connection lost for good while fields are read or typed: never a success without the note.
// A test of its own, so that neither sweep runs long.
TEST_F(RecordFaultSweepTest, EveryRecordToolLosingTheConnectionWhileReadingFields) {
  sweep("SX-", {{"Dataset.FindField", "0x800706BA:always"},
                {"Field.Value", "0x800706BE:always"},
                {"Field.DataType", "0x800401FD"}});
}

// The reading of a record's fields losing its connection: read again, or the error, never a
// record with fields missing. The invoice has one line, so each sweep stays short.
TEST_F(RecordFaultSweepTest, GetRecordReadsAgainOrAnswersTheLostConnection) {
  const Json invoice = value(
      "create_record",
      {{"record_type", "SL_IV"},
       {"fields", {{"CODE", "300-A0001"}}},
       {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 2}, {"UNITPRICE", 22.9}}})}});
  const ReadSweepTool tool{
      "get_record", {{"record_type", "SL_IV"}, {"reference", invoice["DOCNO"]}}, {}};
  const std::vector<ReadSweepFault> faults = test_support::lost_reading_faults();
  // Each field shown was found, typed and read: a failure point of each member at the least.
  const Json record = value("get_record", tool.arguments);
  std::size_t shown = record["main"].size();
  for (const Json& line : record["cdsDocDetail"]) shown += line.size();
  for (const ReadSweepFault& fault : faults) {
    const int fired = test_support::sweep_read_failure_points(hooks(), tool, fault);
    EXPECT_GE(static_cast<std::size_t>(fired), shown) << fault.member << "=" << fault.code;
    if (HasFailure()) return;
  }
}

// A code reached only through the one its table stores, in another letter case: a lost
// connection while that code is looked up is read again or answered, never "not found".
TEST_F(RecordFaultSweepTest, GetRecordByTheStoredCodeReadsAgainOrAnswersTheLostConnection) {
  text("create_record", {{"record_type", "AR_CUSTOMER"},
                         {"fields", {{"CODE", "Sw-Stored"}, {"COMPANYNAME", "Stored"}}}});
  const ReadSweepTool tool{
      "get_record", {{"record_type", "AR_CUSTOMER"}, {"reference", "sw-stored"}}, {}};
  EXPECT_EQ(value("get_record", tool.arguments)["main"]["CODE"], "Sw-Stored");
  for (const ReadSweepFault& fault :
       {ReadSweepFault{"NewDataSet", "0x800706BA", "The RPC server is unavailable."},
        ReadSweepFault{"NewDataSet", "0x800706BA:always", "The RPC server is unavailable."}}) {
    EXPECT_GE(test_support::sweep_read_failure_points(hooks(), tool, fault), 1) << fault.code;
    if (HasFailure()) return;
  }
}

// Every call of the stored-code look-up failing, one by one, with an error that is not a lost
// connection: the search ends with that error. It never falls on the looser form's record beside
// the one named, never changes the one named, and never calls it "not found". A run that gets past
// the look-up (a success, or a failure met later) ends the sweep of that member.
TEST_F(RecordFaultSweepTest, AFailedStoredCodeLookUpEndsTheSearch) {
  struct Fault {
    const char* member;
    const char* code;
    const char* message;  // the application's own text of the failure
  };
  const std::vector<Fault> faults = {
      {"Application.DBManager", "0x80004005", "Unspecified error"},
      {"DBManager.NewDataSet", "0x80004005", "Unspecified error"},
      {"Dataset.Fields", "0x80020009", "Injected failure"},
      {"Fields.Count", "0x8001010A", "The message filter indicated that the application is busy."},
      {"Fields.Items", "0x80004005", "Unspecified error"},
      {"Field.FieldName", "0x80004005", "Unspecified error"},
      {"Field.DataType", "0x80020009", "Injected failure"},
      {"Dataset.First", "0x8001010A", "The message filter indicated that the application is busy."},
      {"Dataset.Eof", "0x80004005", "Unspecified error"},
      {"Field.Value", "0x80020009", "Injected failure"},
      {"Dataset.Next", "0x80004005", "Unspecified error"},
  };
  struct Setup {
    std::vector<std::string> made;
    std::string reference;
    std::string named;  // the record the reference reaches when nothing fails
    std::string shown;  // the reference as the failure names it
  };
  const std::vector<Setup> setups = {
      // Only the stored code reaches it: a failure dropped would answer "not found".
      {{"Sw-Fs"}, "sw-fs", "Sw-Fs", "sw-fs"},
      // Found by the second look-up, of the trimmed form, after the first found nothing.
      {{"Sw-Ft"}, " sw-ft", "Sw-Ft", R"(" sw-ft")"},
      // The trimmed form's look-up would reach the other one.
      {{" Sw-Tz", "Sw-Tz"}, " sw-tz", " Sw-Tz", R"(" sw-tz")"},
  };
  const std::vector<std::string> tools = {"get_record", "update_record", "delete_record"};
  int serial = 0;
  for (const Setup& setup : setups) {
    std::string made_list;
    for (const std::string& code : setup.made) {
      made_list += (made_list.empty() ? "" : ", ") + text::quote_sql(code);
    }
    const auto names = [&] {
      Json state = Json::object();
      for (const Json& row :
           query("SELECT CODE, COMPANYNAME FROM AR_CUSTOMER WHERE CODE IN (" + made_list + ")")) {
        state[row["CODE"].get<std::string>()] = row["COMPANYNAME"];
      }
      return state;
    };
    const std::string failed =
        "Customer " + setup.shown + " could not be looked up by its stored code: ";
    for (const std::string& tool : tools) {
      for (const Fault& fault : faults) {
        int fired = 0;
        for (int n = 1;; ++n) {
          for (const std::string& code : setup.made) {
            if (names().contains(code)) continue;
            text("create_record", {{"record_type", "AR_CUSTOMER"},
                                   {"fields", {{"CODE", code}, {"COMPANYNAME", code}}}});
          }
          const std::string renamed = "Swept " + std::to_string(++serial);
          Json arguments = {{"record_type", "AR_CUSTOMER"}, {"reference", setup.reference}};
          if (tool == "update_record") arguments["fields"] = {{"COMPANYNAME", renamed}};
          const Json before = names();
          const std::string rule =
              std::string(fault.member) + "=" + fault.code + "@" + std::to_string(n);
          fail_members(rule);
          const Json answer = call(tool, arguments);
          fail_members("");
          const Json after = names();
          const std::string text = test_support::answer_text(answer);
          const std::string where = tool + " " + setup.reference + " with " + rule + ": " + text;

          EXPECT_EQ(text.find("was not found"), std::string::npos) << where;
          Json expected = before;
          if (answer.value("isError", true)) {
            if (text.starts_with(failed)) {
              EXPECT_EQ(text, failed + fault.message) << where;
              ++fired;
            }
          } else if (tool == "get_record") {
            // A field whose type could not be read is left out; each was made with its code as
            // its name.
            const Json main = Json::parse(text)["main"];
            EXPECT_EQ(main.value("CODE", setup.named), setup.named) << where;
            EXPECT_EQ(main.value("COMPANYNAME", setup.named), setup.named) << where;
          } else if (tool == "update_record") {
            expected[setup.named] = renamed;
          } else if (tool == "delete_record") {
            expected.erase(setup.named);
          }
          EXPECT_EQ(after, expected) << where;
          if (HasFailure() || !text.starts_with(failed)) break;
        }
        // The member's first call is the look-up's.
        EXPECT_GE(fired, 1) << tool << " " << setup.reference << " with " << fault.member;
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace tallyra::records_test
