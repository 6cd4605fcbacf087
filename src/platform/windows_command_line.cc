#include "platform/windows_command_line.h"

#include <cstddef>

namespace tallyra::platform {
namespace {

char16_t ascii_lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool equals_ascii_nocase(std::u16string_view text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

bool has_any(std::u16string_view text, std::u16string_view units) {
  return text.find_first_of(units) != std::u16string_view::npos;
}

bool holds_nul(std::u16string_view text) { return text.find(u'\0') != std::u16string_view::npos; }

// Letters, digits and the few symbols that the command interpreter never treats specially.
bool batch_safe(char16_t c) {
  if (c >= 0x80) return c > 0x9F;  // C1 control characters are quoted too
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return std::u16string_view(u"#$*+-./:?@\\_").find(c) != std::u16string_view::npos;
}

void append_batch_argument(std::u16string& line, std::u16string_view arg) {
  bool quote = arg.empty() || arg.back() == u'\\';
  for (const char16_t c : arg) {
    if (!batch_safe(c)) quote = true;
  }
  if (quote) line.push_back(u'"');
  std::size_t backslashes = 0;
  for (const char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      line.push_back(c);
      continue;
    }
    if (c == u'"') {
      // The program behind the batch file reads the argument by the argv rules: double the
      // backslashes before the quote, and double the quote so that the interpreter's own quote
      // state stays in step.
      line.append(backslashes, u'\\');
      line.push_back(u'"');
    } else if (c == u'%') {
      // "%%cd:~,%" ends as a lone "%": the second "%" opens an empty substring of %cd%, so the
      // interpreter finds no variable name in whatever follows.
      line.append(u"%%cd:~,");
    }
    backslashes = 0;
    line.push_back(c);
  }
  if (quote) {
    line.append(backslashes, u'\\');
    line.push_back(u'"');
  }
}

}  // namespace

bool is_batch_file(std::u16string_view program) {
  while (!program.empty() && (program.back() == u'.' || program.back() == u' ')) {
    program.remove_suffix(1);
  }
  const std::size_t dot = program.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  const std::u16string_view extension = program.substr(dot + 1);
  if (has_any(extension, u"\\/")) return false;  // the dot belongs to a folder name
  return equals_ascii_nocase(extension, u"bat") || equals_ascii_nocase(extension, u"cmd");
}

std::u16string quote_windows_argument(std::u16string_view arg) {
  if (!arg.empty() && !has_any(arg, u" \t\"")) return std::u16string(arg);
  const bool quote = arg.empty() || has_any(arg, u" \t");
  std::u16string out;
  if (quote) out.push_back(u'"');
  std::size_t backslashes = 0;
  for (const char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
    } else {
      if (c == u'"') out.append(backslashes + 1, u'\\');
      backslashes = 0;
    }
    out.push_back(c);
  }
  if (quote) {
    out.append(backslashes, u'\\');
    out.push_back(u'"');
  }
  return out;
}

std::optional<std::u16string> program_command_line(std::u16string_view program,
                                                   const std::vector<std::u16string>& args) {
  if (has_any(program, u"\"") || holds_nul(program)) return std::nullopt;
  std::u16string line = u"\"";
  line.append(program);
  line.push_back(u'"');
  for (const auto& arg : args) {
    if (holds_nul(arg)) return std::nullopt;
    line.push_back(u' ');
    line.append(quote_windows_argument(arg));
  }
  return line;
}

std::optional<std::u16string> batch_command_line(std::u16string_view script,
                                                 const std::vector<std::u16string>& args) {
  if (has_any(script, u"\"\r\n") || holds_nul(script)) return std::nullopt;
  std::u16string line = u"cmd.exe /d /e:on /v:off /c \"\"";
  for (const char16_t c : script) {
    if (c == u'%') line.append(u"%%cd:~,");
    line.push_back(c);
  }
  line.push_back(u'"');
  for (const auto& arg : args) {
    if (has_any(arg, u"\r\n") || holds_nul(arg)) return std::nullopt;
    line.push_back(u' ');
    append_batch_argument(line, arg);
  }
  line.push_back(u'"');
  return line;
}

}  // namespace tallyra::platform
