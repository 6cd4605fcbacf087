// The object model over the embedded Firebird company database: value kinds and DataType codes
// as Firebird delivers them, its error texts, and the company chosen by TALLYRA_SIM_DB and Login.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/text.h"
#include "sim/app/application.h"
#include "sim/app/company_files.h"
#include "sim_env.h"
#include "support/member_call.h"
#include "support/scratch_folder.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::InvokeOutcome;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;

// The company database file is built once per suite in a scratch folder and shared by every test;
// each test builds its own application object on it.
class RealCompanyTest : public ::testing::Test {
 protected:
  // Setup must create the demo company before any test runs; on failure, the assertion ends setup
  // and reports the error text.
  static void SetUpTestSuite() {
    folder_ = new test_support::ScratchFolder();
    file_ = new std::filesystem::path(folder_->path() / "company.fdb");
    const Status created = ensure_demo_company(*file_);
    ASSERT_TRUE(created.ok()) << created.error().text();
  }
  // The path is freed before its folder, the reverse of creation order.
  static void TearDownTestSuite() {
    delete file_;
    delete folder_;
  }

  // A fresh application on each call, on the shared file, with seed_demo false and
  // open_company_file as the opener.
  static ComRef app() { return new_application({CompanyFile{*file_, false}, open_company_file}); }

  // Returns null if either DBManager or NewDataSet fails, which is why callers assert on the
  // result.
  static ComRef select(const ComRef& application, std::string_view sql) {
    auto manager = object_member(application, u"DBManager");
    return object_member(manager, u"NewDataSet", {Variant::bstr_utf8(sql)});
  }

  static std::string text(const Variant& value) { return platform::utf16_to_utf8(value.s); }

  // Each test gets its own env_, which unsets every TALLYRA_SIM_* setting, so a setting made in
  // one test cannot reach the next.
  SimEnv env_;
  static test_support::ScratchFolder* folder_;
  static std::filesystem::path* file_;
};

test_support::ScratchFolder* RealCompanyTest::folder_ = nullptr;
std::filesystem::path* RealCompanyTest::file_ = nullptr;

// One row covers each column kind; every field must report its DataType code and the variant kind
// its Value arrives as.
TEST_F(RealCompanyTest, ValueKindsAndDataTypes) {
  auto dataset =
      select(app(),
             "SELECT CAST('Caf\xC3\xA9' AS VARCHAR(20)) AS T, CAST(-7 AS SMALLINT) AS S, "
             "CAST(2147483647 AS INTEGER) AS I, CAST(9000000000000000001 AS BIGINT) AS B, "
             "TRUE AS L, CAST(0.5 AS DOUBLE PRECISION) AS D, "
             "CAST(-1500.5 AS NUMERIC(18,2)) AS N, DATE '2023-03-15' AS DT, "
             "TIMESTAMP '2023-03-15 12:00:00' AS TS, "
             "CAST('Hello' AS BLOB SUB_TYPE TEXT) AS M, "
             "CAST('Hi!' AS BLOB SUB_TYPE BINARY) AS BB, "
             "CAST(NULL AS VARCHAR(5)) AS NV, COUNT(*) AS C FROM RDB$DATABASE");
  ASSERT_TRUE(dataset);
  struct Expected {
    std::u16string name;
    std::int64_t data_type;
    std::uint16_t vt;
  };
  // NUMERIC arrives as text, keeping its two decimals exactly. A NULL column keeps the DataType of
  // its declared type while its value is Null, and COUNT(*) arrives as a 64-bit integer, like
  // BIGINT.
  const Expected expected[] = {
      {u"T", 1, platform::kVtBstr},  {u"S", 2, platform::kVtI2},     {u"I", 3, platform::kVtI4},
      {u"B", 25, platform::kVtI8},   {u"L", 5, platform::kVtBool},   {u"D", 6, platform::kVtR8},
      {u"N", 37, platform::kVtBstr}, {u"DT", 9, platform::kVtDate},  {u"TS", 11, platform::kVtDate},
      {u"M", 16, platform::kVtBstr}, {u"BB", 15, platform::kVtBstr}, {u"NV", 1, platform::kVtNull},
      {u"C", 25, platform::kVtI8},
  };
  std::map<std::u16string, Variant> values;
  for (const auto& e : expected) {
    auto field = object_member(dataset, u"FindField", {Variant::bstr(e.name)});
    ASSERT_TRUE(field) << platform::utf16_to_utf8(e.name);
    EXPECT_EQ(call_member(field, u"DataType").result.i, e.data_type);
    values[e.name] = call_member(field, u"Value").result;
    EXPECT_EQ(values[e.name].vt, e.vt) << platform::utf16_to_utf8(e.name);
  }
  EXPECT_EQ(text(values[u"T"]), "Caf\xC3\xA9");
  EXPECT_EQ(values[u"S"].i, -7);
  EXPECT_EQ(values[u"I"].i, 2147483647);
  EXPECT_EQ(values[u"B"].i, 9000000000000000001);
  EXPECT_TRUE(values[u"L"].b);
  EXPECT_EQ(values[u"D"].r, 0.5);
  EXPECT_EQ(text(values[u"N"]), "-1500.50");
  // Dates arrive as day counts with the time of day as a fraction, so noon on the same day adds
  // 0.5.
  EXPECT_EQ(values[u"DT"].r, 45000.0);
  EXPECT_EQ(values[u"TS"].r, 45000.5);
  // Blob bytes are packed two to a UTF-16 unit, first byte in the low half: the five bytes of
  // Hello give three units, and the last unit holds o alone.
  EXPECT_EQ(values[u"M"].s, (std::u16string{u'e' << 8 | u'H', u'l' << 8 | u'l', u'o'}));
  // The binary blob uses the same packing: three bytes, two units.
  EXPECT_EQ(values[u"BB"].s, (std::u16string{u'i' << 8 | u'H', u'!'}));
  EXPECT_EQ(values[u"C"].i, 1);
}

