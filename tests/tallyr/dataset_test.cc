/*
 * Tests the dataset helpers on fake COM objects. They cover finding and setting fields, finding
 * datasets and sections in a business object's DataSets collection, listing datasets and fields,
 * and turning rows into JSON. A lowercase sds prefix marks a name as internal: such datasets are
 * left out of lists, and such fields get code 29 without DataType being read. Rows drop fields of
 * codes 16 and 29 and empty or null values. A failure carrying one of the five lost-connection
 * codes ends a listing or row walk with that error, while other failures drop one field or mark it
 * 29.
 */
#include "tallyr/dataset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fake_com.h"
#include "tallyr/member_calls.h"

namespace tallyra {
namespace {

using fake::Failure;
using fake::FakeDataSet;
using fake::FakeObject;
using fake::Table;
using fake::text;
using platform::Variant;

// A business object whose DataSets collection holds datasets by name.
struct BizObject {
  // The business object answers DataSets with `collection`, and each dataset answers Name with its
  // own name.
  std::shared_ptr<FakeObject> object = std::make_shared<FakeObject>();
  std::shared_ptr<FakeObject> collection = std::make_shared<FakeObject>();
  std::vector<std::pair<std::string, std::shared_ptr<FakeObject>>> datasets;

  explicit BizObject(std::vector<std::string> names) {
    for (const std::string& name : names) {
      auto dataset = std::make_shared<FakeObject>();
      dataset->answer("Name", text(name));
      datasets.emplace_back(name, dataset);
    }
    object->answer("DataSets", Variant::dispatch(collection));
    collection->answer("Count", Variant::i4(static_cast<std::int32_t>(datasets.size())));
    // Items maps an index to a dataset, or to an empty Variant past the end. The handlers capture
    // this, so they read the datasets of the BizObject that built them.
    collection->on("Items", [this](std::uint16_t, const std::vector<Variant>& args) {
      const auto index = static_cast<std::size_t>(args.at(0).i);
      return FakeObject::ok(index < datasets.size() ? Variant::dispatch(datasets[index].second)
                                                    : Variant{});
    });
    // Find compares names exactly and answers null, not an error, for an unknown name; the
    // not-found cases below rely on that.
    collection->on("Find", [this](std::uint16_t, const std::vector<Variant>& args) {
      const std::string name = platform::utf16_to_utf8(args.at(0).s);
      for (const auto& [key, dataset] : datasets) {
        if (key == name) return FakeObject::ok(Variant::dispatch(dataset));
      }
      return FakeObject::ok(Variant::null());
    });
  }
};

// Nine columns given as name and type code, with two rows. The first is filled; the second holds
// empty text, nulls, an empty Variant, 0 and true, to show which values a row keeps.
Table invoice_lines() {
  Table table;
  table.columns = {{"ITEMCODE", 1}, {"QTY", 6},      {"AMOUNT", 8}, {"REMARK", 16}, {"sdsTrace", 1},
                   {"DETAILS", 29}, {"DELIVERY", 9}, {"ACTIVE", 5}, {"sdsx", 29}};
  table.rows = {
      {text("ANT-001"), Variant::r8(2), text("20.00"), text("note"), text("hidden"), text("x"),
       Variant::date(45000), Variant::boolean(false), text("y")},
      {text(""), Variant::r8(0), Variant::null(), text(""), text(""), Variant{}, Variant::null(),
       Variant::boolean(true), Variant{}},
  };
  return table;
}

class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::com_initialize_sta(); }
};

TEST_F(DatasetTest, FindFieldAndItsMessage) {
  FakeDataSet dataset(invoice_lines());
  Result<platform::ComRef> field = find_field(dataset, "QTY");
  ASSERT_TRUE(field.ok());
  // field(1) is QTY, the second column, so the found reference must be that very fake field.
  EXPECT_EQ(field->get(), &dataset.field(1));

  Result<platform::ComRef> missing = find_field(dataset, "qty_typo");
  ASSERT_FALSE(missing.ok());
  EXPECT_FALSE(missing.error().is_com());
  // A missing field is a non-COM error quoting the name as asked. A failing FindField passes its
  // code through as a COM error.
  EXPECT_EQ(missing.error().text(), "Field qty_typo not found in Tallyra");

  Failure failure;
  failure.hr = 0x80010108;
  dataset.fail("FindField", failure);
  Result<platform::ComRef> failed = find_field(dataset, "QTY");
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().is_com());
  EXPECT_EQ(failed.error().hresult(), 0x80010108u);
}

