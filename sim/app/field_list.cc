/*
 * Serves a fixed list of field objects as a collection. Count gives the list's size. Items takes
 * one integer argument as a 0-based index and returns that field as a dispatch value, or the
 * application's out-of-bounds exception.
 */
#include "sim/app/field_list.h"

#include <array>
#include <string>
#include <utility>

#include "sim/app/args.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/outcomes.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

enum Index : std::size_t { kCount, kItems };
constexpr std::array<Member, 2> kMembers{{{"Count"}, {"Items"}}};

class FieldList final : public DispatchObject {
 public:
  FieldList(std::thread::id owner, std::vector<platform::ComRef> fields)
      : DispatchObject(owner, "Fields", kMembers), fields_(std::move(fields)) {}

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (index == kCount) {
      // Count takes no arguments; a call with any gets the error from check_arg_count.
      if (auto bad = check_arg_count(args, 0)) return *bad;
      return returns(Variant::i4(static_cast<std::int32_t>(fields_.size())));
    }
    if (auto bad = check_arg_count(args, 1)) return *bad;
    // An argument that int_arg can't read fails the call with int_arg's own HRESULT, not with an
    // application exception.
    const auto item = int_arg(args[0]);
    if (!item.ok()) return fails(item.hr);
    // With 3 fields, Items(3) and Items(-1) both raise "List index out of bounds (…)" showing the
    // index given.
    if (item.value < 0 || static_cast<std::size_t>(item.value) >= fields_.size()) {
      return raises("List index out of bounds (" + std::to_string(item.value) + ")");
    }
    return returns(Variant::dispatch(fields_[static_cast<std::size_t>(item.value)]));
  }

  std::vector<platform::ComRef> fields_;
};

}  // namespace

platform::ComRef new_field_list(std::thread::id owner, std::vector<platform::ComRef> fields) {
  return std::make_shared<FieldList>(owner, std::move(fields));
}

}  // namespace tallyra::sim
