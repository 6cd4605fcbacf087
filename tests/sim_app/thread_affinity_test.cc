// Every object belongs to the thread that created the application: calls from any other thread
// fail with RPC_E_WRONG_THREAD, both the name lookup and the call.
#include <gtest/gtest.h>

#include <thread>

#include "fake_database.h"
#include "sim/app/application.h"
#include "sim_env.h"
#include "support/member_call.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;

TEST(ThreadAffinityTest, CallsFromAnotherThreadFail) {
  SimEnv env;
  FakeFiles files;
  FakeResult one;
  one.columns = {{"N", ColumnKind::kInteger, 0}};
  one.rows = {{std::int64_t{1}}};
  // The fake company answers exactly this SQL text with one row whose integer column N holds 1,
  // which the last check reads back through the field.
  files.company->results["SELECT N"] = one;

  auto app = new_application(files.options());
  auto manager = object_member(app, u"DBManager");
  auto dataset = object_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT N")});
  auto fields = object_member(dataset, u"Fields");
  auto field = object_member(fields, u"Items", {Variant::i4(0)});
  // The whole chain from application to field must resolve here, before the ids are looked up
  // below.
  ASSERT_TRUE(field);

  const std::pair<ComRef, std::u16string> members[] = {{app, u"IsLogin"},
                                                       {manager, u"NewDataSet"},
                                                       {dataset, u"Eof"},
                                                       {fields, u"Count"},
                                                       {field, u"Value"}};
  std::vector<std::int32_t> ids;
  // Ids are resolved on the owning thread first. The other thread therefore calls invoke with ids
  // known to be valid, so any failure comes from the thread check alone.
  for (const auto& [object, name] : members) ids.push_back(object->get_id_of_name(name).value);

  std::vector<platform::HResult> lookups;
  std::vector<platform::HResult> calls;
  // lookups and calls are written only by this thread and read only after join, which orders those
  // accesses.
  std::thread other([&] {
    for (std::size_t i = 0; i < std::size(members); ++i) {
      lookups.push_back(members[i].first->get_id_of_name(members[i].second).hr);
      calls.push_back(members[i].first->invoke(ids[i], platform::kDispatchMethodOrGet, {}).hr);
    }
  });
  other.join();
  EXPECT_EQ(lookups, std::vector<platform::HResult>(5, platform::kRpcEWrongThread));
  EXPECT_EQ(calls, std::vector<platform::HResult>(5, platform::kRpcEWrongThread));

  // The owner thread still gets its answers.
  EXPECT_EQ(call_member(field, u"Value").result.i, 1);
}

TEST(ThreadAffinityTest, AnApplicationCreatedOnAnotherThreadBelongsToThatThread) {
  SimEnv env;
  FakeFiles files;
  ComRef app;
  platform::HResult there = 1;
  std::thread other([&] {
    // The application is created and first called on the second thread; app and there are read on
    // the test thread only after join.
    app = new_application(files.options());
    there = call_member(app, u"Version").hr;
  });
  other.join();
  EXPECT_EQ(there, platform::kSOk);
  // The creating thread owns the application, not the thread running the test, so the same call
  // from the test thread is refused.
  EXPECT_EQ(call_member(app, u"Version").hr, platform::kRpcEWrongThread);
}

}  // namespace
}  // namespace tallyra::sim
