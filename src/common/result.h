// Errors are values: `Result<T>` holds either a value or a `ToolError`.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace tallyra {

// A failed COM call: the message text (trimmed; may be empty) and the 32-bit HRESULT
// (0 for shape errors such as a member that returned nothing).
struct ComError {
  std::string message;
  std::uint32_t hresult = 0;
};

// The error of every job and tool, and what it means. The server (server/tool_result.h) alone
// turns it into a tool's result and decides from its kind whether it is logged.
struct ToolError {
  enum class Kind {
    kCom,       // the application's error, as COM gave it: its text and HRESULT
    kInput,     // the caller's input refused, in words for the caller
    kInternal,  // our own side failed: this program, or the set-up it runs in
  };

  static ToolError com(std::string message, std::uint32_t hresult) {
    return ToolError{Kind::kCom, ComError{std::move(message), hresult}};
  }
  static ToolError com(ComError error) { return ToolError{Kind::kCom, std::move(error)}; }
  static ToolError input(std::string text) {
    return ToolError{Kind::kInput, ComError{std::move(text), 0}};
  }
  static ToolError internal(std::string text) {
    return ToolError{Kind::kInternal, ComError{std::move(text), 0}};
  }

  bool is_com() const { return kind == Kind::kCom; }
  // The text shown to the client: the COM error's message, or the refusal or failure worded by us.
  const std::string& text() const { return error.message; }
  std::uint32_t hresult() const { return error.hresult; }

  Kind kind = Kind::kInternal;
  ComError error;  // the HRESULT is 0 unless the kind is kCom
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(ToolError error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const ToolError& error() const& { return std::get<1>(v_); }
  ToolError&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, ToolError> v_;
};

// Result<void>: success or a ToolError.
struct Ok {};
using Status = Result<Ok>;

}  // namespace tallyra
