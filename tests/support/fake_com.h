// Test-only objects behind the COM seam: objects whose members are small functions, with failure
// injection per member, a record of every call, and the apartment rule (a call from another
// thread than the creating one fails with RPC_E_WRONG_THREAD). Plus a fake application (IsLogin,
// Login, Version, DBManager.NewDataSet) over in-memory tables, and its registration.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/com.h"
#include "platform/text.h"

namespace tallyra::fake {

using platform::ComRef;
using platform::HResult;
using platform::InvokeOutcome;
using platform::Variant;

inline Variant text(std::string_view utf8) { return Variant::bstr_utf8(utf8); }

// A failure to inject on a member: once, a number of times, or always (`times` < 0).
struct Failure {
  HResult hr = platform::kEFail;
  int times = -1;
  platform::ExcepInfo excep;
  std::optional<platform::ErrorInfo> error_info;  // left on the thread before failing
  int skip = 0;                                   // calls that succeed before the failures start
};

// One call as the object received it.
struct Call {
  std::string member;
  std::uint16_t flags = 0;
  std::vector<Variant> reversed_args;  // as handed over: the last argument first
};

class FakeObject : public platform::ComObject {
 public:
  // Gets the arguments in the caller's natural order.
  using Member =
      std::function<InvokeOutcome(std::uint16_t flags, const std::vector<Variant>& args)>;

  FakeObject() : owner_(std::this_thread::get_id()) {}
  ~FakeObject() override {
    if (on_release) on_release();
  }

  // A member computed on each call.
  void on(const std::string& name, Member member) {
    members_[name] = std::move(member);
    id_of(name);
  }
  // A member answering a fixed value.
  void answer(const std::string& name, Variant value) {
    on(name, [value](std::uint16_t, const std::vector<Variant>&) { return ok(value); });
  }
  void fail(const std::string& name, Failure failure) { failures_[name] = std::move(failure); }

  static InvokeOutcome ok(Variant value = {}) {
    InvokeOutcome outcome;
    outcome.result = std::move(value);
    return outcome;
  }

  const std::vector<Call>& calls() const { return calls_; }
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& call : calls_) n += call.member == name ? 1 : 0;
    return n;
  }

  // How often the member's identifier was looked up (GetIDsOfNames).
  int lookups(const std::string& name) const {
    auto found = lookups_.find(name);
    return found == lookups_.end() ? 0 : found->second;
  }

  std::function<void()> on_release;

  platform::HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) override;

  InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                       const std::vector<Variant>& reversed_args) override;

 private:
  std::int32_t id_of(const std::string& name);

  std::thread::id owner_;
  std::vector<std::string> names_;
  std::map<std::string, Member> members_;
  std::map<std::string, Failure> failures_;
  std::vector<Call> calls_;
  std::map<std::string, int> lookups_;
};

// A column of a fake table.
struct Column {
  std::string name;
  std::int32_t data_type = 1;
};

struct Table {
  std::vector<Column> columns;
  std::vector<std::vector<Variant>> rows;
};

// A dataset over a table: Fields (Count, Items), FindField, First, Next, Eof and the fields'
// FieldName, DataType and Value (of the current row). Counts the Value reads of every row.
class FakeDataSet : public FakeObject {
 public:
  explicit FakeDataSet(Table table);

  // Value reads of the row at `index`.
  int reads_of_row(std::size_t index) const { return reads_.at(index); }
  FakeObject& field(std::size_t index) { return *fields_.at(index); }
  FakeObject& field_list() { return *fields_list_; }

 private:
  std::shared_ptr<FakeObject> make_field(std::size_t c);

  Table table_;
  std::vector<std::shared_ptr<FakeObject>> fields_;
  std::shared_ptr<FakeObject> fields_list_;
  std::size_t row_ = 0;
  std::vector<int> reads_;
};

// How the fake application behaves; shared by every object the registered class creates.
struct AppScript {
  bool logged_in = true;    // what IsLogin answers before any Login
  bool login_works = true;  // whether Login makes IsLogin true
  Table table;              // what every NewDataSet answers
  // Applied to every new application object, e.g. to inject failures.
  std::function<void(FakeObject& app)> setup;
  // The outcome of the class's factory when it should not create an object.
  std::optional<HResult> create_failure;
  std::optional<platform::ErrorInfo> create_error_info;
  bool create_nothing = false;

  std::atomic<int> creations{0};
  std::vector<std::shared_ptr<FakeObject>> apps;  // every object created, in order
  std::vector<std::shared_ptr<FakeDataSet>> datasets;
  std::vector<std::vector<std::string>> logins;  // Login's arguments in natural order
  std::vector<std::string> sql;                  // NewDataSet's texts
};

// A logged-in (or not, by `script`) application object whose every data set reads `script.table`.
std::shared_ptr<FakeObject> make_app(AppScript& script);

// Registers "Tallyr.BizApp" for the life of the object, creating fake applications by `script`.
class RegisteredApp {
 public:
  explicit RegisteredApp(AppScript& script);
  RegisteredApp(const RegisteredApp&) = delete;
  RegisteredApp& operator=(const RegisteredApp&) = delete;
  ~RegisteredApp();
};

}  // namespace tallyra::fake
