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
  FakeProfile profile(fake::text(" \tSinar Harapan Trading Sdn. Bhd.\xC2\xA0 "));
  EXPECT_EQ(read_company_name(*profile.app), "Sinar Harapan Trading Sdn. Bhd.");
  EXPECT_EQ(profile.sql, "SELECT FIRST 1 COMPANYNAME FROM SY_PROFILE");
  ASSERT_TRUE(profile.dataset);
  EXPECT_EQ(profile.dataset->count("First"), 1);
  ASSERT_EQ(profile.dataset->count("FindField"), 1);
  EXPECT_EQ(platform::utf16_to_utf8(profile.dataset->calls().back().reversed_args.at(0).s),
            "COMPANYNAME");
}

TEST(CompanyNameTest, AValueThatIsNotTextGivesNoName) {
  const Variant values[] = {Variant::null(), Variant::empty(), Variant::r8(12.5), Variant::i4(7),
                            Variant::boolean(true)};
  for (const Variant& value : values) {
    FakeProfile profile(value);
    EXPECT_EQ(read_company_name(*profile.app), "") << value.vt;
  }
}

TEST(CompanyNameTest, EveryFailureGivesNoName) {
  struct Case {
    std::string what;
    std::function<void(FakeProfile&)> arrange;
  };
  const Case cases[] = {
      {"DBManager fails", [](FakeProfile& p) { p.app->fail("DBManager", {}); }},
      {"no DBManager", [](FakeProfile& p) { p.app->answer("DBManager", Variant::null()); }},
      {"NewDataSet fails", [](FakeProfile& p) { p.manager->fail("NewDataSet", {}); }},
      {"no dataset",
       [](FakeProfile& p) { p.manager->answer("NewDataSet", Variant::dispatch(nullptr)); }},
      {"not an object", [](FakeProfile& p) { p.manager->answer("NewDataSet", fake::text("x")); }},
      {"First fails",
       [](FakeProfile& p) { p.on_dataset = [](FakeDataSet& d) { d.fail("First", {}); }; }},
      {"FindField fails",
       [](FakeProfile& p) { p.on_dataset = [](FakeDataSet& d) { d.fail("FindField", {}); }; }},
      {"no such field", [](FakeProfile& p) { p.table.columns[0].name = "OTHER"; }},
      {"Value fails",
       [](FakeProfile& p) { p.on_dataset = [](FakeDataSet& d) { d.field(0).fail("Value", {}); }; }},
  };
  for (const Case& c : cases) {
    FakeProfile profile(fake::text("Acme"));
    c.arrange(profile);
    EXPECT_EQ(read_company_name(*profile.app), "") << c.what;
  }
  FakeProfile working(fake::text("Acme"));
  EXPECT_EQ(read_company_name(*working.app), "Acme");
}

TEST(CompanyNameTest, TheObjectsAreReleased) {
  FakeProfile profile(fake::text("Acme"));
  ASSERT_EQ(read_company_name(*profile.app), "Acme");
  // Only the test's own references remain.
  EXPECT_EQ(profile.manager.use_count(), 2);  // the test's and the app's fixed answer
  EXPECT_EQ(profile.dataset.use_count(), 1);
}

}  // namespace
}  // namespace tallyra::cli
