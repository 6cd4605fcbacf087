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

  std::function<void()> on_release;

  platform::HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) override {
    if (std::this_thread::get_id() != owner_) return {platform::kRpcEWrongThread, 0};
    const std::string utf8 = platform::utf16_to_utf8(name);
    if (members_.count(utf8) == 0) return {platform::kDispEUnknownName, 0};
    return {platform::kSOk, id_of(utf8)};
  }

  InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                       const std::vector<Variant>& reversed_args) override {
    InvokeOutcome outcome;
    if (std::this_thread::get_id() != owner_) {
      outcome.hr = platform::kRpcEWrongThread;
      return outcome;
    }
    const std::string& name = names_.at(static_cast<std::size_t>(dispid));
    calls_.push_back(Call{name, flags, reversed_args});
    if (auto it = failures_.find(name); it != failures_.end()) {
      Failure& failure = it->second;
      if (failure.skip > 0) {
        --failure.skip;
      } else if (failure.times != 0) {
        if (failure.times > 0) --failure.times;
        if (failure.error_info) platform::set_error_info(failure.error_info);
        outcome.hr = failure.hr;
        outcome.excep = failure.excep;
        return outcome;
      }
    }
    const std::vector<Variant> args(reversed_args.rbegin(), reversed_args.rend());
    return members_.at(name)(flags, args);
  }

 private:
  std::int32_t id_of(const std::string& name) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return static_cast<std::int32_t>(i);
    }
    names_.push_back(name);
    return static_cast<std::int32_t>(names_.size() - 1);
  }

  std::thread::id owner_;
  std::vector<std::string> names_;
  std::map<std::string, Member> members_;
  std::map<std::string, Failure> failures_;
  std::vector<Call> calls_;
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
  explicit FakeDataSet(Table table) : table_(std::move(table)) {
    reads_.assign(table_.rows.size(), 0);
    for (std::size_t c = 0; c < table_.columns.size(); ++c) fields_.push_back(make_field(c));
    fields_list_ = std::make_shared<FakeObject>();
    fields_list_->answer("Count", Variant::i4(static_cast<std::int32_t>(fields_.size())));
    fields_list_->on("Items", [this](std::uint16_t, const std::vector<Variant>& args) {
      const auto index = static_cast<std::size_t>(args.at(0).i);
      if (index >= fields_.size()) return ok();
      return ok(Variant::dispatch(fields_[index]));
    });
    answer("Fields", Variant::dispatch(fields_list_));
    on("FindField", [this](std::uint16_t, const std::vector<Variant>& args) {
      const std::string name = platform::utf16_to_utf8(args.at(0).s);
      for (std::size_t c = 0; c < table_.columns.size(); ++c) {
        if (table_.columns[c].name == name) return ok(Variant::dispatch(fields_[c]));
      }
      return ok(Variant::dispatch(nullptr));
    });
    on("First", [this](std::uint16_t, const std::vector<Variant>&) {
      row_ = 0;
      return ok();
    });
    on("Next", [this](std::uint16_t, const std::vector<Variant>&) {
      ++row_;
      return ok();
    });
    on("Eof", [this](std::uint16_t, const std::vector<Variant>&) {
      return ok(Variant::boolean(row_ >= table_.rows.size()));
    });
  }

  // Value reads of the row at `index`.
  int reads_of_row(std::size_t index) const { return reads_.at(index); }
  FakeObject& field(std::size_t index) { return *fields_.at(index); }
  FakeObject& field_list() { return *fields_list_; }

 private:
  std::shared_ptr<FakeObject> make_field(std::size_t c) {
    auto field = std::make_shared<FakeObject>();
    field->answer("FieldName", text(table_.columns[c].name));
    field->answer("DataType", Variant::i4(table_.columns[c].data_type));
    field->on("Value", [this, c](std::uint16_t, const std::vector<Variant>&) {
      if (row_ >= table_.rows.size()) return ok();
      ++reads_[row_];
      return ok(table_.rows[row_].at(c));
    });
    return field;
  }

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

inline std::shared_ptr<FakeObject> make_app(AppScript& script) {
  auto app = std::make_shared<FakeObject>();
  auto logged_in = std::make_shared<bool>(script.logged_in);
  app->on("IsLogin", [logged_in](std::uint16_t, const std::vector<Variant>&) {
    return FakeObject::ok(Variant::boolean(*logged_in));
  });
  app->on("Login", [&script, logged_in](std::uint16_t, const std::vector<Variant>& args) {
    std::vector<std::string> texts;
    for (const Variant& arg : args) texts.push_back(platform::utf16_to_utf8(arg.s));
    script.logins.push_back(texts);
    *logged_in = script.login_works;
    return FakeObject::ok();
  });
  app->answer("Version", text("9.1.0.7"));
  auto manager = std::make_shared<FakeObject>();
  manager->on("NewDataSet", [&script](std::uint16_t, const std::vector<Variant>& args) {
    script.sql.push_back(platform::utf16_to_utf8(args.at(0).s));
    auto dataset = std::make_shared<FakeDataSet>(script.table);
    script.datasets.push_back(dataset);
    return FakeObject::ok(Variant::dispatch(dataset));
  });
  app->answer("DBManager", Variant::dispatch(manager));
  if (script.setup) script.setup(*app);
  return app;
}

// Registers "Tallyr.BizApp" for the life of the object, creating fake applications by `script`.
class RegisteredApp {
 public:
  explicit RegisteredApp(AppScript& script) {
    platform::register_com_class(u"Tallyr.BizApp", [&script]() -> platform::HResultOr<ComRef> {
      ++script.creations;
      if (script.create_failure) {
        if (script.create_error_info) platform::set_error_info(script.create_error_info);
        return {*script.create_failure, nullptr};
      }
      if (script.create_nothing) return {platform::kSOk, nullptr};
      auto app = make_app(script);
      script.apps.push_back(app);
      return {platform::kSOk, app};
    });
  }
  RegisteredApp(const RegisteredApp&) = delete;
  RegisteredApp& operator=(const RegisteredApp&) = delete;
  ~RegisteredApp() { platform::unregister_com_class(u"Tallyr.BizApp"); }
};

}  // namespace tallyra::fake
