// Bytes waiting to be written: text of their own, with shared texts (large answers written once)
// placed between its bytes. A shared text is written from where it lies, never copied, so that an
// answer of a megabyte or a listing sent ten thousand times costs no copy on its way out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::mcp {

class Outgoing {
 public:
  // Shared texts shorter than this are copied into the own text: a separate part would cost more
  // than the copy.
  static constexpr std::size_t kShareFrom = 2048;

  void append(std::string_view bytes) { text_.append(bytes); }
  void push_back(char byte) { text_.push_back(byte); }
  // Appends a shared text: kept by reference when it is long, copied when it is short.
  void append_shared(std::shared_ptr<const std::string> shared);
  // Appends all of `other`'s bytes (its shared texts by reference).
  void append(const Outgoing& other);

  bool empty() const { return text_.empty() && inserts_.empty(); }
  // Every byte, own and shared.
  std::size_t size() const { return text_.size() + shared_size_; }
  // The parts in order, for one gathered write; valid until this changes.
  std::vector<std::string_view> parts() const;
  // All the bytes as one string (for the rare caller that needs them together).
  std::string flat() const;

  // Empties it; the own text keeps its room up to `keep_capacity` bytes, so that a buffer in
  // steady use is not allocated and touched afresh at each turn.
  void clear(std::size_t keep_capacity = kKeepCapacity);
  void swap(Outgoing& other) noexcept;

 private:
  static constexpr std::size_t kKeepCapacity = 1u << 20;

  struct Insert {
    std::size_t at;  // the offset in text_ before which the shared text comes
    std::shared_ptr<const std::string> shared;
  };
  std::string text_;
  std::vector<Insert> inserts_;
  std::size_t shared_size_ = 0;
};

}  // namespace tallyra::mcp
