// The official MCP client has a sales invoice, a customer payment and a journal of the demo company
// printed by the real headless Chromium: each is a one-page A4 PDF whose text holds the title, the
// number, the party and the total as the page prints them, and no header or footer; a customer's
// Chinese name prints in its own letters; nothing is left in the temporary folder.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const bin = process.env.TALLYRA_MCP_BIN ?? "build/tallyra-mcp";

// As the page prints money: two decimals, thousands separated by commas.
const money = (x) =>
  x.toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

const documents = [
  { record_type: "SL_IV", doc_no: "IV-00001", title: "INVOICE", stem: "Invoice IV-00001" },
  { record_type: "AR_PM", doc_no: "PM-00001", title: "OFFICIAL RECEIPT",
    stem: "Official Receipt PM-00001" },
  { record_type: "GL_JE", doc_no: "JE-00001", title: "JOURNAL VOUCHER",
    stem: "Journal Voucher JE-00001" },
];

// A client of a server with Documents and temporary folders of its own. The temporary folder's
// path is short, as /tmp is: Chromium makes a socket below it, whose path has a limit.
async function connect() {
  const scratch = mkdtempSync(join(tmpdir(), "tallyra-sdk-export-"));
  const docs = join(scratch, "Documents");
  const temp = mkdtempSync(join(tmpdir(), "t-"));
  const client = new Client({ name: "e2e", version: "1.0.0" });
  await client.connect(new StdioClientTransport({
    command: bin,
    args: [],
    env: { PATH: process.env.PATH, HOME: scratch, LOCALAPPDATA: join(scratch, "data"),
           XDG_DOCUMENTS_DIR: docs, TMPDIR: temp },
    stderr: "pipe",
  }));
  return { client, docs, temp };
}

test("export_pdf prints documents of the demo company with Chromium", async () => {
  const { client, docs, temp } = await connect();
  try {
    for (const doc of documents) {
      const read = await client.callTool({
        name: "get_record", arguments: { record_type: doc.record_type, reference: doc.doc_no } });
      const main = JSON.parse(read.content[0].text).main;

      const answer = await client.callTool({
        name: "export_pdf",
        arguments: { record_type: doc.record_type, doc_no: doc.doc_no, open: false } });
      assert.equal(answer.isError, false, answer.content[0].text);
      const path = join(docs, "Tallyra Connector", `${doc.stem}.pdf`);
      assert.equal(answer.content[0].text,
        JSON.stringify({ saved: true, format: "pdf", path, note: "Saved as PDF." }));

      assert.equal(readFileSync(path).subarray(0, 5).toString("latin1"), "%PDF-");
      const info = execFileSync("pdfinfo", [path], { encoding: "utf8" });
      assert.match(info, /^Pages:\s+1$/m);
      assert.match(info, /^Page size:\s+594\.96 x 841\.92 pts \(A4\)$/m);
      const text = execFileSync("pdftotext", ["-layout", path, "-"], { encoding: "utf8" });
      assert.ok(text.includes(doc.title), text);
      assert.ok(text.includes(doc.doc_no), text);
      if (main.COMPANYNAME) assert.ok(text.includes(main.COMPANYNAME), text);
      if (doc.record_type !== "GL_JE") {
        assert.ok(text.includes(money(main.DOCAMT)), `${money(main.DOCAMT)} in\n${text}`);
      }
      assert.ok(text.includes("This is a computer-generated document from Tallyra."), text);
      // No header or footer of the browser's own: no file URL, no page numbers, no date line.
      assert.ok(!/file:|\d+\/\d+\s*$|\d{1,2}\/\d{1,2}\/\d{2,4}/m.test(text), text);
    }
    // Neither the exports nor the browser left anything in the temporary folder (the stand-in's
    // database engine keeps its folders there).
    assert.deepEqual(readdirSync(temp).filter((name) => !name.startsWith("tallyra-fb-")), []);
  } finally {
    await client.close();
  }
});

test("a customer's Chinese name prints in its own letters", async () => {
  const { client, docs } = await connect();
  try {
    const found = await client.callTool({
      name: "run_query",
      arguments: { sql: "SELECT FIRST 1 DOCNO FROM SL_IV WHERE CODE = '300-D0001' ORDER BY DOCKEY" },
    });
    const docNo = JSON.parse(found.content[0].text).rows[0].DOCNO;
    const answer = await client.callTool({
      name: "export_pdf", arguments: { record_type: "SL_IV", doc_no: docNo, open: false } });
    assert.equal(answer.isError, false, answer.content[0].text);
    const path = join(docs, "Tallyra Connector", `Invoice ${docNo}.pdf`);
    assert.equal(JSON.parse(answer.content[0].text).format, "pdf");
    // Without a font for them the browser prints boxes, which read back as other characters
    // or none. The text breaks where the font changes, so any white space counts as one blank.
    const text = execFileSync("pdftotext", [path, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
    assert.ok(text.includes("Dragon Mart 龙城百货 Sdn. Bhd."), text);
  } finally {
    await client.close();
  }
});
