/*
 * Tests the Windows command-line helpers: splitting a line by the argv rules, quoting one argument
 * so those rules give it back, building a program's command line, telling batch files by
 * extension, and building a cmd.exe line that runs a batch file. Splitting, quoting and batch
 * detection are table-driven parameterised tests. A round-trip test ties quoting to splitting: the
 * line program_command_line writes must split back into exactly the program and its arguments.
 * Inputs that cannot be written, such as a quote in a path, a NUL or a line break, are expected to
 * give std::nullopt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/text.h"
#include "platform/windows_command_line.h"

namespace tallyra::platform {
namespace {

using Args = std::vector<std::u16string>;

struct SplitCase {
  std::u16string line;
  Args expected;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

// The whole argument vector is compared, and the line is printed in UTF-8 when a case fails.
TEST_P(SplitCommandLineTest, FollowsTheArgvRules) {
  EXPECT_EQ(split_windows_command_line(GetParam().line), GetParam().expected)
      << utf16_to_utf8(GetParam().line);
}

// Quotes group text without ending an argument, and backslashes are literal unless they stand
// before a quote, where each pair gives one backslash and an odd one escapes the quote.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    testing::Values(
        SplitCase{u"", {}}, SplitCase{u"prog", {u"prog"}},
        SplitCase{u"prog a b", {u"prog", u"a", u"b"}},
        SplitCase{u"prog  a\t\tb \t", {u"prog", u"a", u"b"}},  // runs of blanks and tabs
        SplitCase{u" a b", {u"", u"a", u"b"}},                 // empty program name
        SplitCase{u"\"C:\\Program Files\\t.exe\" a", {u"C:\\Program Files\\t.exe", u"a"}},
        SplitCase{u"C:\\x\\\"a b\"\\t.exe z", {u"C:\\x\\a b\\t.exe", u"z"}},
        // The program name takes no escapes: the backslash before the quote stays.
        SplitCase{u"\"C:\\dir\\\" a", {u"C:\\dir\\", u"a"}},
        SplitCase{u"prog \"a b\" c", {u"prog", u"a b", u"c"}},
        SplitCase{u"prog \"\"", {u"prog", u""}}, SplitCase{u"prog \"\" \"\"", {u"prog", u"", u""}},
        SplitCase{u"prog a\\\\b \\\\server\\share", {u"prog", u"a\\\\b", u"\\\\server\\share"}},
        SplitCase{u"prog a\\\"b", {u"prog", u"a\"b"}},            // \"     -> "
        SplitCase{u"prog a\\\\\"b c\"", {u"prog", u"a\\b c"}},    // \\"    -> \ and a group
        SplitCase{u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},      // \\\"   -> \"
        SplitCase{u"prog \"a\\\\\" b", {u"prog", u"a\\", u"b"}},  // "a\\" is a\ and a closed group
        SplitCase{u"prog a\"b\"\" c d", {u"prog", u"ab\" c d"}},  // "" inside quotes
        SplitCase{u"prog ab\"c d\"ef \"x\"y\"z\"", {u"prog", u"abc def", u"xyz"}},
        SplitCase{u"prog \"never closed", {u"prog", u"never closed"}},
        SplitCase{u"prog a\nb", {u"prog", u"a\nb"}},  // only blanks and tabs separate
        SplitCase{u"prog caf\u00E9 \u65E5\u672C", {u"prog", u"caf\u00E9", u"\u65E5\u672C"}}));

struct QuoteCase {
  std::u16string arg;
  std::u16string expected;
};

class QuoteArgumentTest : public testing::TestWithParam<QuoteCase> {};

// Arguments without blanks, tabs or quotes stay bare; otherwise backslashes before a quote are
// doubled and the quote escaped, and in a quoted argument trailing backslashes are doubled so they
// cannot escape the closing quote.
TEST_P(QuoteArgumentTest, WritesTheArgumentForTheArgvRules) {
  EXPECT_EQ(quote_windows_argument(GetParam().arg), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteArgumentTest,
    testing::Values(QuoteCase{u"abc", u"abc"}, QuoteCase{u"", u"\"\""},
                    QuoteCase{u"a b", u"\"a b\""}, QuoteCase{u"a\tb", u"\"a\tb\""},
                    QuoteCase{u"key=value", u"key=value"}, QuoteCase{u"a\"b", u"a\\\"b"},
                    QuoteCase{u"a\\\"b", u"a\\\\\\\"b"}, QuoteCase{u"C:\\dir\\", u"C:\\dir\\"},
                    QuoteCase{u"C:\\my dir\\", u"\"C:\\my dir\\\\\""},
                    QuoteCase{u"a\\b c", u"\"a\\b c\""}));

// Whatever the arguments, the argv rules give them back from the written command line.
TEST(ProgramCommandLineTest, SplitsBackIntoTheSameArguments) {
  // The list covers empty text, blanks, tabs, quotes, trailing and leading backslashes, shell and
  // percent characters and non-ASCII text.
  const Args args = {u"plain",      u"",   u"a b",     u"key=value",   u"tab\there",
                     u"quo\"te",    u"\"", u"trail\\", u"sp ace\\",    u"\\\\server\\share",
                     u"a\\\\\"b c", u"\\", u"%PATH%",  u"a&b|c^d<e>f", u"caf\u00E9 \u65E5\u672C",
                     u"two  blanks"};
  // The program path holds a blank, so it must be quoted to split back as one argument.
  const auto line = program_command_line(u"C:\\Program Files\\x\\t.exe", args);
  ASSERT_TRUE(line.has_value());
  Args expected = {u"C:\\Program Files\\x\\t.exe"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(split_windows_command_line(*line), expected);
}

// The program is quoted even without blanks; a quote in the program path or a NUL in an argument
// cannot be written, giving std::nullopt.
TEST(ProgramCommandLineTest, QuotesTheProgramAndRefusesWhatCannotBeWritten) {
  EXPECT_EQ(program_command_line(u"C:\\x\\t.exe", {u"a", u"b c"}), u"\"C:\\x\\t.exe\" a \"b c\"");
  EXPECT_EQ(program_command_line(u"C:\\x\\t\".exe", {}), std::nullopt);
  EXPECT_EQ(program_command_line(u"C:\\x\\t.exe", {std::u16string(u"a\0b", 3)}), std::nullopt);
}

struct BatchFileCase {
  std::u16string program;
  bool batch;
};

class BatchFileTest : public testing::TestWithParam<BatchFileCase> {};

// Only the last path component counts, compared without regard to case, with trailing dots and
// blanks dropped; a .cmd or .bat directory or a longer extension does not make a batch file.
TEST_P(BatchFileTest, TellsBatchFilesByExtension) {
  EXPECT_EQ(is_batch_file(GetParam().program), GetParam().batch)
      << utf16_to_utf8(GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchFileTest,
    testing::Values(BatchFileCase{u"C:\\x\\claude.cmd", true},
                    BatchFileCase{u"C:\\x\\CLAUDE.CMD", true}, BatchFileCase{u"run.Bat", true},
                    BatchFileCase{u"C:\\x\\claude.cmd.", true},    // Windows
                    BatchFileCase{u"C:\\x\\claude.cmd . ", true},  // drops these
                    BatchFileCase{u"C:\\x\\claude.exe", false}, BatchFileCase{u"C:\\x\\cmd", false},
                    BatchFileCase{u"C:\\x.cmd\\claude", false},
                    BatchFileCase{u"C:/x.bat/claude", false},
                    BatchFileCase{u"C:\\x\\claude.cmdx", false}));

// The script and every argument sit inside one outer pair of quotes after /c; arguments with
// blanks, =, &, % or quotes are quoted, each % is followed by %cd:~,% so 50% becomes 50%%cd:~,%,
// an inner quote is doubled and a trailing backslash doubled before the closing quote.
TEST(BatchCommandLineTest, QuotesForTheCommandInterpreter) {
  const auto line = batch_command_line(
      u"C:\\Users\\me\\AppData\\Roaming\\npm\\claude.cmd",
      {u"mcp", u"add", u"a b", u"TALLYR_ALLOW_WRITE=true", u"", u"50%", u"%PATH%", u"q\"t",
       u"dir\\", u"a&b", u"--scope", u"C:\\Program Files\\t.exe"});
  EXPECT_EQ(line,
            u"cmd.exe /d /e:on /v:off /c \"\"C:\\Users\\me\\AppData\\Roaming\\npm\\claude.cmd\" "
            u"mcp add \"a b\" \"TALLYR_ALLOW_WRITE=true\" \"\" \"50%%cd:~,%\" "
            u"\"%%cd:~,%PATH%%cd:~,%\" \"q\"\"t\" \"dir\\\\\" \"a&b\" --scope "
            u"\"C:\\Program Files\\t.exe\"\"");
}

// Line feeds, carriage returns and NUL in arguments, and a quote in the script path, give
// std::nullopt.
TEST(BatchCommandLineTest, RefusesLineBreaksAndQuotedScripts) {
  EXPECT_EQ(batch_command_line(u"C:\\x\\c.cmd", {u"a\nb"}), std::nullopt);
  EXPECT_EQ(batch_command_line(u"C:\\x\\c.cmd", {u"ok", u"a\rb"}), std::nullopt);
  EXPECT_EQ(batch_command_line(u"C:\\x\\c.cmd", {std::u16string(u"a\0b", 3)}), std::nullopt);
  EXPECT_EQ(batch_command_line(u"C:\\x\\\"c.cmd", {}), std::nullopt);
}

}  // namespace
}  // namespace tallyra::platform
