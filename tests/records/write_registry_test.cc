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

// The same helper as in the read registry test; each lives in its own anonymous namespace, so the
// two never clash at link time.
std::string record_of(const ToolRegistry& registry, const std::string& name) {
  const ToolRoute* route = registry.find(name);
  if (route == nullptr) return "missing";
  return tool_record_json(route->tool).dump();
}

TEST(RecordWriteRouterTest, ToolRecordsAreExact) {
  const ToolRegistry registry = record_write_router();
  // The three routes are create_record, update_record and cancel_document, as the listing test
  // below confirms; delete_record is checked separately, through its description and schema.
  ASSERT_EQ(registry.routes().size(), 3u);
  // Only record_type and fields are required. lines defaults to [], other_sections to {} and
  // preview to false. knock_off items and copy_from point into $defs (KnockOffItem, CopyFrom), and
  // copy_from is anyOf that object or null. The \n and \" in descriptions are the JSON escapes as
  // dump writes them. The hints mark the tool as neither read-only, destructive nor idempotent.
  EXPECT_EQ(
      record_of(registry, "create_record"),
      R"({"name":"create_record","description":"Create any record type (see list_record_types)"
      R"(): quotations, orders, delivery orders, invoices, cash sales, debit/credit notes, pu)"
      R"(rchase documents, supplier invoices and payments, journal entries, payment vouchers,)"
      R"( receipts, stock adjustments/transfers, customers, suppliers, stock items and more. )"
      R"(Posted through Tallyra so its own validation, numbering and GL posting apply. Check )"
      R"(field names with describe_record_type first. Call it first with preview=true to get )"
      R"(Tallyra's exact totals and tax without saving, show those to the user, and only call)"
      R"( again without preview after they confirm.","inputSchema":{"type":"object","properti)"
      R"(es":{"record_type":{"type":"string","description":"Record type code, e.g. SL_QT, PH_)"
      R"(PO, GL_JE, ST_AJ, AP_SUPPLIER."},"fields":{"type":"object","additionalProperties":tr)"
      R"(ue,"description":"Main record fields by name (see describe_record_type), e.g. {\"COD)"
      R"(E\": \"300-A0001\", \"DOCDATE\": \"2025-07-01\",\n\"DESCRIPTION\": \"...\"}. Dates a)"
      R"(re YYYY-MM-DD. DOCNO defaults to the next number; POSTDATE/TAXDATE default to DOCDAT)"
      R"(E."},"lines":{"type":"array","items":{"type":"object","additionalProperties":true},")"
      R"(description":"Line items for the cdsDocDetail section, each an object of field names)"
      R"(, e.g.\n{\"ITEMCODE\": \"A1\", \"QTY\": 2, \"UNITPRICE\": 10} or for journals {\"COD)"
      R"(E\": \"310-000\", \"DR\": 100}.","default":[]},"knock_off":{"type":"array","items":{)"
      R"("$ref":"#/$defs/KnockOffItem"},"description":"Payments, refunds, contras and credit )"
      R"(notes: documents to knock off."},"other_sections":{"type":"object","additionalProper)"
      R"(ties":true,"description":"Rows for other sections by section name, e.g. {\"cdsUOM\":)"
      R"( [...]} for stock items or {\"cdsBranch\": [...]}.","default":{}},"preview":{"type":)"
      R"("boolean","description":"true = build the record in Tallyra and return the calculate)"
      R"(d totals, tax and line\namounts WITHOUT saving. Use this to show the user exact figu)"
      R"(res before they confirm.","default":false},"copy_from":{"anyOf":[{"$ref":"#/$defs/Co)"
      R"(pyFrom"},{"type":"null"}],"description":"Create this document from an existing one, )"
      R"(like Tallyra's Transfer: copies all its line\nitems, linked to the source (quotation)"
      R"( -> sales order -> delivery order -> invoice; purchase\norder -> goods received -> p)"
      R"(urchase invoice; sales order -> cancel sales order). The customer/\nsupplier CODE is)"
      R"( taken from the source unless given in fields."}},"required":["record_type","fields")"
      R"(],"additionalProperties":false,"$defs":{"KnockOffItem":{"type":"object","properties")"
      R"(:{"doc_no":{"type":"string","description":"Document number to knock off, e.g. IV-000)"
      R"(12."},"amount":{"type":"number","format":"double"},"doc_type":{"type":["string","nul)"
      R"(l"],"description":"Optional document type in the knock-off list (IV, DN, CN, ...) wh)"
      R"(en numbers clash.","default":null}},"required":["doc_no","amount"],"additionalProper)"
      R"(ties":false},"CopyFrom":{"type":"object","properties":{"record_type":{"type":"string)"
      R"(","description":"Record type of the source document, e.g. SL_QT, SL_SO, SL_DO, PH_PO)"
      R"(, PH_GR."},"doc_no":{"type":"string","description":"Source document number."}},"requ)"
      R"(ired":["record_type","doc_no"],"additionalProperties":false}},"$schema":"https://jso)"
      R"(n-schema.org/draft/2020-12/schema"},"annotations":{"readOnlyHint":false,"destructive)"
      R"(Hint":false,"idempotentHint":false,"openWorldHint":false}})");
  // fields defaults to {}, and replace_lines accepts an array or null, defaulting to null.
  // record_type carries no description here, unlike in get_record. The destructive and idempotent
  // hints are both true.
  EXPECT_EQ(
      record_of(registry, "update_record"),
      R"({"name":"update_record","description":"Change an existing record: update header fiel)"
      R"(ds and optionally replace all its line items. Show the user the before/after (use ge)"
      R"(t_record) and get confirmation first.","inputSchema":{"type":"object","properties":{)"
      R"("record_type":{"type":"string"},"reference":{"type":"string","description":"Document)"
      R"( number or code of the record to change."},"fields":{"type":"object","additionalProp)"
      R"(erties":true,"description":"Main record fields to change. Only the fields given are )"
      R"(changed.","default":{}},"replace_lines":{"type":["array","null"],"items":{"type":"ob)"
      R"(ject","additionalProperties":true},"description":"If given, ALL existing line items )"
      R"(are replaced by these lines.","default":null}},"required":["record_type","reference")"
      R"(],"additionalProperties":false,"$schema":"https://json-schema.org/draft/2020-12/sche)"
      R"(ma"},"annotations":{"readOnlyHint":false,"destructiveHint":true,"idempotentHint":tru)"
      R"(e,"openWorldHint":false}})");
  // Its key is doc_no, not reference, and cancel defaults to true. It is marked idempotent but not
  // destructive, in line with its description of cancelling as reversible.
  EXPECT_EQ(
      record_of(registry, "cancel_document"),
      R"({"name":"cancel_document","description":"Cancel a document (or reinstate it with can)"
      R"(cel=false). Cancelled documents stay on record with zero effect on the accounts; thi)"
      R"(s is reversible, unlike deleting. Confirm with the user first.","inputSchema":{"type)"
      R"(":"object","properties":{"record_type":{"type":"string"},"doc_no":{"type":"string",")"
      R"(description":"Document number."},"cancel":{"type":"boolean","description":"true to c)"
      R"(ancel (default), false to reinstate a cancelled document.","default":true}},"require)"
      R"(d":["record_type","doc_no"],"additionalProperties":false,"$schema":"https://json-sch)"
      R"(ema.org/draft/2020-12/schema"},"annotations":{"readOnlyHint":false,"destructiveHint")"
      R"(:false,"idempotentHint":true,"openWorldHint":false}})");
}

