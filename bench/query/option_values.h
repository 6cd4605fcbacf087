// Reading the values of a benchmark's command-line options: the text after an option, or a
// positive whole number, failing with the option's name when it is missing or malformed.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace tallyra::bench {

class OptionValues {
 public:
  // `fail` reports the message and ends the program (each benchmark cleans up its own way).
  using FailFn = void (*)(const std::string& message);

  OptionValues(int argc, char** argv, FailFn fail) : argc_(argc), argv_(argv), fail_(fail) {}

  // The options one after another: false when there is none left; `arg` names the current one.
  bool next() { return ++at_ < argc_; }
  std::string_view arg() const { return argv_[at_]; }

  // The value after the current option.
  std::string text() {
    if (at_ + 1 >= argc_) failed(std::string(arg()) + " wants a value");
    return argv_[++at_];
  }
  long positive_number() {
    const std::string name(arg());
    const std::string value = text();
    char* end = nullptr;
    const long result = std::strtol(value.c_str(), &end, 10);
    if (*end != '\0' || result < 1) failed(name + " wants a positive whole number");
    return result;
  }

 private:
  [[noreturn]] void failed(const std::string& message) {
    fail_(message);
    std::abort();  // `fail` does not come back
  }

  int argc_;
  char** argv_;
  FailFn fail_;
  int at_ = 0;
};

}  // namespace tallyra::bench
