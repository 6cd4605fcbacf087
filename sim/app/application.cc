/*
 * Builds the application object that automation clients talk to, over one Session shared with
 * every object it hands out. new_application fills the session from the login switches and the
 * options, then Application dispatches its six members by index. Login checks the user name and
 * password against environment variables, then switches the session's company. DBManager,
 * BizObjects and RptObjects are each created on first access with the same session and are kept
 * for later calls.
 */
#include "sim/app/application.h"

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/env.h"
#include "sim/app/args.h"
#include "sim/app/biz_object.h"
#include "sim/app/db_manager.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/names.h"
#include "sim/app/outcomes.h"
#include "sim/app/report_object.h"
#include "sim/app/session.h"
#include "sim/app/test_switches.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

// The enum order mirrors kMembers, and call compares its index against these values, so reordering
// one without the other would send calls to the wrong member.
enum Index : std::size_t { kIsLogin, kLogin, kVersion, kDbManager, kBizObjects, kRptObjects };
constexpr std::array<Member, 6> kMembers{
    {{"IsLogin"}, {"Login"}, {"Version"}, {"DBManager"}, {"BizObjects"}, {"RptObjects"}}};

constexpr char kBadCredentials[] = "Invalid user name or password.";

// Both variables are read at every call. When either is unset or empty, every Login fails, so an
// empty user name and password never match.
bool credentials_match(const std::string& user, const std::string& password) {
  const auto expected_user = platform::env_get("TALLYRA_SIM_USER");
  const auto expected_password = platform::env_get("TALLYRA_SIM_PASSWORD");
  if (!expected_user || !expected_password || expected_user->empty() ||
      expected_password->empty()) {
    return false;
  }
  return user == *expected_user && password == *expected_password;
}

class Application final : public DispatchObject {
 public:
  explicit Application(std::shared_ptr<Session> session)
      : DispatchObject(session->owner, "Application", kMembers), session_(std::move(session)) {}

 private:
  // Only Login takes arguments (four). Every other member must have none, or it fails with a bad
  // parameter count before the switch.
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (index == kLogin) {
      if (auto bad = check_arg_count(args, 4)) return *bad;
      return login(args);
    }
    if (auto bad = check_arg_count(args, 0)) return *bad;
    switch (index) {
      case kIsLogin:
        // With the stays-out switch on, this stays false even after a successful Login has opened
        // the company.
        return returns(Variant::boolean(session_->logged_in && !session_->login_stays_out));
      case kVersion:
        return returns(Variant::bstr_utf8(kApplicationVersion));
      case kDbManager:
        // The object is made on first access and cached, so repeated calls return the same object;
        // the default case serves BizObjects.
        if (!db_manager_) db_manager_ = new_db_manager(session_);
        return returns(Variant::dispatch(db_manager_));
      case kRptObjects:
        if (!rpt_objects_) rpt_objects_ = new_rpt_objects(session_);
        return returns(Variant::dispatch(rpt_objects_));
      default:
        if (!biz_objects_) biz_objects_ = new_biz_objects(session_);
        return returns(Variant::dispatch(biz_objects_));
    }
  }

  // An argument with no text form fails the whole call before the credentials are checked. The dcf
  // text at index 2 is read but never used.
  InvokeOutcome login(const std::vector<Variant>& args) {
    std::array<std::string, 4> texts;  // user, password, dcf, database
    for (std::size_t i = 0; i < texts.size(); ++i) {
      auto text = text_arg(args[i]);
      if (!text.ok()) return fails(text.hr);
      texts[i] = std::move(text.value);
    }
    // Bad credentials are raised before the company is touched, and a failed open leaves logged_in
    // unchanged.
    if (!credentials_match(texts[0], texts[1])) return raises(kBadCredentials);
    if (Status opened = open_company(texts[3]); !opened) return raises(opened.error().text());
    session_->logged_in = true;
    return returns_nothing();
  }

  // Switches to the company that Login names; the error when its file cannot be attached.
  Status open_company(const std::string& database) {
    // An empty name or DEMO returns to the default company. A new Company is built only when the
    // current one is at another path, so repeating a DEMO login keeps the open one.
    if (database.empty() || same_name(database, "DEMO")) {
      if (session_->company->file().path != session_->default_company.path) {
        session_->company = std::make_shared<Company>(session_->default_company, session_->open);
      }
      return Ok{};
    }
    // Without an open callback, no file other than the default can be attached.
    if (!session_->open) return ToolError::internal("The company database is not available.");
    CompanyFile file{database, false};
    OpenedDatabase opened = session_->open(file);
    // On failure the session keeps the company it had.
    if (!opened) return std::move(opened).error();
    session_->company = std::make_shared<Company>(std::move(file), std::move(*opened));
    return Ok{};
  }

  std::shared_ptr<Session> session_;
  platform::ComRef db_manager_;
  platform::ComRef biz_objects_;
  platform::ComRef rpt_objects_;
};

}  // namespace

platform::ComRef new_application(AppOptions options) {
  auto session = std::make_shared<Session>();
  session->owner = std::this_thread::get_id();
  // The stays-out switch also forces logged_in to false at the start, whatever the other switch
  // says.
  session->login_stays_out = switch_on("TALLYRA_SIM_LOGIN_STAYS_OUT");
  session->logged_in = !switch_on("TALLYRA_SIM_NOT_LOGGED_IN") && !session->login_stays_out;
  session->default_company = options.default_company;
  session->open = std::move(options.open);
  session->company = std::make_shared<Company>(std::move(options.default_company), session->open);
  return std::make_shared<Application>(std::move(session));
}

}  // namespace tallyra::sim
