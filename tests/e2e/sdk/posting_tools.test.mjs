// The official MCP client, writing allowed: a customer, an invoice with tax on one line, a payment
// knocking it off in part and one settling it; after every step the read tools agree.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const bin = process.env.TALLYRA_MCP_BIN ?? "build/tallyra-mcp";
const customer = "SDK-P01";

test("posting tools move the books by exactly what they post", async () => {
  const client = new Client({ name: "e2e", version: "1.0.0" });
  await client.connect(new StdioClientTransport({
    command: bin,
    args: [],
    env: {
      PATH: process.env.PATH,
      LOCALAPPDATA: mkdtempSync(join(tmpdir(), "tallyra-sdk-")),
      TALLYR_ALLOW_WRITE: "1",
    },
    stderr: "pipe",
  }));
  const value = async (name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, `${name}: ${result.content[0].text}`);
    return JSON.parse(result.content[0].text);
  };
  const today = new Date();
  const pad = (n) => String(n).padStart(2, "0");
  const date = `${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
  const figures = async () => {
    const sheet = await value("balance_sheet", {});
    assert.equal(sheet.balanced, true);
    const balances = await value("gl_balances", {});
    assert.ok(Math.abs(balances.total_debit - balances.total_credit) < 0.005);
    return {
      outstanding: (await value("outstanding_invoices", { customer_code: customer }))
        .total_outstanding,
      aging: (await value("aging", { party: "customer", code: customer })).totals.TOTAL,
      statement: (await value("statement", { party: "customer", code: customer })).closing_balance,
      sales: (await value("profit_and_loss", { date_from: date, date_to: date })).net_sales,
    };
  };
  const moved = (before, after, owed, sales) => {
    for (const key of ["outstanding", "aging", "statement"]) {
      assert.ok(Math.abs(after[key] - (before[key] + owed)) < 0.005, `${key}: ${after[key]}`);
    }
    assert.ok(Math.abs(after.sales - (before.sales + sales)) < 0.005, `sales: ${after.sales}`);
  };

  assert.deepEqual(
    await value("create_customer", { code: customer, company_name: "SDK Trading" }),
    { CODE: customer, COMPANYNAME: "SDK Trading" });
  const found = await value("search_customers", { text: customer });
  assert.deepEqual(found.rows.map((r) => r.CODE), [customer]);
  const start = await figures();

  const invoice = await value("create_sales_invoice", {
    customer_code: customer, doc_date: date, lines: [
      { description: "Delivery", unit_price: 40 },
      { description: "Goods", qty: 3, unit_price: 20, tax: "TAX 10%" }],
  });
  assert.deepEqual(Object.keys(invoice), ["DOCKEY", "DOCNO", "CODE", "DOCDATE", "DOCAMT"]);
  assert.equal(invoice.DOCAMT, 106);
  const afterInvoice = await figures();
  moved(start, afterInvoice, 106, 100);

  const part = await value("create_customer_payment", {
    customer_code: customer, doc_date: date, amount: 50, payment_method: "310-001",
    knock_off: [{ invoice_no: invoice.DOCNO, amount: 50 }],
  });
  assert.equal(part.UNAPPLIEDAMT, 0);
  const afterPart = await figures();
  moved(afterInvoice, afterPart, -50, 0);

  await value("create_customer_payment", {
    customer_code: customer, doc_date: date, amount: 56, payment_method: "310-000",
    knock_off: [[invoice.DOCNO, 56]],
  });
  const afterRest = await figures();
  moved(afterPart, afterRest, -56, 0);
  assert.deepEqual((await value("outstanding_invoices", { customer_code: customer })).rows, []);
  await client.close();
});
