/*
 * Fake dispatch objects whose members are functions stored by name. get_id_of_name counts each
 * lookup and hands out identifiers that are indexes into a list of names. invoke turns an
 * identifier back into its name, records the call, applies any injected failure, then runs the
 * member with the arguments put back in natural order. FakeDataSet gives every column a field
 * object that reads the data set's shared current row, so First and Next move what every Value
 * answers. make_app and RegisteredApp build fake applications from an AppScript and record what
 * happens to them in that script.
 */
#include "support/fake_com.h"

#include "platform/text.h"

namespace tallyra::fake {

platform::HResultOr<std::int32_t> FakeObject::get_id_of_name(std::u16string_view name) {
  if (std::this_thread::get_id() != owner_) return {platform::kRpcEWrongThread, 0};
  const std::string utf8 = platform::utf16_to_utf8(name);
  // The lookup is counted after the thread check but before the name check, so lookups of unknown
  // names still show in lookups().
  ++lookups_[utf8];
  if (members_.count(utf8) == 0) return {platform::kDispEUnknownName, 0};
  return {platform::kSOk, id_of(utf8)};
}

InvokeOutcome FakeObject::invoke(std::int32_t dispid, std::uint16_t flags,
                                 const std::vector<Variant>& reversed_args) {
  InvokeOutcome outcome;
  if (std::this_thread::get_id() != owner_) {
    outcome.hr = platform::kRpcEWrongThread;
    return outcome;
  }
  // Identifiers come only from id_of, so a dispid is an index into names_; one never handed out
  // makes at() throw.
  const std::string& name = names_.at(static_cast<std::size_t>(dispid));
  // The call is recorded before any failure, so failed calls still show in calls() and count().
  calls_.push_back(Call{name, flags, reversed_args});
  if (auto it = failures_.find(name); it != failures_.end()) {
    Failure& failure = it->second;
    // With skip 2 and times 1, the first two calls run the member, the third fails, and later ones
    // run normally; times -1 never reaches zero, so it fails on every call after the skipped ones.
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
  // Reversed {c, b, a} becomes {a, b, c}, the order Member functions expect.
  const std::vector<Variant> args(reversed_args.rbegin(), reversed_args.rend());
  return members_.at(name)(flags, args);
}

// Names are only appended, so an identifier stays fixed; redefining a member with on() keeps its
// old identifier.
std::int32_t FakeObject::id_of(const std::string& name) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<std::int32_t>(i);
  }
  names_.push_back(name);
  return static_cast<std::int32_t>(names_.size() - 1);
}

FakeDataSet::FakeDataSet(Table table) : table_(std::move(table)) {
  reads_.assign(table_.rows.size(), 0);
  for (std::size_t c = 0; c < table_.columns.size(); ++c) fields_.push_back(make_field(c));
  fields_list_ = std::make_shared<FakeObject>();
  fields_list_->answer("Count", Variant::i4(static_cast<std::int32_t>(fields_.size())));
  fields_list_->on("Items", [this](std::uint16_t, const std::vector<Variant>& args) {
    // Items takes its index from the integer of the first argument; an index past the last field
    // answers an empty value rather than an error.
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
    // An unknown column answers a null object, not a failure.
    return ok(Variant::dispatch(nullptr));
  });
  on("First", [this](std::uint16_t, const std::vector<Variant>&) {
    row_ = 0;
    return ok();
  });
  on("Next", [this](std::uint16_t, const std::vector<Variant>&) {
    // Next may move past the last row; Eof is then true, and Value answers empty without counting
    // a read.
    ++row_;
    return ok();
  });
  on("Eof", [this](std::uint16_t, const std::vector<Variant>&) {
    return ok(Variant::boolean(row_ >= table_.rows.size()));
  });
}

std::shared_ptr<FakeObject> FakeDataSet::make_field(std::size_t c) {
  auto field = std::make_shared<FakeObject>();
  field->answer("FieldName", text(table_.columns[c].name));
  field->answer("DataType", Variant::i4(table_.columns[c].data_type));
  field->on("Value", [this, c](std::uint16_t, const std::vector<Variant>&) {
    if (row_ >= table_.rows.size()) return ok();
    // Reading two columns of row 0 makes reads_of_row(0) equal 2.
    ++reads_[row_];
    return ok(table_.rows[row_].at(c));
  });
  return field;
}

std::shared_ptr<FakeObject> make_app(AppScript& script) {
  auto app = std::make_shared<FakeObject>();
  // Shared by IsLogin and Login, so each application object keeps its own login state after
  // make_app returns.
  auto logged_in = std::make_shared<bool>(script.logged_in);
  app->on("IsLogin", [logged_in](std::uint16_t, const std::vector<Variant>&) {
    return FakeObject::ok(Variant::boolean(*logged_in));
  });
  // The script is captured by reference, so it must outlive the application object.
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
    // Each data set copies the table, so each has its own cursor and read counts.
    auto dataset = std::make_shared<FakeDataSet>(script.table);
    script.datasets.push_back(dataset);
    return FakeObject::ok(Variant::dispatch(dataset));
  });
  app->answer("DBManager", Variant::dispatch(manager));
  // setup runs last, so it can replace or fail any member defined above.
  if (script.setup) script.setup(*app);
  return app;
}

RegisteredApp::RegisteredApp(AppScript& script) {
  platform::register_com_class(u"Tallyr.BizApp", [&script]() -> platform::HResultOr<ComRef> {
    // Creation is counted before anything else, so failed and empty creations are counted too;
    // create_failure wins over create_nothing.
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

RegisteredApp::~RegisteredApp() { platform::unregister_com_class(u"Tallyr.BizApp"); }

}  // namespace tallyra::fake
