/*
 * Tests read_company_name against a fake application whose DBManager hands out datasets over a
 * one-row table with a single COMPANYNAME column. FakeProfile records the SQL it receives and
 * keeps the last dataset, so tests can count the calls made on it, and on_dataset lets a case make
 * each new dataset fail. The cases cover trimming, values that aren't text, an error for each step
 * from DBManager through NewDataSet, First, FindField and Value, and the release of every object
 * afterwards.
 */
#include "cli/company_name.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/fake_com.h"

namespace tallyra::cli {
namespace {

using fake::FakeDataSet;
using fake::FakeObject;
using platform::Variant;

// An application whose database manager answers every query with a one-row profile.
struct FakeProfile {
  explicit FakeProfile(Variant name) : table{{{"COMPANYNAME", 1}}, {{std::move(name)}}} {
    app->answer("DBManager", Variant::dispatch(manager));
    // Each NewDataSet call builds a new dataset from `table` as it stands at that moment, so a
    // case may change the table after construction; on_dataset runs before the dataset is
    // returned.
    manager->on("NewDataSet", [this](std::uint16_t, const std::vector<Variant>& args) {
      sql = platform::utf16_to_utf8(args.at(0).s);
      dataset = std::make_shared<FakeDataSet>(table);
      if (on_dataset) on_dataset(*dataset);
      return FakeObject::ok(Variant::dispatch(dataset));
    });
  }

  fake::Table table;
  std::shared_ptr<FakeObject> app = std::make_shared<FakeObject>();
  std::shared_ptr<FakeObject> manager = std::make_shared<FakeObject>();
  std::shared_ptr<FakeDataSet> dataset;
  std::function<void(FakeDataSet&)> on_dataset;
  std::string sql;
};

TEST(CompanyNameTest, ReadsTheFirstProfileRowTrimmed) {
  // The blank and tab at the start and the no-break space and blank at the end are all trimmed
  // off.
  FakeProfile profile(fake::text(" \tSinar Harapan Trading Sdn. Bhd.\xC2\xA0 "));
  EXPECT_EQ(read_company_name(*profile.app).value(), "Sinar Harapan Trading Sdn. Bhd.");
  EXPECT_EQ(profile.sql, "SELECT FIRST 1 COMPANYNAME FROM SY_PROFILE");
  ASSERT_TRUE(profile.dataset);
  EXPECT_EQ(profile.dataset->count("First"), 1);
  ASSERT_EQ(profile.dataset->count("FindField"), 1);
  // The argument that FindField received last is the field name it looked for.
  EXPECT_EQ(platform::utf16_to_utf8(profile.dataset->calls().back().reversed_args.at(0).s),
            "COMPANYNAME");
}

TEST(CompanyNameTest, AValueThatIsNotTextGivesNoName) {
  // Null, empty, double, integer and boolean values all succeed with an empty name rather than
  // failing.
  const Variant values[] = {Variant::null(), Variant::empty(), Variant::r8(12.5), Variant::i4(7),
                            Variant::boolean(true)};
  for (const Variant& value : values) {
    FakeProfile profile(value);
    const auto name = read_company_name(*profile.app);
    ASSERT_TRUE(name.ok()) << value.vt;
    EXPECT_EQ(*name, "") << value.vt;
  }
}

// Every failure is reported with its error, so that doctor can say why the company is unreadable.
TEST(CompanyNameTest, EveryFailureGivesItsError) {
  // An exception that the application raises, with its own text and code.
  fake::Failure failure;
  // The fake raises an application exception whose description and scode should reach the caller
  // unchanged as `expected`.
  failure.hr = platform::kDispEException;
  failure.excep.description = u"Table SY_PROFILE cannot be read";
  failure.excep.scode = static_cast<std::int32_t>(0x80004005u);
  const ComError expected{"Table SY_PROFILE cannot be read", 0x80004005};
  using Failure = fake::Failure;
  struct Case {
    std::string what;
    std::function<void(FakeProfile&, const Failure&)> arrange;
    std::string text;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"DBManager fails", [](FakeProfile& p, const Failure& e) { p.app->fail("DBManager", e); },
       expected.message, expected.hresult},
      {"no DBManager",
       [](FakeProfile& p, const Failure&) { p.app->answer("DBManager", Variant::null()); },
       "DBManager returned nothing", 0},
      {"NewDataSet fails",
       [](FakeProfile& p, const Failure& e) { p.manager->fail("NewDataSet", e); }, expected.message,
       expected.hresult},
      {"no dataset",
       [](FakeProfile& p, const Failure&) {
         p.manager->answer("NewDataSet", Variant::dispatch(nullptr));
       },
       "NewDataSet returned nothing", 0},
      {"not an object",
       [](FakeProfile& p, const Failure&) { p.manager->answer("NewDataSet", fake::text("x")); },
       "NewDataSet did not return an object", 0},
      {"First fails",
       [](FakeProfile& p, const Failure& e) {
         p.on_dataset = [e](FakeDataSet& d) { d.fail("First", e); };
       },
       expected.message, expected.hresult},
      {"FindField fails",
       [](FakeProfile& p, const Failure& e) {
         p.on_dataset = [e](FakeDataSet& d) { d.fail("FindField", e); };
       },
       expected.message, expected.hresult},
      {"no such field", [](FakeProfile& p, const Failure&) { p.table.columns[0].name = "OTHER"; },
       "FindField returned nothing", 0},
      {"Value fails",
       [](FakeProfile& p, const Failure& e) {
         p.on_dataset = [e](FakeDataSet& d) { d.field(0).fail("Value", e); };
       },
       expected.message, expected.hresult},
  };
  for (const Case& c : cases) {
    FakeProfile profile(fake::text("Acme"));
    c.arrange(profile, failure);
    const auto name = read_company_name(*profile.app);
    ASSERT_FALSE(name.ok()) << c.what;
    EXPECT_EQ(name.error().text(), c.text) << c.what;
    EXPECT_EQ(name.error().hresult(), c.code) << c.what;
  }
  // The same setup with no arrangement succeeds, so each failure above comes from its arrangement.
  FakeProfile working(fake::text("Acme"));
  EXPECT_EQ(read_company_name(*working.app).value(), "Acme");
}

TEST(CompanyNameTest, TheObjectsAreReleased) {
  FakeProfile profile(fake::text("Acme"));
  ASSERT_EQ(read_company_name(*profile.app).value(), "Acme");
  // Only the test's own references remain.
  EXPECT_EQ(profile.manager.use_count(), 2);  // the test's and the app's fixed answer
  // A count of 1 means read_company_name kept no reference to the dataset once it returned.
  EXPECT_EQ(profile.dataset.use_count(), 1);
}

}  // namespace
}  // namespace tallyra::cli
