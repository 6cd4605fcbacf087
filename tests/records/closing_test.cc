// Every business object that a writing tool's work obtains is closed at the end, after a failure
// too (cancelled first then), and nothing is saved by a failed request. The work runs here on a
// stand-in application of this thread, seen through a proxy that notes the members called on
// each business object (those handed back by BizObjects.Find).
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "record_fixture.h"
#include "records/record_types.h"
#include "records/write_params.h"
#include "records/write_tools.h"
#include "sim/app/register.h"
#include "tallyr/write_guard.h"

namespace tallyra::records_test {
namespace {

using platform::ComRef;
using platform::InvokeOutcome;
using platform::Variant;

// What the proxy saw: per business object, the members called on it in order.
struct Seen {
  // Holds one slot per business object, in the order Find handed them back. Each slot lists that
  // object's member names in call order.
  std::vector<std::vector<std::string>> business_objects;
};

// A dispatch proxy that forwards every call to the wrapped object. It wraps each object that a
// successful call returns, so everything reached from the application passes through a proxy. Only
// proxies in the business-object role append to the shared record.
class Watching : public platform::ComObject {
 public:
  enum class Role { kOther, kBizObjects, kBusinessObject };

  // The index is the object's slot in Seen::business_objects and is used only in the
  // business-object role.
  Watching(ComRef inner, Role role, std::shared_ptr<Seen> seen, int index = -1)
      : inner_(std::move(inner)), role_(role), seen_(std::move(seen)), index_(index) {}

  platform::HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) override {
    platform::HResultOr<std::int32_t> id = inner_->get_id_of_name(name);
    // Calls arrive by dispatch id only, so the name is kept when it is resolved, for invoke to
    // log. An id never resolved through this proxy logs as an empty name, because operator[]
    // inserts one.
    if (id.ok()) names_[id.value] = platform::utf16_to_utf8(name);
    return id;
  }

  InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                       const std::vector<Variant>& args) override {
    const std::string name = names_[dispid];
    if (role_ == Role::kBusinessObject) {
      seen_->business_objects[static_cast<std::size_t>(index_)].push_back(name);
    }
    InvokeOutcome outcome = inner_->invoke(dispid, flags, args);
    // Failed calls and results without an object are passed back unwrapped.
    if (!platform::failed(outcome.hr) && outcome.result.object) {
      Role role = Role::kOther;
      int index = -1;
      // The role moves one step at a time: BizObjects read on an object of the other role, then
      // Find on a BizObjects proxy. Find elsewhere therefore logs nothing.
      if (role_ == Role::kOther && name == "BizObjects") role = Role::kBizObjects;
      if (role_ == Role::kBizObjects && name == "Find") {
        role = Role::kBusinessObject;
        // The index is taken before emplace_back, so it names the slot just added. After taken()
        // clears the record, numbering starts again at 0.
        index = static_cast<int>(seen_->business_objects.size());
        seen_->business_objects.emplace_back();
      }
      outcome.result.object =
          std::make_shared<Watching>(std::move(outcome.result.object), role, seen_, index);
    }
    return outcome;
  }

 private:
  ComRef inner_;
  Role role_;
  // Shared by every proxy and the fixture, so the test reads what all of them appended.
  std::shared_ptr<Seen> seen_;
  int index_;
  std::map<std::int32_t, std::string> names_;
};

class ClosingTest : public RecordTest {
 protected:
  void SetUp() override {
    platform::HResultOr<ComRef> created = platform::create_instance(sim::kStandinProgId);
    ASSERT_TRUE(created.ok() && created.value);
    seen_ = std::make_shared<Seen>();
    app_ = std::make_shared<Watching>(created.value, Watching::Role::kOther, seen_);
  }

  const RecordType& type(const char* code) { return **find_record_type(code); }

  // The members of each business object the last request obtained; the record is forgotten.
  std::vector<std::vector<std::string>> taken() {
    // std::exchange returns the record and leaves it empty, so each request is checked on its own
    // business objects only.
    return std::exchange(seen_->business_objects, {});
  }

  // Each business object's last member is Close, with Cancel right before it.
  void expect_cancelled_and_closed(const std::string& what) {
    const auto objects = taken();
    ASSERT_FALSE(objects.empty()) << what;
    for (const auto& members : objects) {
      // At least two members are needed before size() - 2 can be read.
      ASSERT_GE(members.size(), 2u) << what;
      EXPECT_EQ(members[members.size() - 2], "Cancel") << what;
      EXPECT_EQ(members.back(), "Close") << what;
    }
  }