// delete_record's description and input schema, from which the server assembly builds its Tool
// record (its annotations are checked there).
TEST(RecordWriteRouterTest, DeleteRecordDescriptionAndSchemaAreExact) {
  // The conversion to std::string makes EXPECT_EQ compare the texts, not two character pointers.
  EXPECT_EQ(std::string(DELETE_RECORD_DESCRIPTION),
            "Permanently delete a record. This cannot be undone; prefer cancel_document for "
            "documents. Only call after the user has explicitly confirmed deleting this exact "
            "record.");
  // The schema has the same shape as update_record's, minus fields and replace_lines: both keys
  // required, additionalProperties false, and $schema last, after the dump keeps the written key
  // order.
  EXPECT_EQ(
      input_schema_of<DeleteParams>()->dump(),
      R"({"type":"object","properties":{"record_type":{"type":"string"},"reference":{"type":")"
      R"(string","description":"Document number or code of the record to delete."}},"required)"
      R"(":["record_type","reference"],"additionalProperties":false,"$schema":"https://json-s)"
      R"(chema.org/draft/2020-12/schema"})");
}

// The names come out in alphabetical order, which need not be the order the router was built in.
TEST(RecordWriteRouterTest, ListedInNameOrder) {
  const Json listing = handle_tool_list(record_write_router(), mcp::RequestContext{});
  std::vector<std::string> names;
  for (const Json& tool : listing["tools"]) names.push_back(tool["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"cancel_document", "create_record", "update_record"}));
}

}  // namespace
}  // namespace tallyra
