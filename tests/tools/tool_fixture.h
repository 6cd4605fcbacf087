// The read tools' tests on the stand-in (support/tools/standin_test.h), calling through every
// read tool as the server registers them; a test may call through a registry of its own instead
// (`value_in`, `error_text_in`).
#pragma once

#include "server/tool_registry.h"
#include "support/tools/standin_test.h"
#include "tools/read_tools.h"

namespace tallyra::tools_test {

class ToolTest : public test_support::StandinTest {
 protected:
  ToolTest() : StandinTest(read_tools()) {}

  static const ToolRegistry& read_tools() {
    static const auto* registry = new ToolRegistry(read_tools_router());
    return *registry;
  }
};

}  // namespace tallyra::tools_test
