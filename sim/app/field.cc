/*
 * Serves one column of a shared open query as a dispatch object. FieldName and DataType come from
 * the column definition. Value is looked up in the query's current row on each read. The shared
 * pointer keeps the query, and with it the company, alive while the field is held. A put of Value
 * reaches `put` because the member is settable, and it is refused with the application's read-only
 * exception.
 */
#include "sim/app/field.h"

#include <array>
#include <utility>

#include "sim/app/args.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/field_values.h"
#include "sim/app/outcomes.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

// The enumerators follow the order of kMembers, so `dispid - 1` names the same member in both.
enum Index : std::size_t { kFieldName, kDataType, kValue };
constexpr std::array<Member, 3> kMembers{{{"FieldName"}, {"DataType"}, {"Value", true}}};

class Field final : public DispatchObject {
 public:
  // `column` has to index the query's columns: the kind is read from it here, with no bounds
  // check.
  Field(std::thread::id owner, std::shared_ptr<OpenQuery> query, std::size_t column)
      : DispatchObject(owner, "Field", kMembers),
        query_(std::move(query)),
        column_(column),
        kind_(query_->rows.columns()[column].kind) {}

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 0)) return *bad;
    const Column& column = query_->rows.columns()[column_];
    switch (index) {
      case kFieldName:
        return returns(Variant::bstr_utf8(column.name));
      case kDataType:
        return returns(Variant::i4(data_type_code(column.kind)));
      default: {
        // A null pointer from `current` gives VT_NULL.
        const Value* value = query_->rows.current(column_);
        return returns(value ? field_variant(column.kind, *value) : Variant::null());
      }
    }
  }

  // The Value read row after row is written into the caller's outcome, reusing its text buffer.
  void call_into(std::size_t index, const std::vector<Variant>& args, InvokeOutcome& out) override {
    // Only the argument-less Value read is filled in place; every other member, and a Value read
    // with arguments, goes through `call`, which also checks the argument count.
    if (index != kValue || !args.empty()) {
      out = call(index, args);
      return;
    }
    const Value* value = query_->rows.current(column_);
    if (value == nullptr) {
      out = returns(Variant::null());
      return;
    }
    // succeeds_into clears `out` but keeps its text buffer, and the value is then written over it
    // using the kind cached at construction.
    assign_field_variant(kind_, *value, succeeds_into(out));
  }

  // Refused with the application's exception rather than member-not-found, because Value is listed
  // as settable.
  InvokeOutcome put(std::size_t, const Variant&) override {
    return raises("Cannot modify a read-only dataset");
  }

  std::shared_ptr<OpenQuery> query_;
  std::size_t column_;
  ColumnKind kind_;  // a query's columns keep their kinds for its whole life
};

}  // namespace

platform::ComRef new_field(std::thread::id owner, std::shared_ptr<OpenQuery> query,
                           std::size_t column) {
  return std::make_shared<Field>(owner, std::move(query), column);
}

}  // namespace tallyra::sim
