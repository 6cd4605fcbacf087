// The posting tools' tests on the stand-in (support/tools/standin_test.h), calling through the
// three posting tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/build_registry.h"
#include "server/tool_registry.h"
#include "support/tools/standin_test.h"
#include "writes/posting_tools.h"

namespace tallyra::writes_test {

class PostingTest : public test_support::StandinTest {
 protected:
  PostingTest() : StandinTest(module_tools()) {}

  static const ToolRegistry& module_tools() {
    static const auto* registry = new ToolRegistry(build_registry({posting_tools()}, true, false));
    return *registry;
  }

  // The row counts of every table that a posting save writes.
  static std::vector<std::int64_t> written_tables() {
    std::vector<std::int64_t> counts;
    for (const char* table : {"AR_CUSTOMER", "AR_CUSTOMERBRANCH", "GL_ACC", "SL_IV", "SL_IVDTL",
                              "AR_IV", "AR_PM", "AR_KNOCKOFF", "GL_TRANS"}) {
      counts.push_back(count(table));
    }
    return counts;
  }

  // A customer of its own for one test, with nothing posted yet.
  void make_customer(const std::string& code) {
    text("create_customer", {{"code", code}, {"company_name", "Customer " + code}});
  }
};

}  // namespace tallyra::writes_test