TEST_F(DatasetTest, SetFieldPutsTheValue) {
  FakeDataSet dataset(invoice_lines());
  // set_field looks the field up, then puts the value through Value with a single argument.
  ASSERT_TRUE(set_field(dataset, "QTY", Variant::r8(3)).ok());
  const fake::Call& put = dataset.field(1).calls().back();
  EXPECT_EQ(put.member, "Value");
  EXPECT_EQ(put.flags, 4);
  ASSERT_EQ(put.reversed_args.size(), 1u);
  EXPECT_EQ(put.reversed_args[0].r, 3);

  Status missing = set_field(dataset, "NOPE", Variant::r8(3));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(), "Field NOPE not found in Tallyra");

  Failure failure;
  failure.hr = platform::kDispEException;
  failure.excep.description = u"Quantity must not be negative.";
  // A DISP_E_EXCEPTION-style failure with a description gives that description as the error text,
  // marked as COM.
  dataset.field(1).fail("Value", failure);
  Status refused = set_field(dataset, "QTY", Variant::r8(-1));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is_com());
  EXPECT_EQ(refused.error().text(), "Quantity must not be negative.");
}

TEST_F(DatasetTest, SetFieldTextSkipsEmptyText) {
  FakeDataSet dataset(invoice_lines());
  // Empty text succeeds as a no-op, even for a field that does not exist. Non-empty text is put as
  // a BSTR.
  ASSERT_TRUE(set_field_text(dataset, "NO_SUCH_FIELD", "").ok());
  EXPECT_EQ(dataset.count("FindField"), 0);  // not even looked up

  ASSERT_TRUE(set_field_text(dataset, "ITEMCODE", "ANT-002").ok());
  const fake::Call& put = dataset.field(0).calls().back();
  EXPECT_EQ(put.flags, 4);
  EXPECT_EQ(put.reversed_args.at(0).vt, platform::kVtBstr);
  EXPECT_EQ(put.reversed_args.at(0).s, u"ANT-002");
}

TEST_F(DatasetTest, FindDatasetAndFindSection) {
  BizObject biz({"MainDataSet", "cdsDocDetail"});
  Result<platform::ComRef> detail = find_dataset(*biz.object, "cdsDocDetail");
  ASSERT_TRUE(detail.ok());
  EXPECT_EQ(*detail, biz.datasets[1].second);
  // find_section goes through the same collection: MainDataSet is datasets[0].
  EXPECT_EQ(*find_section(*biz.object, "MainDataSet"), biz.datasets[0].second);

  Result<platform::ComRef> no_dataset = find_dataset(*biz.object, "cdsKnockOff");
  ASSERT_FALSE(no_dataset.ok());
  EXPECT_TRUE(no_dataset.error().is_com());
  EXPECT_EQ(no_dataset.error().text(), "Find returned nothing");
  // find_dataset reports the null answer from Find as a COM error whose hresult is 0, while
  // find_section turns it into a non-COM message naming the section.
  EXPECT_EQ(no_dataset.error().hresult(), 0u);

  Result<platform::ComRef> no_section = find_section(*biz.object, "cdsKnockOff");
  ASSERT_FALSE(no_section.ok());
  EXPECT_FALSE(no_section.error().is_com());
  EXPECT_EQ(no_section.error().text(), "This record type has no cdsKnockOff section");

  // With DataSets answering null, both lookups fail in the same COM way, before any name is
  // compared.
  biz.object->answer("DataSets", Variant::null());
  for (Result<platform::ComRef> result :
       {find_dataset(*biz.object, "x"), find_section(*biz.object, "x")}) {
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is_com());
    EXPECT_EQ(result.error().text(), "DataSets returned nothing");
  }
}

TEST_F(DatasetTest, ListDatasetsLeavesInternalOnesOut) {
  BizObject biz({"MainDataSet", "cdsDocDetail", "sdsAudit", "SDSUpper"});
  Result<std::vector<std::string>> names = list_datasets(*biz.object);
  ASSERT_TRUE(names.ok());
  // Only the lowercase sds prefix is internal: sdsAudit is left out and SDSUpper is kept.
  EXPECT_EQ(*names, (std::vector<std::string>{"MainDataSet", "cdsDocDetail", "SDSUpper"}));

  // Count claims 5 with 4 datasets, so Items(4) gives an empty Variant and the listing fails
  // rather than returning a short list.
  biz.collection->answer("Count", Variant::i4(5));  // one more than Items can give
  Result<std::vector<std::string>> short_list = list_datasets(*biz.object);
  ASSERT_FALSE(short_list.ok());
  EXPECT_EQ(short_list.error().text(), "Items returned nothing");
}

// The five codes of a lost connection, and failures that are not one: an unspecified failure, the
// application's own error, a busy application (RPC_E_CALL_REJECTED) and the wrong apartment.
struct ReadFailure {
  platform::HResult hr;
  bool lost;
};
// `lost` marks the codes that end a field listing or a row with their own error; the others count
// as ordinary failures.
constexpr ReadFailure kReadFailures[] = {
    {0x800401FD, true},
    {0x800706BA, true},
    {0x800706BE, true},
    {0x80010105, true},
    {0x80010108, true},
    {platform::kEFail, false},
    {platform::kDispEException, false},
    {0x80010001, false},
    {platform::kRpcEWrongThread, false},
};

