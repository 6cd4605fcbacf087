// One event, one line: the message of a log line made free of anything that could end the line
// early or act on a terminal that shows the file. Messages carry outside text (the application's
// error messages quote the caller's SQL), which must not be able to forge a line of its own.
#pragma once

#include <string>
#include <string_view>

namespace tallyra {

// `message` with these escapes, everything else (backslashes included) unchanged:
//   line feed, carriage return, tab         -> \n  \r  \t
//   any other C0 control (U+0000..U+001F), DEL -> \xNN (two lower-case hexadecimal digits)
//   C1 controls (U+0080..U+009F), the line and paragraph separators U+2028 and U+2029
//                                             -> \uNNNN (four lower-case hexadecimal digits)
//   each byte of a sequence that is not valid UTF-8 -> \xNN
// The result is valid UTF-8 without a control character. The escaping is for reading, not for
// reversing: a backslash of the message itself is not doubled, so that paths stay as they are.
std::string escape_log_text(std::string_view message);

}  // namespace tallyra
