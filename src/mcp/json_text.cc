#include "mcp/json_text.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tallyra::mcp {
namespace {

// An object's members as the vector that holds them, in their order: read by position and grown
// at the end. (The object itself offers its own search and insertion, which read every member.)
using Members = Json::object_t::Container;

// The members of one object by key, so that finding whether a key is already there takes a time
// that does not grow with their number: a line may give an object of a hundred thousand keys, and
// reading every earlier key for each new one takes seconds. An object of a few members is searched
// by reading them, which costs less than hashing and keeps the common small message as fast as
// before; from kReadUpTo + 1 members on, an index holds each member's position with the hash of
// its key (open addressing with linear probing, from a quarter to half full). The members move as
// their vector grows, so the index keeps positions, not pointers; it grows by placing its own
// entries again, without hashing a key twice.
class KeyIndex {
 public:
  // The value of the member named `name`: the one there (`repeated` true), or a null appended as
  // the last member (`repeated` false).
  Json& member(Members& members, const std::string& name, bool& repeated) {
    repeated = true;
    if (slots_.empty()) {
      for (auto& [key, value] : members) {
        if (key == name) return value;
      }
      repeated = false;
      members.emplace_back(name, nullptr);
      if (members.size() > kReadUpTo) index(members);
      return members.back().second;
    }
    const std::size_t hash = std::hash<std::string>{}(name);
    std::size_t at = hash & mask();
    for (; slots_[at].position != kEmpty; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.hash == hash && members[slot.position].first == name) {
        return members[slot.position].second;
      }
    }
    repeated = false;
    members.emplace_back(name, nullptr);
    if (members.size() * 2 > slots_.size()) {
      grow();
      place({members.size() - 1, hash});
    } else {
      slots_[at] = {members.size() - 1, hash};
    }
    return members.back().second;
  }

 private:
  static constexpr std::size_t kReadUpTo = 8;
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

  struct Slot {
    std::size_t position = kEmpty;  // of the member in the object; kEmpty for a free slot
    std::size_t hash = 0;           // of the member's key
  };

  std::size_t mask() const { return slots_.size() - 1; }

  void place(const Slot& entry) {
    std::size_t at = entry.hash & mask();
    while (slots_[at].position != kEmpty) at = (at + 1) & mask();
    slots_[at] = entry;
  }

  // The first index, of every member so far.
  void index(const Members& members) {
    slots_.assign(std::size_t{4} * kReadUpTo, Slot{});
    for (std::size_t position = 0; position < members.size(); ++position) {
      place({position, std::hash<std::string>{}(members[position].first)});
    }
  }

  // Twice the slots, the entries placed again.
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& entry : old) {
      if (entry.position != kEmpty) place(entry);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them once the object is indexed
};

// Builds the value from the parser's events in the one pass that reads the text, as the library's
// own reader does, and notes a key given twice where the caller watches for one.
class ValueBuilder {
 public:
  ValueBuilder(Json& root, RepeatedKeys* repeated) : root_(root), repeated_(repeated) {}

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  // The parser reads "-0" as the signed integer 0; every other zero it reads as unsigned.
  bool number_integer(Json::number_integer_t value) { return value == 0 ? add(-0.0) : add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
    return add(value);
  }
  bool string(Json::string_t& value) { return add(value); }
  bool binary(Json::binary_t& value) { return add(std::move(value)); }

  bool start_object(std::size_t /*size*/) { return open(Json::object()); }
  bool start_array(std::size_t /*size*/) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    Frame& frame = open_.back();
    Members& members = frame.value->get_ref<Json::object_t&>();
    bool repeated = false;
    member_ = &frame.keys.member(members, name, repeated);
    member_in_params_ = frame.in_params || (open_.size() == 1 && name == "params");
    // The frame is the top-level params object itself when it is the second one open inside them.
    member_in_arguments_ =
        frame.in_arguments || (open_.size() == 2 && frame.in_params && name == "arguments");
    // The key is already there: the later value replaces the earlier one where it stands.
    if (repeated && member_in_params_ && repeated_ != nullptr) {
      if (!repeated_->in_params) repeated_->in_params = name;
      if (!member_in_arguments_ && !repeated_->outside_arguments) {
        repeated_->outside_arguments = name;
      }
    }
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const Json::exception& /*error*/) {
    return false;
  }

 private:
  struct Frame {
    Json* value;
    bool in_params;     // the value is the top-level "params" or lies inside it
    bool in_arguments;  // the value is the params' own "arguments" or lies inside it
    KeyIndex keys;      // an object's keys; unused for an array
  };

  // Puts `value` where the text has it: the whole value, the next element of the open array, or
  // the member whose key came last.
  template <typename V>
  Json* place(V&& value) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(value));
      return &root_;
    }
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
      auto& elements = parent.get_ref<Json::array_t&>();
      elements.emplace_back(std::forward<V>(value));
      return &elements.back();
    }
    *member_ = Json(std::forward<V>(value));
    return member_;
  }

  template <typename V>
  bool add(V&& value) {
    place(std::forward<V>(value));
    return true;
  }

  bool open(Json container) {
    const bool in_array = !open_.empty() && open_.back().value->is_array();
    const bool in_params =
        !open_.empty() && (in_array ? open_.back().in_params : member_in_params_);
    const bool in_arguments =
        !open_.empty() && (in_array ? open_.back().in_arguments : member_in_arguments_);
    open_.push_back({place(std::move(container)), in_params, in_arguments, {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  RepeatedKeys* repeated_;
  // The arrays and objects not yet closed, outermost first. Each is the last element or member
  // placed in its parent, which grows no further until it is closed: the pointers stay valid.
  std::vector<Frame> open_;
  Json* member_ = nullptr;            // where the value of the key read last goes
  bool member_in_params_ = false;     // whether that value lies inside the top-level "params"
  bool member_in_arguments_ = false;  // whether it lies inside the params' own "arguments"
};

}  // namespace

Json parse_json(std::string_view text, RepeatedKeys* repeated) {
  Json value;
  ValueBuilder builder(value, repeated);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    if (repeated != nullptr) *repeated = RepeatedKeys{};
    return Json(Json::value_t::discarded);
  }
  return value;
}

}  // namespace tallyra::mcp