TEST_F(DatasetTest, ListFieldsGivesCodesAnd29ForInternalOrUnreadable) {
  FakeDataSet dataset(invoice_lines());
  Failure failure;
  failure.hr = 0x80004005;
  // QTY's unreadable DataType gives it code 29 instead of failing the listing.
  dataset.field(1).fail("DataType", failure);  // QTY's code cannot be read
  Result<std::vector<FieldInfo>> fields = list_fields(dataset);
  ASSERT_TRUE(fields.ok());
  ASSERT_EQ(fields->size(), 9u);
  EXPECT_EQ((*fields)[0].name, "ITEMCODE");
  EXPECT_EQ((*fields)[0].data_type, 1);
  EXPECT_EQ((*fields)[1].data_type, 29);
  EXPECT_EQ((*fields)[2].data_type, 8);
  EXPECT_EQ((*fields)[4].name, "sdsTrace");
  EXPECT_EQ((*fields)[4].data_type, 29);
  EXPECT_EQ(dataset.field(4).count("DataType"), 0);  // never read for an internal field

  // A failing FieldName, unlike DataType, fails the whole listing with its code.
  dataset.field(3).fail("FieldName", failure);
  Result<std::vector<FieldInfo>> broken = list_fields(dataset);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().hresult(), 0x80004005u);
}

TEST_F(DatasetTest, NextFieldInfoWalksTheList) {
  FakeDataSet dataset(invoice_lines());
  // index is the position of the next field and advances by one per call, against a count of 9.
  // From 7 the call gives ACTIVE and moves to 8; the call at 8 reads sdsx, the last; at 9 there is
  // no field.
  std::int32_t index = 7;
  Result<std::optional<FieldInfo>> next = next_field_info(dataset.field_list(), index, 9);
  ASSERT_TRUE(next.ok());
  ASSERT_TRUE(next->has_value());
  EXPECT_EQ((*next)->name, "ACTIVE");
  EXPECT_EQ(index, 8);
  ASSERT_TRUE(next_field_info(dataset.field_list(), index, 9).ok());
  Result<std::optional<FieldInfo>> end = next_field_info(dataset.field_list(), index, 9);
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(end->has_value());
}

TEST_F(DatasetTest, DatasetRowsLeaveOutEmptyInternalAndBlobFields) {
  FakeDataSet dataset(invoice_lines());
  Result<std::vector<Json>> rows = dataset_rows(dataset);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  // AMOUNT's text "20.00" under code 8 comes out as the number 20. REMARK (16), DETAILS and sdsx
  // (29) and the internal sdsTrace are absent.
  EXPECT_EQ((*rows)[0].dump(),
            R"({"ITEMCODE":"ANT-001","QTY":2,"AMOUNT":20,"DELIVERY":"2023-03-15","ACTIVE":false})");
  // Empty texts and nulls drop out; 0 and false stay.
  EXPECT_EQ((*rows)[1].dump(), R"({"QTY":0,"ACTIVE":true})");
}

TEST_F(DatasetTest, RowToJsonDropsWhatCannotBeRead) {
  FakeDataSet dataset(invoice_lines());
  // call_method "First" positions the dataset on the first row before it is read.
  ASSERT_TRUE(call_method(dataset, "First").ok());
  Failure failure;
  failure.hr = 0x80004005;
  dataset.field(0).fail("Value", failure);
  // GONE is no column and QTY is listed twice. The unreadable ITEMCODE and the missing GONE drop
  // out without failing, and the repeated QTY writes a single key.
  const std::vector<FieldInfo> fields = {
      {"ITEMCODE", 1}, {"QTY", 6}, {"GONE", 1}, {"QTY", 6}, {"AMOUNT", 8}};
  Result<Json> row = row_to_json(dataset, fields);
  ASSERT_TRUE(row.ok());
  EXPECT_EQ(row->dump(), R"({"QTY":2,"AMOUNT":20})");
  EXPECT_EQ(dataset.count("FindField"), 5);  // the repeated name is looked up twice
}

