/*
 * Exposes an open query's row buffer as a dispatch object with six members. The constructor makes
 * one field object per column, each sharing the query so it reads the current row, plus one field
 * list over them. call answers every member by index; call_into answers Eof and Next in place, and
 * any other call goes through call. Failures in moving through the rows are raised with the status
 * text.
 */
#include "sim/app/dataset.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "sim/app/args.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/field.h"
#include "sim/app/field_list.h"
#include "sim/app/names.h"
#include "sim/app/outcomes.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

// The order must match kMembers, since a member's index is its position there.
enum Index : std::size_t { kFields, kFirst, kNext, kEof, kRecordCount, kFindField };
constexpr std::array<Member, 6> kMembers{
    {{"Fields"}, {"First"}, {"Next"}, {"Eof"}, {"RecordCount"}, {"FindField"}}};

// A successful move returns nothing; a failed one raises with the error's text.
InvokeOutcome moved(const Status& step) {
  return step ? returns_nothing() : raises(step.error().text());
}

class Dataset final : public DispatchObject {
 public:
  Dataset(std::thread::id owner, std::shared_ptr<OpenQuery> query)
      : DispatchObject(owner, "Dataset", kMembers), query_(std::move(query)) {
    for (std::size_t i = 0; i < query_->rows.columns().size(); ++i) {
      fields_.push_back(new_field(owner, query_, i));
    }
    field_list_ = new_field_list(owner, fields_);
  }

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (index == kFindField) {
      // FindField takes one argument; every other member takes none.
      if (auto bad = check_arg_count(args, 1)) return *bad;
      const auto name = text_arg(args[0]);
      if (!name.ok()) return fails(name.hr);
      return returns(Variant::dispatch(find_field(name.value)));
    }
    if (auto bad = check_arg_count(args, 0)) return *bad;
    auto& rows = query_->rows;
    switch (index) {
      case kFields:
        return returns(Variant::dispatch(field_list_));
      case kFirst:
        return moved(rows.first());
      case kNext:
        return moved(rows.next());
      case kEof:
        return returns(Variant::boolean(rows.eof()));
      // Only kRecordCount is left for the default; the count is returned as a 4-byte integer.
      default: {
        Result<std::size_t> count = rows.record_count();
        if (!count) return raises(count.error().text());
        return returns(Variant::i4(static_cast<std::int32_t>(*count)));
      }
    }
  }

  // Eof and Next, called once a row each while the rows are read, answer in place.
  void call_into(std::size_t index, const std::vector<Variant>& args, InvokeOutcome& out) override {
    // Other members, or Eof and Next given arguments, go through call so their arguments are
    // checked there.
    if ((index != kEof && index != kNext) || !args.empty()) {
      out = call(index, args);
      return;
    }
    if (index == kNext) {
      if (Status moved_on = query_->rows.next(); !moved_on) {
        out = raises(moved_on.error().text());
        return;
      }
    }
    // After a successful Next, the result is left as succeeds_into made it; only Eof writes a
    // boolean.
    Variant& value = succeeds_into(out);
    if (index == kEof) {
      value.vt = platform::kVtBool;
      value.b = query_->rows.eof();
    }
  }

  platform::ComRef find_field(std::string_view name) const {
    const auto& columns = query_->rows.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // The field object made for that column at construction is returned, so repeated lookups of
      // one name give the same object.
      if (same_name(columns[i].name, name)) return fields_[i];
    }
    return nullptr;
  }

  std::shared_ptr<OpenQuery> query_;
  std::vector<platform::ComRef> fields_;
  platform::ComRef field_list_;
};

}  // namespace

platform::ComRef new_dataset(std::thread::id owner, std::shared_ptr<OpenQuery> query) {
  return std::make_shared<Dataset>(owner, std::move(query));
}

}  // namespace tallyra::sim
