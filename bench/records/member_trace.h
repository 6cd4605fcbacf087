// The member calls a piece of work makes on the application's objects, recorded once and replayed
// later straight on the stand-in's objects: the floor that a record tool's round trip is measured
// against. The replay makes exactly the recorded calls (name look-ups included), with the
// recorded arguments, on the objects the same calls hand back, and nothing else: no JSON, no
// conversion, no job queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com.h"

namespace tallyra::bench {

struct TracedCall {
  int object = 0;      // index into the trace's objects; 0 is the application
  bool lookup = true;  // a name look-up, else an invoke of the name looked up before
  std::u16string name;
  std::uint16_t flags = 0;
  std::vector<platform::Variant> args;  // in COM's reversed order; objects as below
  std::vector<int> arg_objects;         // per argument: the traced object it was, or -1
  int result_object = -1;               // the index a returned object got, or -1
  bool failed = false;                  // the recorded call failed (a replay must fail alike)
  std::vector<int> drop_after;          // objects whose last use this call is (see seal)
};

struct MemberTrace {
  std::vector<TracedCall> calls;
  int objects = 1;

  std::size_t invokes() const;
  // Marks where each object is used for the last time, so that a replay releases it there, as
  // the recorded work released its references as it went. Call once, after the recording.
  void seal();
};

// Wraps `app`: every call through the result (and through every object it hands out) is made on
// the real object and appended to `trace`.
platform::ComRef recording(platform::ComRef app, std::shared_ptr<MemberTrace> trace);

// Makes the trace's calls on `app` and its objects, in order. The text of the first difference
// from the recording (a call that fails now but did not, or the other way round; an object that
// did not come back), or "" when the replay went as recorded.
std::string replay(const MemberTrace& trace, const platform::ComRef& app);

}  // namespace tallyra::bench
