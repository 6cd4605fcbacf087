// What tools/list shows of the three record tools that read, byte for byte.
#include <string>

#include <gtest/gtest.h>

#include "mcp/handler.h"
#include "records/read_tools.h"
#include "server/dispatch.h"

namespace tallyra {
namespace {

// Returns the tool's record as compact JSON, or "missing", so an absent tool fails the comparison
// with a readable value instead of dereferencing a null route.
std::string record_of(const ToolRegistry& registry, const std::string& name) {
  const ToolRoute* route = registry.find(name);
  if (route == nullptr) return "missing";
  return tool_record_json(route->tool).dump();
}

TEST(RecordReadRouterTest, ToolRecordsAreExact) {
  const ToolRegistry registry = record_read_router();
  // The count guards against an added route, which the exact comparisons below would not notice.
  ASSERT_EQ(registry.routes().size(), 3u);
  // list_record_types has an empty properties object and no required, additionalProperties or
  // $schema keys, unlike the other two tools' schemas.
  EXPECT_EQ(record_of(registry, "list_record_types"),
            R"({"name":"list_record_types","description":"List every record type that can be )"
            R"(read (and, when enabled, created): sales, purchase, customer/supplier documents, )"
            R"(GL, stock and master data, with their codes.","inputSchema":{"type":"object",)"
            R"("properties":{}},"annotations":{"readOnlyHint":true,"openWorldHint":false}})");
  EXPECT_EQ(record_of(registry, "describe_record_type"),
            R"({"name":"describe_record_type","description":"Fields of a record type, per section )"
            R"((MainDataSet = header, cdsDocDetail = line items, cdsKnockOff = documents to knock )"
            R"(off), with their types. Use before create_record.","inputSchema":{"type":"object",)"
            R"("properties":{"record_type":{"type":"string","description":"Record type code from )"
            R"(list_record_types, e.g. SL_IV, PH_PI, GL_JE, AR_CUSTOMER."}},"required":)"
            R"(["record_type"],"additionalProperties":false,)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
  // The raw-string pieces break mid-word only to fit the lines; adjacent literals join into one
  // exact text.
  EXPECT_EQ(
      record_of(registry, "get_record"),
      R"({"name":"get_record","description":"Open one record with all its details: a document )"
      R"(with its line items and knock-offs, or a customer/supplier/item with its addresses, )"
      R"(UOMs etc. reference is the document number, or the code for master data.",)"
      R"("inputSchema":{"type":"object","properties":{"record_type":{"type":"string",)"
      R"("description":"Record type code, e.g. SL_IV."},"reference":{"type":"string",)"
      R"("description":"Document number (e.g. IV-00012), or the code for customers, )"
      R"(suppliers, items and other master data."}},"required":["record_type","reference"],)"
      R"("additionalProperties":false,)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema"},"annotations":)"
      R"({"readOnlyHint":true,"openWorldHint":false}})");
}

// The listing comes out sorted by tool name; an empty RequestContext is enough to list.
TEST(RecordReadRouterTest, ListedInNameOrder) {
  const Json listing = handle_tool_list(record_read_router(), mcp::RequestContext{});
  std::vector<std::string> names;
  for (const Json& tool : listing["tools"]) names.push_back(tool["name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"describe_record_type", "get_record", "list_record_types"}));
}

}  // namespace
}  // namespace tallyra
