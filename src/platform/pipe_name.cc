// Recognising the pseudo-terminal pipes of msys and cygwin terminals by name.
#include "platform/console.h"

namespace tallyra::platform {

bool is_msys_pty_pipe_name(std::u16string_view name) {
  const std::size_t slash = name.rfind(u'\\');
  const std::u16string_view last =
      slash == std::u16string_view::npos ? name : name.substr(slash + 1);
  const bool terminal_prefix = last.starts_with(u"msys-") || last.starts_with(u"cygwin-");
  return terminal_prefix && last.find(u"-pty") != std::u16string_view::npos;
}

}  // namespace tallyra::platform
