// What tools/list shows of the four record tools that write, byte for byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/handler.h"
#include "records/write_params.h"
#include "records/write_tools.h"
#include "server/dispatch.h"
#include "server/route.h"

namespace tallyra {
namespace {

std::string record_of(const ToolRegistry& registry, const std::string& name) {
  const ToolRoute* route = registry.find(name);
  if (route == nullptr) return "missing";
  return tool_record_json(route->tool).dump();
}

TEST(RecordWriteRouterTest, ToolRecordsAreExact) {
  const ToolRegistry registry = record_write_router();
  ASSERT_EQ(registry.routes().size(), 3u);
  EXPECT_EQ(record_of(registry, "create_record"),
            R"({"name":"create_record","description":"Create any record type (see )"
            R"(list_record_types): quotations, orders, delivery orders, invoices, cash sales, )"
            R"(debit/credit notes, purchase documents, supplier invoices and payments, journal )"
            R"(entries, payment vouchers, receipts, stock adjustments/transfers, customers, )"
            R"(suppliers, stock items and more. Posted through Tallyra so its own validation, )"
            R"(numbering and GL posting apply. Check field names with describe_record_type )"
            R"(first. Call it first with preview=true to get Tallyra's exact totals and tax )"
            R"(without saving, show those to the user, and only call again without preview after )"
            R"(they confirm.","inputSchema":{"type":"object",)"
            R"("properties":{"record_type":{"type":"string","description":"Record type code, )"
            R"(e.g. SL_QT, PH_PO, GL_JE, ST_AJ, AP_SUPPLIER."},"fields":{"type":"object",)"
            R"("additionalProperties":true,"description":"Main record fields by name (see )"
            R"(describe_record_type), e.g. {\"CODE\": \"300-A0001\", \"DOCDATE\": \"2025-07-01\",)"
            R"(\n\"DESCRIPTION\": \"...\"}. Dates are YYYY-MM-DD. DOCNO defaults to the next )"
            R"(number; POSTDATE/TAXDATE default to DOCDATE."},"lines":{"type":"array",)"
            R"("items":{"type":"object","additionalProperties":true},"description":"Line items )"
            R"(for the cdsDocDetail section, each an object of field names, e.g.\n{\"ITEMCODE\": )"
            R"(\"A1\", \"QTY\": 2, \"UNITPRICE\": 10} or for journals {\"CODE\": \"310-000\", )"
            R"(\"DR\": 100}.","default":[]},"knock_off":{"type":"array",)"
            R"("items":{"$ref":"#/$defs/KnockOffItem"},"description":"Payments, refunds, contras )"
            R"(and credit notes: documents to knock off."},"other_sections":{"type":"object",)"
            R"("additionalProperties":true,"description":"Rows for other sections by section )"
            R"(name, e.g. {\"cdsUOM\": [...]} for stock items or {\"cdsBranch\": [...]}.",)"
            R"("default":{}},"preview":{"type":"boolean","description":"true = build the record )"
            R"(in Tallyra and return the calculated totals, tax and line\namounts WITHOUT )"
            R"(saving. Use this to show the user exact figures before they confirm.",)"
            R"("default":false},"copy_from":{"anyOf":[{"$ref":"#/$defs/CopyFrom"},)"
            R"({"type":"null"}],"description":"Create this document from an existing one, like )"
            R"(Tallyra's Transfer: copies all its line\nitems, linked to the source (quotation )"
            R"(-> sales order -> delivery order -> invoice; purchase\norder -> goods received -> )"
            R"(purchase invoice; sales order -> cancel sales order). The customer/\nsupplier )"
            R"(CODE is taken from the source unless given in fields."}},)"
            R"("required":["record_type","fields"],"$defs":{"KnockOffItem":{"type":"object",)"
            R"("properties":{"doc_no":{"type":"string","description":"Document number to knock )"
            R"(off, e.g. IV-00012."},"amount":{"type":"number","format":"double"},)"
            R"("doc_type":{"type":["string","null"],"description":"Optional document type in the )"
            R"(knock-off list (IV, DN, CN, ...) when numbers clash.","default":null}},)"
            R"("required":["doc_no","amount"]},"CopyFrom":{"type":"object",)"
            R"("properties":{"record_type":{"type":"string","description":"Record type of the )"
            R"(source document, e.g. SL_QT, SL_SO, SL_DO, PH_PO, PH_GR."},)"
            R"("doc_no":{"type":"string","description":"Source document number."}},)"
            R"("required":["record_type","doc_no"]}},)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":false,"destructiveHint":false,)"
            R"("idempotentHint":false,"openWorldHint":false}})");
  EXPECT_EQ(record_of(registry, "update_record"),
            R"({"name":"update_record","description":"Change an existing record: update header )"
            R"(fields and optionally replace all its line items. Show the user the before/after )"
            R"((use get_record) and get confirmation first.","inputSchema":{"type":"object",)"
            R"("properties":{"record_type":{"type":"string"},"reference":{"type":"string",)"
            R"("description":"Document number or code of the record to change."},)"
            R"("fields":{"type":"object","additionalProperties":true,"description":"Main record )"
            R"(fields to change. Only the fields given are changed.","default":{}},)"
            R"("replace_lines":{"type":["array","null"],"items":{"type":"object",)"
            R"("additionalProperties":true},"description":"If given, ALL existing line items are )"
            R"(replaced by these lines.","default":null}},"required":["record_type","reference"],)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":false,"destructiveHint":true,"idempotentHint":true,)"
            R"("openWorldHint":false}})");
  EXPECT_EQ(record_of(registry, "cancel_document"),
            R"({"name":"cancel_document","description":"Cancel a document (or reinstate it with )"
            R"(cancel=false). Cancelled documents stay on record with zero effect on the )"
            R"(accounts; this is reversible, unlike deleting. Confirm with the user first.",)"
            R"("inputSchema":{"type":"object","properties":{"record_type":{"type":"string"},)"
            R"("doc_no":{"type":"string","description":"Document number."},)"
            R"("cancel":{"type":"boolean","description":"true to cancel (default), false to )"
            R"(reinstate a cancelled document.","default":true}},"required":["record_type",)"
            R"("doc_no"],"$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":false,"destructiveHint":false,"idempotentHint":true,)"
            R"("openWorldHint":false}})");
}

// delete_record's description and input schema, from which the server assembly builds its Tool
// record (its annotations are checked there).
TEST(RecordWriteRouterTest, DeleteRecordDescriptionAndSchemaAreExact) {
  EXPECT_EQ(std::string(DELETE_RECORD_DESCRIPTION),
            "Permanently delete a record. This cannot be undone; prefer cancel_document for "
            "documents. Only call after the user has explicitly confirmed deleting this exact "
            "record.");
  EXPECT_EQ(input_schema_of<DeleteParams>()->dump(),
            R"({"type":"object","properties":{"record_type":{"type":"string"},"reference":)"
            R"({"type":"string","description":"Document number or code of the record to )"
            R"(delete."}},"required":["record_type","reference"],)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"})");
}

TEST(RecordWriteRouterTest, ListedInNameOrder) {
  const Json listing = handle_tool_list(record_write_router(), mcp::RequestContext{});
  std::vector<std::string> names;
  for (const Json& tool : listing["tools"]) names.push_back(tool["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"cancel_document", "create_record", "update_record"}));
}

}  // namespace
}  // namespace tallyra
