#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/text.h"

namespace tallyra::platform {
namespace {

struct PipeNameCase {
  std::u16string name;
  bool terminal;
};

class MsysPipeNameTest : public testing::TestWithParam<PipeNameCase> {};

TEST_P(MsysPipeNameTest, RecognisesTerminalPipesByTheirLastNamePart) {
  EXPECT_EQ(is_msys_pty_pipe_name(GetParam().name), GetParam().terminal)
      << utf16_to_utf8(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MsysPipeNameTest,
    testing::Values(
        PipeNameCase{u"\\msys-1888ae32e00d56aa-pty0-to-master", true},
        PipeNameCase{u"\\cygwin-e022582115c10879-pty3-from-master", true},
        PipeNameCase{u"\\Device\\NamedPipe\\msys-dd50a72ab4668b33-pty2-to-master", true},
        PipeNameCase{u"msys-1888ae32e00d56aa-pty0-to-master", true},  // no backslash at all
        PipeNameCase{u"\\cygwin-pty", true},                  // the dash may be the prefix's own
        PipeNameCase{u"\\msys-1888ae32e00d56aa-sig", false},  // msys without -pty
        PipeNameCase{u"\\msys-1888ae32e00d56aa-pty0\\node-stdin", false},  // -pty only before
        PipeNameCase{u"\\msys-1888ae32e00d56aa-pty0-to-master\\", false},  // empty last part
        PipeNameCase{u"\\MSYS-1888ae32e00d56aa-pty0-to-master", false},    // letter case counts
        PipeNameCase{u"\\msys-1888ae32e00d56aa-PTY0-to-master", false},
        PipeNameCase{u"\\xmsys-1888ae32e00d56aa-pty0-to-master", false},  // not at the start
        PipeNameCase{u"\\pipe-msys-1888ae32e00d56aa-pty0", false},
        PipeNameCase{u"\\msys\xD800-pty0", false},  // a bad unit is just another character
        PipeNameCase{u"", false}));

}  // namespace
}  // namespace tallyra::platform
