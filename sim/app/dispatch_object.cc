/*
 * Gives every member-list class one IDispatch front: get_id_of_name turns a member name, matched
 * without regard to ASCII case, into its 1-based position in the list. invoke and invoke_into
 * route each call to the member at dispid - 1. An argument-less read on the owner's thread with no
 * test switch set goes straight to call_into. Any other call goes through invoke_checked, which
 * checks the thread, the dispid and the flags in that order, lets the test switches replace the
 * outcome before or after the member runs, and passes the member its arguments in natural order
 * through run_member.
 */
#include "sim/app/dispatch_object.h"

#include "sim/app/names.h"
#include "sim/app/outcomes.h"
#include "sim/app/test_switches.h"

namespace tallyra::sim {

using platform::HResultOr;
using platform::InvokeOutcome;
using platform::Variant;

namespace {

// Either bit makes a call a read, so flags 3 (method and property get together) reach `call` just
// as 1 or 2 do.
constexpr std::uint16_t kDispatchMethod = 1;
constexpr std::uint16_t kDispatchPropertyGet = 2;

}  // namespace

DispatchObject::DispatchObject(std::thread::id owner, std::string_view class_name,
                               std::span<const Member> members)
    : owner_(owner), class_name_(class_name), members_(members) {}

// Dispids are list position + 1: the first member is 1, and a failed lookup's 0 matches no member.
HResultOr<std::int32_t> DispatchObject::get_id_of_name(std::u16string_view name) {
  // The thread is checked before the name, so a wrong-thread call fails with RPC_E_WRONG_THREAD
  // even for an unknown name.
  if (std::this_thread::get_id() != owner_) return {platform::kRpcEWrongThread, 0};
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (same_name(name, members_[i].name))
      return {platform::kSOk, static_cast<std::int32_t>(i + 1)};
  }
  return {platform::kDispEUnknownName, 0};
}

InvokeOutcome DispatchObject::invoke(std::int32_t dispid, std::uint16_t flags,
                                     const std::vector<Variant>& reversed_args) {
  InvokeOutcome outcome;
  invoke_into(dispid, flags, reversed_args, outcome);
  return outcome;
}

void DispatchObject::invoke_into(std::int32_t dispid, std::uint16_t flags,
                                 const std::vector<Variant>& reversed_args, InvokeOutcome& out) {
  // The call made row after row: a read without arguments of a member that exists, on the
  // owner's thread, no test switch set. It passes every check below, which the rest take in turn.
  if ((flags & (kDispatchMethod | kDispatchPropertyGet)) != 0 && reversed_args.empty() &&
      dispid >= 1 && static_cast<std::size_t>(dispid) <= members_.size() &&
      std::this_thread::get_id() == owner_ && test_switches_idle()) {
    // The arguments are empty here, so passing them without reversing them gives the same call.
    call_into(static_cast<std::size_t>(dispid - 1), reversed_args, out);
    return;
  }
  invoke_checked(dispid, flags, reversed_args, out);
}

[[gnu::noinline]] void DispatchObject::invoke_checked(std::int32_t dispid, std::uint16_t flags,
                                                      const std::vector<Variant>& reversed_args,
                                                      InvokeOutcome& out) {
  // The thread check comes first, so a wrong-thread call with a bad dispid still reports
  // RPC_E_WRONG_THREAD.
  if (std::this_thread::get_id() != owner_) {
    out = fails(platform::kRpcEWrongThread);
    return;
  }
  if (dispid < 1 || static_cast<std::size_t>(dispid) > members_.size()) {
    out = fails(kDispEMemberNotFound);
    return;
  }
  const auto index = static_cast<std::size_t>(dispid - 1);
  const Member& member = members_[index];
  const bool reads = (flags & (kDispatchMethod | kDispatchPropertyGet)) != 0;
  // A put needs the flags to be exactly the property-put value; for example, flags 12 (property
  // put plus putref) are neither a read nor a put and give member-not-found.
  const bool puts = !reads && flags == platform::kDispatchPropertyPut;
  if (!reads && !(puts && member.settable)) {
    out = fails(kDispEMemberNotFound);
    return;
  }

  if (test_switches_idle()) {
    run_member(index, puts, reversed_args, out);
    return;
  }
  // A `before` outcome stands in for the call, and the member does not run at all.
  auto injected = apply_test_switches(class_name_, member.name);
  if (injected.before) {
    out = injected_outcome(*injected.before);
    return;
  }
  run_member(index, puts, reversed_args, out);
  // An `after` outcome lets the member run for its effects, then throws away what it returned.
  if (injected.after) {
    platform::take_error_info();  // the member's own error object, if it left one
    out = injected_outcome(*injected.after);
  }
}

void DispatchObject::run_member(std::size_t index, bool puts,
                                const std::vector<Variant>& reversed_args, InvokeOutcome& out) {
  if (puts) {
    // A put carries exactly its one value; zero or two arguments fail with DISP_E_BADPARAMCOUNT
    // before `put` is reached.
    out =
        reversed_args.size() != 1 ? fails(kDispEBadParamCount) : put(index, reversed_args.front());
    return;
  }
  if (reversed_args.empty()) {
    call_into(index, reversed_args, out);
    return;
  }
  // Arguments arrive last-first, so Items(2, x) comes in as [x, 2] and is reversed to [2, x] for
  // `call`.
  call_into(index, std::vector<Variant>(reversed_args.rbegin(), reversed_args.rend()), out);
}

// The default refuses every put; a class with settable members overrides this.
InvokeOutcome DispatchObject::put(std::size_t, const Variant&) {
  return fails(kDispEMemberNotFound);
}

}  // namespace tallyra::sim
