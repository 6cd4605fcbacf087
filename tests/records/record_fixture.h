// The record tools' tests on the stand-in (support/tools/standin_test.h), calling through the
// seven record tools.
#pragma once

#include <memory>

#include "records/read_tools.h"
#include "records/record_tools.h"
#include "records/write_params.h"
#include "records/write_tools.h"
#include "server/build_registry.h"
#include "server/route.h"
#include "server/tool_registry.h"
#include "support/tools/standin_test.h"

namespace tallyra::records_test {

class RecordTest : public test_support::StandinTest {
 protected:
  RecordTest() : StandinTest(module_tools()) {}

  // The seven record tools.
  static const ToolRegistry& module_tools() {
    static const auto* registry = new ToolRegistry(build_registry({record_tools()}, true, true));
    return *registry;
  }
};

}  // namespace tallyra::records_test
