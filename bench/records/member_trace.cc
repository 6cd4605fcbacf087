/*
 * Records the member calls made on COM objects through a proxy, and replays them. RecordingObject
 * wraps a real object: it forwards each name look-up and invoke to that object and appends a
 * TracedCall to a shared MemberTrace. Each object that a successful invoke returns is wrapped in
 * turn under the next index, so the calls refer to objects by index. After recording, seal marks
 * each object's last use. replay then walks the calls, fills a table of objects by index from what
 * the invokes return, and clears each entry at its marked call.
 */
#include "bench/records/member_trace.h"

#include <map>
#include <utility>

namespace tallyra::bench {
namespace {

// Its index is fixed when it is built; names_ maps the dispids this object returned back to the
// names looked up, since an invoke carries only a dispid.
class RecordingObject : public platform::ComObject {
 public:
  RecordingObject(platform::ComRef inner, int index, std::shared_ptr<MemberTrace> trace)
      : inner_(std::move(inner)), index_(index), trace_(std::move(trace)) {}

  platform::ComObject& inner() { return *inner_; }
  int index() const { return index_; }

  platform::HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) override {
    // The look-up runs on the real object first so the trace can record whether it failed; a
    // failed look-up adds nothing to names_.
    platform::HResultOr<std::int32_t> id = inner_->get_id_of_name(name);
    TracedCall call;
    call.object = index_;
    call.lookup = true;
    call.name = std::u16string(name);
    call.failed = !id.ok();
    trace_->calls.push_back(std::move(call));
    if (id.ok()) names_[id.value] = std::u16string(name);
    return id;
  }

  platform::InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                                 const std::vector<platform::Variant>& reversed_args) override {
    TracedCall call;
    call.object = index_;
    call.lookup = false;
    const auto named = names_.find(dispid);
    // An invoke of a dispid that was never looked up through this wrapper gets an empty name.
    call.name = named == names_.end() ? u"" : named->second;
    call.flags = flags;
    std::vector<platform::Variant> args = reversed_args;
    for (platform::Variant& arg : args) {
      // Arguments that are our wrappers are swapped for the real object before the call, and their
      // index is kept so a replay can put its own object in that place.
      auto* wrapped = dynamic_cast<RecordingObject*>(arg.object.get());
      call.arg_objects.push_back(wrapped != nullptr ? wrapped->index() : -1);
      if (wrapped != nullptr) arg.object = wrapped->inner_;
    }
    platform::InvokeOutcome outcome = inner_->invoke(dispid, flags, args);
    call.args = std::move(args);
    call.failed = platform::failed(outcome.hr);
    // Only a successful invoke's returned object gets an index, taken from the trace's counter. It
    // is handed back wrapped, so calls on it are recorded too; index 0 stays the application.
    if (!call.failed && outcome.result.object) {
      call.result_object = trace_->objects++;
      outcome.result.object = std::make_shared<RecordingObject>(std::move(outcome.result.object),
                                                                call.result_object, trace_);
    }
    trace_->calls.push_back(std::move(call));
    return outcome;
  }

 private:
  platform::ComRef inner_;
  int index_;
  std::shared_ptr<MemberTrace> trace_;
  std::map<std::int32_t, std::u16string> names_;
};

}  // namespace

// Counts the invokes; the other entries of calls are name look-ups.
std::size_t MemberTrace::invokes() const {
  std::size_t count = 0;
  for (const TracedCall& call : calls) count += call.lookup ? 0 : 1;
  return count;
}

void MemberTrace::seal() {
  // last[k] ends as the position of the latest call that uses object k as its target, an argument
  // or its result, or -1 if no call uses it.
  std::vector<int> last(static_cast<std::size_t>(objects), -1);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    last[static_cast<std::size_t>(calls[i].object)] = static_cast<int>(i);
    for (int arg : calls[i].arg_objects) {
      if (arg >= 0) last[static_cast<std::size_t>(arg)] = static_cast<int>(i);
    }
    if (calls[i].result_object >= 0) {
      last[static_cast<std::size_t>(calls[i].result_object)] = static_cast<int>(i);
    }
  }
  // The loop starts at 1, so the application, object 0, is never dropped during a replay. Example:
  // an object returned by call 4 and last passed as an argument in call 9 is dropped after call 9.
  for (std::size_t object = 1; object < last.size(); ++object) {
    if (last[object] >= 0) {
      calls[static_cast<std::size_t>(last[object])].drop_after.push_back(static_cast<int>(object));
    }
  }
}

platform::ComRef recording(platform::ComRef app, std::shared_ptr<MemberTrace> trace) {
  return std::make_shared<RecordingObject>(std::move(app), 0, std::move(trace));
}

std::string replay(const MemberTrace& trace, const platform::ComRef& app) {
  // Only index 0 is set at first; each invoke with a returned object fills that index, and a call
  // whose object is still empty stops the replay.
  std::vector<platform::ComRef> objects(static_cast<std::size_t>(trace.objects));
  objects[0] = app;
  // The dispid each object gave for a name in its last look-up.
  std::map<std::pair<int, std::u16string>, std::int32_t> ids;
  for (std::size_t i = 0; i < trace.calls.size(); ++i) {
    const TracedCall& call = trace.calls[i];
    const platform::ComRef& object = objects[static_cast<std::size_t>(call.object)];
    if (!object) return "call " + std::to_string(i) + ": its object never came back";
    if (call.lookup) {
      platform::HResultOr<std::int32_t> id = object->get_id_of_name(call.name);
      // A look-up must succeed or fail as it did when recorded; the dispid it gives now can
      // differ, and the later invokes use the new one.
      if (id.ok() == call.failed) return "look-up " + std::to_string(i) + " went otherwise";
      if (id.ok()) ids[{call.object, call.name}] = id.value;
      for (int drop : call.drop_after) objects[static_cast<std::size_t>(drop)].reset();
      continue;
    }
    // ids is keyed by object index and name, so the same name looked up on two objects keeps two
    // dispids.
    const auto id = ids.find({call.object, call.name});
    if (id == ids.end()) return "invoke " + std::to_string(i) + " without its look-up";
    std::vector<platform::Variant> args = call.args;
    for (std::size_t a = 0; a < args.size(); ++a) {
      // Recorded object arguments are replaced by this replay's object of the same index; all
      // other arguments are passed as recorded.
      if (call.arg_objects[a] >= 0) {
        args[a].object = objects[static_cast<std::size_t>(call.arg_objects[a])];
      }
    }
    platform::InvokeOutcome outcome = object->invoke(id->second, call.flags, args);
    if (platform::failed(outcome.hr) != call.failed) {
      return "invoke " + std::to_string(i) + " went otherwise";
    }
    if (call.result_object >= 0) {
      if (!outcome.result.object) return "invoke " + std::to_string(i) + " gave no object";
      objects[static_cast<std::size_t>(call.result_object)] = std::move(outcome.result.object);
    }
    // Clearing the entry here releases the table's reference right after the object's last call,
    // not at the end of the replay.
    for (int drop : call.drop_after) objects[static_cast<std::size_t>(drop)].reset();
  }
  // Empty text means every call went as recorded.
  return "";
}

}  // namespace tallyra::bench