// A field object fetched once keeps reading the current row as the cursor moves, here over a
// recursive query yielding 1 to 5.
TEST_F(RealCompanyTest, HeldFieldFollowsARealCursor) {
  auto dataset = select(app(),
                        "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                        "SELECT N + 1 FROM R WHERE N < 5) SELECT N FROM R");
  ASSERT_TRUE(dataset);
  auto fields = object_member(dataset, u"Fields");
  auto n = object_member(fields, u"Items", {Variant::i4(0)});
  std::vector<std::int64_t> seen;
  call_member(dataset, u"First");
  while (!call_member(dataset, u"Eof").result.b) {
    // n is never fetched again, so reading 1 to 5 shows that it follows the cursor.
    seen.push_back(call_member(n, u"Value").result.i);
    call_member(dataset, u"Next");
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  // RecordCount reports all five rows after the cursor has passed the end.
  EXPECT_EQ(call_member(dataset, u"RecordCount").result.i, 5);
}

// A bad query comes back as an exception outcome whose description carries the database's own
// message and the table name.
TEST_F(RealCompanyTest, SqlErrorsCarryFirebirdsText) {
  auto manager = object_member(app(), u"DBManager");
  const auto outcome =
      call_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT X FROM NO_SUCH_TABLE")});
  EXPECT_EQ(outcome.hr, platform::kDispEException);
  const auto description = platform::utf16_to_utf8(outcome.excep.description);
  EXPECT_NE(description.find("Table unknown"), std::string::npos) << description;
  EXPECT_NE(description.find("NO_SUCH_TABLE"), std::string::npos) << description;
  // Takes the error info that the failure left pending.
  platform::take_error_info();
}

TEST_F(RealCompanyTest, CompanyInfoQueriesRun) {
  auto application = app();
  auto profile = select(application,
                        "SELECT FIRST 1 COMPANYNAME, REMARK, BRN, BRN2, GSTNO, SALESTAXNO, "
                        "SERVICETAXNO, TIN, SIC, ADDRESS1, ADDRESS2, ADDRESS3, ADDRESS4, POSTCODE, "
                        "CITY, STATE, COUNTRY, PHONE1, EMAIL, URL, BIZNATURE, MYINVOIS_STARTDATE "
                        "FROM SY_PROFILE");
  ASSERT_TRUE(profile);
  // All 22 selected columns come back as fields.
  EXPECT_EQ(call_member(object_member(profile, u"Fields"), u"Count").result.i, 22);
  auto start = object_member(profile, u"FindField", {Variant::bstr(u"MYINVOIS_STARTDATE")});
  // The start date column reports code 9, the same as the DATE column in the value-kinds test.
  EXPECT_EQ(call_member(start, u"DataType").result.i, 9);

  auto database =
      select(application, "SELECT MON$DATABASE_NAME AS DATABASE_FILE FROM MON$DATABASE");
  ASSERT_TRUE(database);
  auto name = object_member(database, u"FindField", {Variant::bstr(u"DATABASE_FILE")});
  // The monitoring table names the file actually opened, which proves the application used the
  // suite's file.
  EXPECT_NE(text(call_member(name, u"Value").result).find("company.fdb"), std::string::npos);
}

// TALLYRA_SIM_DB makes default_company_file pick that path without seeding. Login then connects to
// the database it is given, not the file the application was built with.
TEST_F(RealCompanyTest, TallyraSimDbAndLoginNameTheCompanyFile) {
  env_.set("TALLYRA_SIM_DB", file_->string());
  const auto chosen = default_company_file();
  EXPECT_EQ(chosen.path, *file_);
  EXPECT_FALSE(chosen.seed_demo);

  env_.set("TALLYRA_SIM_NOT_LOGGED_IN", "1");
  env_.set("TALLYRA_SIM_USER", "ADMIN");
  env_.set("TALLYRA_SIM_PASSWORD", "pw");
  // The application is built on a file that doesn't exist, so only Login's database argument can
  // make a connection work.
  auto application =
      new_application({CompanyFile{folder_->path() / "absent.fdb", false}, open_company_file});
  const auto login = [&](const std::string& database) {
    return call_member(application, u"Login",
                       {Variant::bstr(u"ADMIN"), Variant::bstr(u"pw"), Variant::bstr(u""),
                        Variant::bstr_utf8(database)});
  };
  // A missing database fails with a described exception and leaves the application logged out.
  const auto missing = login((folder_->path() / "absent.fdb").string());
  EXPECT_EQ(missing.hr, platform::kDispEException);
  EXPECT_FALSE(missing.excep.description.empty());
  EXPECT_FALSE(call_member(application, u"IsLogin").result.b);
  platform::take_error_info();

  // Logging in to the real file succeeds, after which queries run.
  EXPECT_EQ(login(file_->string()).hr, platform::kSOk);
  EXPECT_TRUE(call_member(application, u"IsLogin").result.b);
  EXPECT_TRUE(select(application, "SELECT 1 AS N FROM RDB$DATABASE"));
}

}  // namespace
}  // namespace tallyra::sim