// A row with a field missing must not pass for the row: a lost connection met by FindField or by
// Value ends it with that error, while any other failure leaves that one field out.
TEST_F(DatasetTest, RowToJsonEndsOnALostConnectionOnly) {
  const std::vector<FieldInfo> fields = {{"ITEMCODE", 1}, {"QTY", 6}, {"AMOUNT", 8}};
  for (const ReadFailure& c : kReadFailures) {
    // The failure is tried both at the lookup and at reading the value of the same field.
    for (const std::string member : {"FindField", "Value"}) {
      SCOPED_TRACE(member + " failing with " + std::to_string(c.hr));
      FakeDataSet dataset(invoice_lines());
      ASSERT_TRUE(call_method(dataset, "First").ok());
      Failure failure;
      failure.hr = c.hr;
      if (member == "FindField") {
        failure.skip = 1;  // ITEMCODE is found, QTY is not, AMOUNT is again
        failure.times = 1;
        dataset.fail("FindField", failure);
      } else {
        dataset.field(1).fail("Value", failure);  // QTY's value
      }
      Result<Json> row = row_to_json(dataset, fields);
      // Either way the failure falls on QTY, the second field. A lost connection therefore stops
      // after two FindField calls, while any other failure just leaves QTY out.
      if (c.lost) {
        ASSERT_FALSE(row.ok());
        EXPECT_TRUE(row.error().is_com());
        EXPECT_EQ(row.error().hresult(), c.hr);
        EXPECT_EQ(dataset.count("FindField"), 2);  // nothing is read after it
      } else {
        ASSERT_TRUE(row.ok()) << row.error().text();
        EXPECT_EQ(row->dump(), R"({"ITEMCODE":"ANT-001","AMOUNT":20})");
      }
    }
  }
}

// The walk over every row ends too, when the connection goes on a later row.
TEST_F(DatasetTest, DatasetRowsEndOnALostConnectionInARow) {
  FakeDataSet dataset(invoice_lines());
  Failure failure;
  failure.hr = 0x800706BA;
  failure.skip = 1;  // the first row's QTY is read, the second row's is not
  dataset.field(1).fail("Value", failure);
  Result<std::vector<Json>> rows = dataset_rows(dataset);
  ASSERT_FALSE(rows.ok());
  EXPECT_TRUE(rows.error().is_com());
  EXPECT_EQ(rows.error().hresult(), 0x800706BAu);
  // One Next: the walk moved to the second row once and stopped there on the error, returning no
  // rows.
  EXPECT_EQ(dataset.count("Next"), 1);
}

// A type code guessed from a dead connection would hide the field from every row: only a lost
// connection ends the listing, any other failure of DataType gives the field code 29.
TEST_F(DatasetTest, ListFieldsEndsOnALostConnectionOfDataType) {
  for (const ReadFailure& c : kReadFailures) {
    SCOPED_TRACE(c.hr);
    FakeDataSet dataset(invoice_lines());
    Failure failure;
    failure.hr = c.hr;
    dataset.field(2).fail("DataType", failure);  // AMOUNT's
    Result<std::vector<FieldInfo>> fields = list_fields(dataset);
    if (c.lost) {
      ASSERT_FALSE(fields.ok());
      EXPECT_TRUE(fields.error().is_com());
      EXPECT_EQ(fields.error().hresult(), c.hr);
      EXPECT_EQ(dataset.field(3).count("FieldName"), 0);  // the listing stopped there
    } else {
      ASSERT_TRUE(fields.ok()) << fields.error().text();
      ASSERT_EQ(fields->size(), 9u);
      EXPECT_EQ((*fields)[2].name, "AMOUNT");
      // AMOUNT falls back to 29, and the listing goes on to REMARK, whose 16 is read normally.
      EXPECT_EQ((*fields)[2].data_type, 29);
      EXPECT_EQ((*fields)[3].data_type, 16);
    }
  }
}

TEST_F(DatasetTest, EmptyDataset) {
  Table table = invoice_lines();
  table.rows.clear();
  FakeDataSet dataset(table);
  Result<std::vector<Json>> rows = dataset_rows(dataset);
  ASSERT_TRUE(rows.ok());
  EXPECT_TRUE(rows->empty());
  // First and a single Eof check make up the whole walk when Eof is true at once.
  EXPECT_EQ(dataset.count("First"), 1);
  EXPECT_EQ(dataset.count("Eof"), 1);
  EXPECT_EQ(dataset.count("Next"), 0);
}

TEST_F(DatasetTest, DatasetRowsReportFailuresOfTheWalk) {
  FakeDataSet dataset(invoice_lines());
  Failure failure;
  failure.hr = 0x800706BE;
  // skip = 1 lets the first Eof check answer, so the failure lands on the check after the first
  // row. The row already read is not returned; the walk gives the error instead.
  failure.skip = 1;
  dataset.fail("Eof", failure);
  Result<std::vector<Json>> rows = dataset_rows(dataset);
  ASSERT_FALSE(rows.ok());
  EXPECT_TRUE(rows.error().is_com());
  EXPECT_EQ(rows.error().hresult(), 0x800706BEu);
}

}  // namespace
}  // namespace tallyra
