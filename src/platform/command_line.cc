// Splitting a Windows command line into arguments.
#include <cstddef>

#include "platform/console.h"

namespace tallyra::platform {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> split_windows_command_line(std::u16string_view line) {
  std::vector<std::u16string> args;
  if (line.empty()) return args;

  // The program name ends at the first blank or tab outside double quotes; the quotes only group
  // and are dropped, and a backslash is an ordinary character (a path may end in one).
  std::size_t pos = 0;
  std::u16string program;
  bool quoted = false;
  for (; pos < line.size(); ++pos) {
    const char16_t c = line[pos];
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && is_blank(c)) {
      break;
    } else {
      program.push_back(c);
    }
  }
  args.push_back(std::move(program));

  for (;;) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos >= line.size()) break;

    std::u16string arg;
    quoted = false;
    while (pos < line.size()) {
      const char16_t c = line[pos];
      if (c == u'\\') {
        std::size_t count = 0;
        while (pos < line.size() && line[pos] == u'\\') {
          ++count;
          ++pos;
        }
        if (pos < line.size() && line[pos] == u'"') {
          // 2n backslashes before a quote give n and leave the quote to group; 2n+1 give n and a
          // literal quote.
          arg.append(count / 2, u'\\');
          if (count % 2 == 1) {
            arg.push_back(u'"');
            ++pos;
          }
        } else {
          arg.append(count, u'\\');
        }
      } else if (c == u'"') {
        if (quoted && pos + 1 < line.size() && line[pos + 1] == u'"') {
          arg.push_back(u'"');  // "" inside quotes is one literal quote; the quotes go on
          pos += 2;
        } else {
          quoted = !quoted;
          ++pos;
        }
      } else if (!quoted && is_blank(c)) {
        break;
      } else {
        arg.push_back(c);
        ++pos;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace tallyra::platform
