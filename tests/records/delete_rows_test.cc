/*
 * Tests delete_all_rows against a scripted section whose RecordCount reports a live row count and
 * whose Delete removes a set number of rows per call. Each round reads RecordCount, then calls
 * First and Delete while rows remain. A count of zero ends the loop successfully. A section that
 * never shrinks is given up after its count plus one deletions, with an error naming cdsDocDetail
 * and the rows left. A failing Delete ends the loop at once with the application's description as
 * the error text.
 */
#include "records/delete_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_com.h"

namespace tallyra {
namespace {

using fake::FakeObject;
using platform::Variant;

// A section of `rows` rows whose Delete takes `shrink` rows off per call (0: an application that
// reports success and keeps the row).
struct Section {
  FakeObject object;
  int rows;

  // The handlers capture this, so a Section must stay where it was built; a copy would still
  // change the original's rows.
  Section(int initial, int shrink) : rows(initial) {
    object.on("RecordCount", [this](std::uint16_t, const std::vector<Variant>&) {
      return FakeObject::ok(Variant::i4(rows));
    });
    object.answer("First", Variant{});
    object.on("Delete", [this, shrink](std::uint16_t, const std::vector<Variant>&) {
      rows -= shrink;
      return FakeObject::ok();
    });
  }

  std::vector<std::string> members() const {
    std::vector<std::string> names;
    for (const fake::Call& call : object.calls()) names.push_back(call.member);
    return names;
  }
};

TEST(DeleteAllRowsTest, DeletesEveryRowFromTheFirst) {
  Section section(2, 1);
  ASSERT_TRUE(delete_all_rows(section.object).ok());
  EXPECT_EQ(section.rows, 0);
  // Two rows give three RecordCount reads, and the last one sees zero.
  EXPECT_EQ(section.members(),
            (std::vector<std::string>{"RecordCount", "First", "Delete", "RecordCount", "First",
                                      "Delete", "RecordCount"}));
}

TEST(DeleteAllRowsTest, AnEmptySectionIsLeftAlone) {
  Section section(0, 1);
  ASSERT_TRUE(delete_all_rows(section.object).ok());
  EXPECT_EQ(section.members(), std::vector<std::string>{"RecordCount"});
}

TEST(DeleteAllRowsTest, ASectionThatDoesNotShrinkStopsAfterItsCountPlusOneRounds) {
  Section section(3, 0);
  const Status emptied = delete_all_rows(section.object);
  ASSERT_FALSE(emptied.ok());
  EXPECT_EQ(emptied.error().text(),
            "The line items could not be deleted: cdsDocDetail still has 3 rows after 4 "
            "deletions");
  // With 3 rows that never shrink, the loop stops after 3 + 1 = 4 deletions.
  EXPECT_EQ(section.object.count("Delete"), 4);
}

TEST(DeleteAllRowsTest, AFailingDeleteEndsTheLoopWithItsError) {
  Section section(3, 1);
  fake::Failure locked;
  locked.hr = platform::kDispEException;
  locked.excep.description = u"row is locked";
  section.object.fail("Delete", locked);
  const Status emptied = delete_all_rows(section.object);
  ASSERT_FALSE(emptied.ok());
  EXPECT_EQ(emptied.error().text(), "row is locked");
  EXPECT_EQ(section.object.count("Delete"), 1);
  // The row count is unchanged and only one Delete was made, so no further deletion was tried
  // after the error.
  EXPECT_EQ(section.rows, 3);
}

}  // namespace
}  // namespace tallyra
