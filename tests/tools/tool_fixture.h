// The read tools' tests on the stand-in (support/tools/standin_test.h), calling through every
// read tool as the server registers them; a test may call through a registry of its own instead
// (`value_in`, `error_text_in`).
#pragma once

#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "server/build_registry.h"
#include "server/tool_registry.h"
#include "sim/db/database.h"
#include "support/tools/standin_test.h"
#include "tools/read_tools.h"

namespace tallyra::tools_test {

class ToolTest : public test_support::StandinTest {
 protected:
  ToolTest() : StandinTest(module_tools()) {}

  static const ToolRegistry& module_tools() {
    static const auto* registry = new ToolRegistry(build_registry({read_tools()}, false, false));
    return *registry;
  }

  // The demo company opened straight, past the tools: for what a test sets up or reads behind
  // their back. Null (and the test failed) when it cannot be opened.
  static std::unique_ptr<sim::Database> open_company() {
    auto opened = sim::open_database(sim::demo_database_path());
    if (!opened.ok()) {
      ADD_FAILURE() << opened.error().text();
      return nullptr;
    }
    return std::move(*opened);
  }
};

}  // namespace tallyra::tools_test
