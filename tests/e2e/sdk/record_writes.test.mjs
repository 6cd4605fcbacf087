// The official MCP client writes through the record tools on the stand-in's demo company, with
// writing and deleting allowed, and checks after every step that the books agree: the balance
// sheet balances, the GL's debits equal its credits, and the customer's aging, statement and
// outstanding invoices moved by exactly the amounts written (and back, after a cancel or a
// delete). Only differences and relations are asserted, never the demo company's own totals.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const bin = process.env.TALLYRA_MCP_BIN ?? "build/tallyra-mcp";
const CUSTOMER = "300-A0001";
const TABLES = ["SL_IV", "SL_IVDTL", "AR_IV", "AR_PM", "AR_KNOCKOFF", "GL_TRANS"];

// Yesterday in local time, the server's own idea of "today" for aging and outstanding invoices.
function yesterday() {
  const day = new Date(Date.now() - 86400000);
  const pad = (n) => String(n).padStart(2, "0");
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}
const DOCDATE = yesterday();

const cents = (x) => Math.round(x * 100);

let client;
let dataDir;

before(async () => {
  dataDir = mkdtempSync(join(tmpdir(), "tallyra-sdk-writes-"));
  client = new Client({ name: "e2e", version: "1.0.0" });
  await client.connect(new StdioClientTransport({
    command: bin,
    args: [],
    env: {
      PATH: process.env.PATH,
      LOCALAPPDATA: dataDir,
      TALLYR_ALLOW_WRITE: "1",
      TALLYR_ALLOW_DELETE: "1",
    },
    stderr: "pipe",
  }));
});

after(async () => {
  await client.close();
  rmSync(dataDir, { recursive: true, force: true });
});

// The parsed result of a successful call.
async function value(name, args) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.isError, false, `${name}: ${result.content[0].text}`);
  return JSON.parse(result.content[0].text);
}

async function rowCounts() {
  const counts = {};
  for (const table of TABLES) {
    const { rows } = await value("run_query", { sql: `SELECT COUNT(*) AS N FROM ${table}` });
    counts[table] = rows[0].N;
  }
  return counts;
}

// The GL account balances as a map code -> balance in cents; the books must agree on it.
async function books() {
  const sheet = await value("balance_sheet", {});
  assert.equal(sheet.balanced, true, "balance_sheet is not balanced");
  const gl = await value("gl_balances", {});
  assert.equal(cents(gl.total_debit), cents(gl.total_credit), "GL debits differ from credits");
  const balances = {};
  for (const row of gl.rows) {
    if (cents(row.BALANCE) !== 0) balances[row.CODE] = cents(row.BALANCE);
  }
  return balances;
}

// What the customer owes by the three read tools, in cents, and its open invoices by number.
async function customer() {
  const outstanding = await value("outstanding_invoices", { customer_code: CUSTOMER });
  const aging = await value("aging", { party: "customer", code: CUSTOMER });
  const statement = await value("statement", { party: "customer", code: CUSTOMER });
  const open = {};
  for (const row of outstanding.rows) open[row.DOCNO] = cents(row.OUTSTANDING);
  return {
    outstanding: cents(outstanding.total_outstanding),
    aging: cents(aging.totals.TOTAL),
    statement: cents(statement.closing_balance),
    open,
  };
}

// The customer's three figures moved from `start` by exactly `delta` cents.
function assertMoved(now, start, delta, step) {
  for (const key of ["outstanding", "aging", "statement"]) {
    assert.equal(now[key] - start[key], delta, `${step}: ${key}`);
  }
}

// The GL balances differ from `start` by exactly `changes` (code -> cents), and nowhere else.
function assertGlMoved(now, start, changes, step) {
  const codes = new Set([...Object.keys(now), ...Object.keys(start), ...Object.keys(changes)]);
  for (const code of codes) {
    assert.equal((now[code] ?? 0) - (start[code] ?? 0), changes[code] ?? 0, `${step}: ${code}`);
  }
}

