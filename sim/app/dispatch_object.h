// The IDispatch plumbing that every object of the stand-in shares: name lookup, the owner-thread
// rule, the call flags, argument order and the test switches. A class lists its members once and
// answers calls by the member's index in that list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/com.h"

namespace tallyra::sim {

struct Member {
  std::string_view name;
  bool settable = false;  // takes a property put (flags 4)
};

class DispatchObject : public platform::ComObject {
 public:
  // Names are matched without regard to letter case; an unknown name gives DISP_E_UNKNOWNNAME.
  platform::HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) final;
  // Flags with DISPATCH_METHOD or DISPATCH_PROPERTYGET reach `call` for every member, properties
  // and methods alike; flags 4 reach `put` for settable members. A call from a thread other than
  // the owner's fails with RPC_E_WRONG_THREAD; the test switches apply before the member runs.
  platform::InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                                 const std::vector<platform::Variant>& reversed_args) final;
  void invoke_into(std::int32_t dispid, std::uint16_t flags,
                   const std::vector<platform::Variant>& reversed_args,
                   platform::InvokeOutcome& out) final;

 protected:
  DispatchObject(std::thread::id owner, std::string_view class_name,
                 std::span<const Member> members);

  // A read or method call of members()[index]; `args` in their natural order.
  virtual platform::InvokeOutcome call(std::size_t index,
                                       const std::vector<platform::Variant>& args) = 0;
  // `call` written over `out`: a class whose member is read row after row fills it in place.
  virtual void call_into(std::size_t index, const std::vector<platform::Variant>& args,
                         platform::InvokeOutcome& out) {
    out = call(index, args);
  }
  // A property put of members()[index]; only called for settable members.
  virtual platform::InvokeOutcome put(std::size_t index, const platform::Variant& value);

  std::thread::id owner() const { return owner_; }

 private:
  // `invoke_into` with every check in turn: any call but a plain read on the owner's thread with
  // no test switch set. Kept out of line, so that the plain read does not carry its frame.
  void invoke_checked(std::int32_t dispid, std::uint16_t flags,
                      const std::vector<platform::Variant>& reversed_args,
                      platform::InvokeOutcome& out);
  // A property put or a read / method call of members()[index], after the owner and switch checks.
  void run_member(std::size_t index, bool puts, const std::vector<platform::Variant>& reversed_args,
                  platform::InvokeOutcome& out);

  std::thread::id owner_;
  std::string_view class_name_;
  std::span<const Member> members_;
};

}  // namespace tallyra::sim
