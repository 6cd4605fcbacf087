// Texts from outside (the company's name, Claude Code's own output) made safe to print on a
// terminal: a control character could otherwise move the cursor, rewrite earlier lines or send
// escape sequences to the terminal.
#pragma once

#include <string>
#include <string_view>

namespace tallyra::cli {

enum class LineBreaks { kReplace, kKeep };

// `text` (UTF-8) with every C0 control but the tab, DEL and every C1 control (U+0080 to U+009F)
// replaced by U+FFFD. With LineBreaks::kKeep a line feed, and a carriage return directly before
// one, stay as they are. Bytes that are not valid UTF-8 are kept: callers pass decoded text.
std::string terminal_safe(std::string_view text, LineBreaks line_breaks);

}  // namespace tallyra::cli
