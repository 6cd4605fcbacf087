#include "mcp/json_text.h"

#include <utility>
#include <vector>

namespace tallyra::mcp {
namespace {

// Builds the value from the parser's events in the one pass that reads the text, as the library's
// own reader does, and notes a key given twice where the caller watches for one.
class ValueBuilder {
 public:
  ValueBuilder(Json& root, std::optional<std::string>* repeated_in_params)
      : root_(root), repeated_in_params_(repeated_in_params) {}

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
    auto& members = frame.value->get_ref<Json::object_t&>();
    const std::size_t before = members.size();
    member_ = &members[name];
    member_in_params_ = frame.in_params || (open_.size() == 1 && name == "params");
    // The key is already there: the later value replaces the earlier one where it stands.
    const bool repeated = members.size() == before;
    if (repeated && member_in_params_ && repeated_in_params_ != nullptr && !*repeated_in_params_) {
      *repeated_in_params_ = name;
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
    bool in_params;  // the value is the top-level "params" or lies inside it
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
    const bool in_params =
        !open_.empty() &&
        (open_.back().value->is_array() ? open_.back().in_params : member_in_params_);
    open_.push_back({place(std::move(container)), in_params});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::optional<std::string>* repeated_in_params_;
  // The arrays and objects not yet closed, outermost first. Each is the last element or member
  // placed in its parent, which grows no further until it is closed: the pointers stay valid.
  std::vector<Frame> open_;
  Json* member_ = nullptr;         // where the value of the key read last goes
  bool member_in_params_ = false;  // whether that value lies inside the top-level "params"
};

}  // namespace

Json parse_json(std::string_view text, std::optional<std::string>* repeated_in_params) {
  Json value;
  ValueBuilder builder(value, repeated_in_params);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    if (repeated_in_params != nullptr) repeated_in_params->reset();
    return Json(Json::value_t::discarded);
  }
  return value;
}

}  // namespace tallyra::mcp