  std::shared_ptr<Seen> seen_;
  ComRef app_;
};

CreateRecordParams invoice(Json fields, std::vector<Json> lines = {}) {
  CreateRecordParams params;
  params.record_type = "SL_IV";
  params.fields = std::move(fields);
  params.lines = std::move(lines);
  return params;
}

TEST_F(ClosingTest, EveryFailedWriteCancelsAndClosesItsBusinessObject) {
  // The counts taken before the cases are compared after each one, to show that no failed request
  // stored an invoice or a payment.
  const std::int64_t invoices = count("SL_IV");
  const std::int64_t payments = count("AR_PM");
  const Json rice = {{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}};
  struct Case {
    const char* what;
    CreateRecordParams params;
    const char* message;  // how the error text begins
  };
  std::vector<Case> cases;
  cases.push_back({"unknown field", invoice({{"CODE", "300-A0001"}, {"NOPE", 1}}),
                   "Unknown field NOPE. Valid fields: DOCKEY, "});
  cases.push_back({"a value of the wrong kind",
                   invoice({{"CODE", "300-A0001"}, {"DOCDATE", "2026-12-01"}},
                           {{{"ITEMCODE", "RICE-5KG"}, {"QTY", "x"}}}),
                   R"(cdsDocDetail line 1: QTY: value "x" is not valid for a number field)"});
  cases.push_back({"a customer that does not exist",
                   invoice({{"CODE", "NO-SUCH-CUSTOMER"}}, {rice}),
                   "Customer NO-SUCH-CUSTOMER not found."});
  cases.push_back({"an item that does not exist",
                   invoice({{"CODE", "300-A0001"}}, {{{"ITEMCODE", "NO-SUCH-ITEM"}, {"QTY", 1}}}),
                   "Item NO-SUCH-ITEM not found"});
  CreateRecordParams knock_off;
  knock_off.record_type = "AR_PM";
  knock_off.fields = {{"CODE", "300-A0001"}, {"PAYMENTMETHOD", "310-000"}, {"DOCAMT", 10}};
  // A knock-off of IV-99999, which the test expects not to be outstanding for this customer.
  knock_off.knock_off = {KnockOffItem{"IV-99999", 10, std::nullopt}};
  cases.push_back({"a knock-off of a document that is not outstanding", knock_off,
                   "These documents are not outstanding for this party: IV-99999"});

  for (const Case& c : cases) {
    // Each request gets a fresh WriteMark.
    WriteMark mark;
    Result<Json> created =
        do_create_record(*app_, type(c.params.record_type.c_str()), c.params, mark);
    EXPECT_FALSE(created.ok()) << c.what;
    // The error is read only when the request failed, and only the start of its text is compared.
    if (!created.ok()) {
      EXPECT_TRUE(created.error().text().starts_with(c.message)) << created.error().text();
    }
    expect_cancelled_and_closed(c.what);
    EXPECT_EQ(count("SL_IV"), invoices) << c.what;
    EXPECT_EQ(count("AR_PM"), payments) << c.what;
  }

  UpdateRecordParams update;
  update.record_type = "SL_IV";
  update.reference = "IV-00001";
  update.fields = {{"NOPE", 1}};
  // The failure comes from an unknown field, so the update path must cancel and close just as the
  // create path does.
  update.replace_lines = std::vector<Json>{rice};
  WriteMark mark;
  EXPECT_FALSE(do_update_record(*app_, type("SL_IV"), update, mark).ok());
  expect_cancelled_and_closed("update_record with an unknown field");
}

// (A master record, so that the customer whose record other tests read is left as it was.)
TEST_F(ClosingTest, ASuccessClosesWithoutCancelling) {
  CreateRecordParams area;
  area.record_type = "AREA";
  area.fields = {{"CODE", "ZZ-CLOSE"}, {"DESCRIPTION", "Closed after saving"}};
  WriteMark mark;
  Result<Json> created = do_create_record(*app_, type("AREA"), area, mark);
  ASSERT_TRUE(created.ok()) << created.error().text();
  const auto objects = taken();
  // Exactly one business object was obtained; its last member is Close, and Cancel is never called
  // on it.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].back(), "Close");
  EXPECT_EQ(std::count(objects[0].begin(), objects[0].end(), "Cancel"), 0);
}

}  // namespace
}  // namespace tallyra::records_test
