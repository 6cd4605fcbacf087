/*
 * Builds the Params collection and one Param object for each parameter of a report. Each Param
 * holds the shared ReportState and its own index rather than a value, so every read and write goes
 * to report_->params[index_], which Report's calculation later reads. Writes check the parameter's
 * DataType and convert the incoming variant: kind 1 stores a BSTR, kind 5 a boolean, the date
 * kinds VT_DATE and other kinds a double. A mismatch raises the conversion message.
 */
#include "sim/app/report_params.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "sim/app/args.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/outcomes.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

enum ParamIndex : std::size_t { kName, kDataType, kValue, kAsString, kAsBoolean };
constexpr std::array<Member, 5> kParamMembers{
    {{"Name"}, {"DataType"}, {"Value", true}, {"AsString", true}, {"AsBoolean", true}}};

// Kind 10, a time of day, is grouped with the dates: it is stored as VT_DATE, and text put into it
// is refused as "Date".
bool is_date_kind(std::int32_t data_type) {
  return data_type == 6 || data_type == 9 || data_type == 10 || data_type == 11;
}

class ReportParam final : public DispatchObject {
 public:
  ReportParam(std::thread::id owner, std::shared_ptr<ReportState> report, std::size_t index)
      : DispatchObject(owner, "Param", kParamMembers), report_(std::move(report)), index_(index) {}

 private:
  // The value is looked up through the shared state on each call, so a Param sees values written
  // through any other handle to the same report.
  ReportParamState& state() { return report_->params[index_]; }

  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 0)) return *bad;
    const ReportParamState& param = state();
    switch (index) {
      case kName:
        return returns(Variant::bstr_utf8(param.def->name));
      case kDataType:
        return returns(Variant::i4(param.def->data_type));
      case kValue:
        return returns(param.value);
      case kAsString: {
        // Booleans are rendered here as "True" or "False" instead of going through
        // variant_to_text.
        if (param.value.vt == platform::kVtBool) {
          return returns(Variant::bstr_utf8(param.value.b ? "True" : "False"));
        }
        auto text = platform::variant_to_text(param.value);
        if (!text.ok()) return fails(text.hr);
        return returns(Variant::bstr(std::move(text.value)));
      }
      // This is AsBoolean. Only a stored boolean is returned; any other stored value raises "can't
      // be used as Boolean".
      default:
        if (param.value.vt != platform::kVtBool) return refuses("Boolean");
        return returns(param.value);
    }
  }

  InvokeOutcome put(std::size_t index, const Variant& value) override {
    ReportParamState& param = state();
    const std::int32_t type = param.def->data_type;
    // AsString accepts writes only on kind 1. On any other kind it raises, for example "Parameter
    // 'DateFrom' can't be used as String."
    if (index == kAsString) {
      if (type != 1) return refuses("String");
      auto text = text_arg(value);
      if (!text.ok()) return fails(text.hr);
      param.value = Variant::bstr_utf8(text.value);
      return returns_nothing();
    }
    // Kind 5 takes a value through either Value or AsBoolean and converts it with variant_to_bool.
    // AsBoolean on any other kind refuses.
    if (index == kAsBoolean || (index == kValue && type == 5)) {
      if (type != 5) return refuses("Boolean");
      auto flag = platform::variant_to_bool(value);
      if (!flag.ok()) return fails(flag.hr);
      param.value = Variant::boolean(flag.value);
      return returns_nothing();
    }
    // Name and DataType cannot be written, and reach this point as member-not-found.
    if (index != kValue) return fails(kDispEMemberNotFound);
    if (type == 1) {
      auto text = text_arg(value);
      if (!text.ok()) return fails(text.hr);
      param.value = Variant::bstr_utf8(text.value);
      return returns_nothing();
    }
    // A BSTR is refused outright for number and date kinds, even one that would parse. For
    // example, "5" put into kind 7 raises "can't be used as Float".
    if (value.vt == platform::kVtBstr) return refuses(is_date_kind(type) ? "Date" : "Float");
    auto number = platform::variant_to_double(value);
    if (!number.ok()) return fails(number.hr);
    // The same converted double is wrapped as VT_DATE for the date kinds and as VT_R8 for the
    // others.
    param.value = is_date_kind(type) ? Variant::date(number.value) : Variant::r8(number.value);
    return returns_nothing();
  }

  InvokeOutcome refuses(const char* kind) {
    return raises("Parameter '" + std::string(state().def->name) + "' can't be used as " + kind +
                  ".");
  }

  std::shared_ptr<ReportState> report_;
  std::size_t index_;
};

enum ParamsIndex : std::size_t { kCount, kItems, kFind };
constexpr std::array<Member, 3> kParamsMembers{{{"Count"}, {"Items"}, {"Find"}}};

class ReportParams final : public DispatchObject {
 public:
  ReportParams(std::thread::id owner, std::shared_ptr<ReportState> report)
      : DispatchObject(owner, "Params", kParamsMembers), report_(std::move(report)) {
    // One Param is created per state entry, once, so Items and Find hand out the same objects on
    // every call.
    for (std::size_t i = 0; i < report_->params.size(); ++i) {
      items_.push_back(std::make_shared<ReportParam>(owner, report_, i));
    }
  }

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (index == kCount) {
      if (auto bad = check_arg_count(args, 0)) return *bad;
      return returns(Variant::i4(static_cast<std::int32_t>(items_.size())));
    }
    if (auto bad = check_arg_count(args, 1)) return *bad;
    // Find compares names exactly and returns VT_EMPTY when no parameter matches.
    if (index == kFind) {
      const auto name = text_arg(args[0]);
      if (!name.ok()) return fails(name.hr);
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (report_->params[i].def->name == name.value)
          return returns(Variant::dispatch(items_[i]));
      }
      return returns(Variant::empty());
    }
    // What remains is Items. With three parameters, Items(3) raises "List index out of bounds (3)"
    // and Items(-1) raises "List index out of bounds (-1)".
    const auto at = int_arg(args[0]);
    if (!at.ok()) return fails(at.hr);
    if (at.value < 0 || static_cast<std::size_t>(at.value) >= items_.size()) {
      return raises("List index out of bounds (" + std::to_string(at.value) + ")");
    }
    return returns(Variant::dispatch(items_[static_cast<std::size_t>(at.value)]));
  }

  std::shared_ptr<ReportState> report_;
  std::vector<platform::ComRef> items_;
};

}  // namespace

platform::ComRef new_report_params(std::thread::id owner, std::shared_ptr<ReportState> report) {
  return std::make_shared<ReportParams>(owner, std::move(report));
}

}  // namespace tallyra::sim