function glDifference(now, start) {
  const changes = {};
  for (const code of new Set([...Object.keys(now), ...Object.keys(start)])) {
    const delta = (now[code] ?? 0) - (start[code] ?? 0);
    if (delta !== 0) changes[code] = delta;
  }
  return changes;
}

const sum = (values) => values.reduce((a, b) => a + b, 0);

test("writes through the official client keep the books agreeing, step by step", async () => {
  const counts0 = await rowCounts();
  const gl0 = await books();
  const start = await customer();

  const invoice = {
    record_type: "SL_IV",
    fields: { CODE: CUSTOMER, DOCDATE, DESCRIPTION: "SDK client invoice" },
    lines: [
      { ITEMCODE: "COCOA-1KG", QTY: 3, UNITPRICE: 22.5 },
      { ITEMCODE: "SUGAR-1KG", QTY: 7, UNITPRICE: 4.15 },
    ],
  };

  // Preview: the application's totals and tax, and nothing saved.
  const preview = await value("create_record", { ...invoice, preview: true });
  assert.equal(preview.preview, true);
  assert.equal(preview.saved, false);
  assert.equal(preview.lines.length, 2);
  const lineAmounts = preview.lines.map((line) => cents(line.AMOUNT));
  const lineTax = preview.lines.map((line) => cents(line.TAXAMT ?? 0));
  assert.deepEqual(lineAmounts, [3 * 2250, 7 * 415]);
  // The cocoa carries the demo company's sales tax, the sugar none.
  assert.ok(lineTax[0] > 0, "the taxed line shows its tax");
  assert.equal(lineTax[1], 0);
  assert.equal(cents(preview.total_tax), sum(lineTax));
  const amount = cents(preview.header.DOCAMT);
  assert.equal(amount, sum(lineAmounts) + sum(lineTax));
  assert.deepEqual(await rowCounts(), counts0, "a preview saved something");
  assertGlMoved(await books(), gl0, {}, "preview");
  assertMoved(await customer(), start, 0, "preview");

  // Create it: the preview's figures, and the customer owes exactly that much more.
  const created = await value("create_record", invoice);
  assert.equal(created.created, true);
  assert.equal(created.record_type, "SL_IV");
  assert.equal(cents(created.DOCAMT), amount);
  const docNo = created.DOCNO;
  const counts1 = await rowCounts();
  assert.equal(counts1.SL_IV, counts0.SL_IV + 1);
  assert.equal(counts1.AR_IV, counts0.AR_IV + 1);
  assert.equal(counts1.SL_IVDTL, counts0.SL_IVDTL + 2);
  const gl1 = await books();
  const invoicePosting = glDifference(gl1, gl0);
  assert.equal(invoicePosting[CUSTOMER], amount, "the customer's account took the invoice");
  assert.ok(Object.values(invoicePosting).includes(-sum(lineTax)), "the tax was credited");
  assert.equal(sum(Object.values(invoicePosting)), 0);
  let now = await customer();
  assertMoved(now, start, amount, "invoice");
  assert.equal(now.open[docNo], amount);

  // A payment of part of it, knocked off against it.
  const paid = Math.round(amount * 0.4);
  const payment = await value("create_record", {
    record_type: "AR_PM",
    fields: { CODE: CUSTOMER, DOCDATE, PAYMENTMETHOD: "310-000", DOCAMT: paid / 100 },
    knock_off: [{ doc_no: docNo, amount: paid / 100 }],
  });
  const counts2 = await rowCounts();
  assert.equal(counts2.AR_PM, counts1.AR_PM + 1);
  assert.equal(counts2.AR_KNOCKOFF, counts1.AR_KNOCKOFF + 1);
  const gl2 = await books();
  const paymentPosting = glDifference(gl2, gl1);
  assert.equal(paymentPosting[CUSTOMER], -paid);
  assert.equal(paymentPosting["310-000"], paid);
  now = await customer();
  assertMoved(now, start, amount - paid, "payment");
  assert.equal(now.open[docNo], amount - paid);

  // Update: a header field, and the lines replaced by one line of a new amount.
  const updated = await value("update_record", {
    record_type: "SL_IV",
    reference: docNo,
    fields: { description: "SDK client invoice, changed" },
    replace_lines: [{ ITEMCODE: "COCOA-1KG", QTY: 5, UNITPRICE: 22.5 }],
  });
  assert.equal(updated.updated, true);
  assert.equal(updated.DESCRIPTION, "SDK client invoice, changed");
  const record = await value("get_record", { record_type: "SL_IV", reference: docNo });
  assert.equal(record.cdsDocDetail.length, 1);
  assert.equal(record.cdsDocDetail[0].SEQ, 1000);
  const newAmount = cents(updated.DOCAMT);
  assert.equal(newAmount, cents(record.main.DOCAMT));
  assert.ok(newAmount > amount, "five tins cost more than the two lines did");
  const updatePosting = glDifference(await books(), gl2);
  assert.equal(updatePosting[CUSTOMER], newAmount - amount);
  assert.equal(sum(Object.values(updatePosting)), 0);
  now = await customer();
  assertMoved(now, start, newAmount - paid, "update");
  assert.equal(now.open[docNo], newAmount - paid);
  assert.equal((await rowCounts()).SL_IVDTL, counts0.SL_IVDTL + 1);

  // Cancel the payment: no effect on the GL at all, and the invoice is owed in full again.
  const gl3 = await books();
  const cancelled = await value("cancel_document", { record_type: "AR_PM", doc_no: payment.DOCNO });
  assert.equal(cancelled.CANCELLED, true);
  assertGlMoved(await books(), gl3, glDifference(gl1, gl2), "cancel");
  now = await customer();
  assertMoved(now, start, newAmount, "cancel");
  assert.equal(now.open[docNo], newAmount);

  // Reinstate it: the payment counts again.
  const reinstated = await value("cancel_document", {
    record_type: "AR_PM", doc_no: payment.DOCNO, cancel: false,
  });
  assert.equal(reinstated.CANCELLED, false);
  assertGlMoved(await books(), gl3, {}, "reinstate");
  assertMoved(await customer(), start, newAmount - paid, "reinstate");

  // Delete the payment, then the invoice: everything is as it was before the first write.
  const deleted = await value("delete_record", { record_type: "AR_PM", reference: payment.DOCNO });
  assert.deepEqual(Object.keys(deleted), ["deleted", "record_type", "record"]);
  assert.equal(deleted.record.DOCNO, payment.DOCNO);
  now = await customer();
  assertMoved(now, start, newAmount, "payment deleted");

  // With nothing knocked off it any more, cancel the invoice itself: the books are as they were
  // before it, and reinstating it brings it back.
  await value("cancel_document", { record_type: "SL_IV", doc_no: docNo });
  assertGlMoved(await books(), gl0, {}, "invoice cancelled");
  now = await customer();
  assertMoved(now, start, 0, "invoice cancelled");
  assert.equal(now.open[docNo], undefined);
  await value("cancel_document", { record_type: "SL_IV", doc_no: docNo, cancel: false });
  now = await customer();
  assertMoved(now, start, newAmount, "invoice reinstated");
  assert.equal(now.open[docNo], newAmount);

  await value("delete_record", { record_type: "SL_IV", reference: docNo });
  assertGlMoved(await books(), gl0, {}, "invoice deleted");
  now = await customer();
  assertMoved(now, start, 0, "invoice deleted");
  assert.equal(now.open[docNo], undefined);
  const counts = await rowCounts();
  for (const table of ["SL_IV", "SL_IVDTL", "AR_IV", "AR_PM"]) {
    assert.equal(counts[table], counts0[table], table);
  }
});
