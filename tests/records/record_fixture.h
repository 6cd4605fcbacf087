// The record tools' tests on the stand-in (support/tools/standin_test.h), calling through the
// seven record tools.
#pragma once

#include <memory>

#include "records/read_tools.h"
#include "records/write_params.h"
#include "records/write_tools.h"
#include "server/route.h"
#include "server/tool_registry.h"
#include "support/tools/standin_test.h"

namespace tallyra::records_test {

class RecordTest : public test_support::StandinTest {
 protected:
  RecordTest() : StandinTest(record_tools()) {}

  // The seven record tools.
  static const ToolRegistry& record_tools() {
    static const auto* registry = [] {
      auto* tools = new ToolRegistry(record_read_router());
      tools->merge(record_write_router());
      tools->add_route(ToolRoute{
          Tool{"delete_record", DELETE_RECORD_DESCRIPTION, input_schema_of<DeleteParams>(),
               ToolAnnotations{false, true, false, false}},
          std::make_shared<const RouteFn>(delete_record_route())});
      return tools;
    }();
    return *registry;
  }
};

}  // namespace tallyra::records_test
