// The official MCP client calls every read tool (the record-reading and report ones included) over
// stdio on the stand-in's demo company: valid arguments answer isError false, and a bad argument
// answers the reader's exact text.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const bin = process.env.TALLYRA_MCP_BIN ?? "build/tallyra-mcp";
const year = new Date().getFullYear();

const valid = {
  account_ledger: { account_code: "300-000" },
  statement: { party: "customer", code: "300-A0001" },
  balance_sheet: {},
  aging: { party: "customer" },
  company_info: {},
  list_tables: { prefix: "AR_" },
  describe_table: { table: "AR_IV" },
  run_query: { sql: "SELECT FIRST 3 CODE FROM AR_CUSTOMER" },
  search_customers: { text: "a" },
  search_suppliers: {},
  search_items: {},
  outstanding_invoices: {},
  gl_balances: {},
  profit_and_loss: { date_from: `${year}-01-01`, date_to: `${year}-12-31` },
  sales_summary: { date_from: `${year}-01-01`, date_to: `${year}-12-31`, group_by: "month" },
  list_record_types: {},
  describe_record_type: { record_type: "SL_IV" },
  get_record: { record_type: "ar_customer", reference: "300-a0001" },
  list_builtin_reports: {},
  run_builtin_report: { report: "trial_balance" },
};

const invalid = [
  ["run_query", {}, "failed to deserialize parameters: missing field `sql`"],
  ["aging", { party: "Customer" },
    "failed to deserialize parameters: unknown variant `Customer`, expected `customer` or `supplier`"],
  ["statement", { party: 1 },
    "failed to deserialize parameters: invalid type: integer `1`, expected string or map"],
  ["outstanding_invoices", { as_of: null },
    "failed to deserialize parameters: invalid type: null, expected a string"],
  ["search_items", { max_rows: -1 },
    "failed to deserialize parameters: invalid value: integer `-1`, expected u64"],
  ["profit_and_loss", { date_from: "2024-01-01" },
    "failed to deserialize parameters: missing field `date_to`"],
  ["get_record", { record_type: "SL_IV" },
    "failed to deserialize parameters: missing field `reference`"],
  ["run_builtin_report", { report: "trial_balance", max_rows: 2.5 },
    "failed to deserialize parameters: invalid type: floating point `2.5`, expected u64"],
  ["run_builtin_report", { report: "trial balance" },
    "Unknown report trial balance. Use list_builtin_reports to see the available reports."],
];

test("every read tool answers through the official client", async () => {
  const client = new Client({ name: "e2e", version: "1.0.0" });
  await client.connect(new StdioClientTransport({
    command: bin,
    args: [],
    env: { PATH: process.env.PATH, LOCALAPPDATA: mkdtempSync(join(tmpdir(), "tallyra-sdk-")) },
    stderr: "pipe",
  }));
  const { tools } = await client.listTools();
  // export_pdf prints with Chromium: export_pdf.test.mjs calls it.
  assert.deepEqual(tools.map((t) => t.name).sort(), [...Object.keys(valid), "export_pdf"].sort());
  for (const [name, args] of Object.entries(valid)) {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, `${name}: ${result.content[0].text}`);
    JSON.parse(result.content[0].text);
  }
  for (const [name, args, text] of invalid) {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, true, name);
    assert.equal(result.content[0].text, text, name);
  }
  await client.close();
});
