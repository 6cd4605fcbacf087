// The official MCP client starts our binary over stdio, connects, pings, lists the tools and closes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const bin = process.env.TALLYRA_MCP_BIN ?? "build/tallyra-mcp";
// The program's version as the build compiled it in: the one line of the root's VERSION file.
const version = readFileSync(new URL("../../../VERSION", import.meta.url), "ascii").split("\n")[0];

function transport(env = {}) {
  return new StdioClientTransport({
    command: bin,
    args: [],
    env: { PATH: process.env.PATH, LOCALAPPDATA: mkdtempSync(join(tmpdir(), "tallyra-sdk-")), ...env },
    stderr: "pipe",
  });
}

test("the SDK client connects, pings, lists the tools and closes", async () => {
  const client = new Client({ name: "e2e", version: "1.0.0" });
  await client.connect(transport());
  assert.deepEqual(client.getServerVersion(), { name: "tallyra", version });
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });
  assert.match(client.getInstructions(), /^Tools for reading a Tallyra \(Malaysia\) company/);
  await client.ping();
  const { tools } = await client.listTools();
  const names = tools.map((t) => t.name);
  assert.deepEqual(names, [...names].sort());
  for (const tool of tools) {
    assert.equal(tool.inputSchema.type, "object");
    assert.equal(tool.annotations.openWorldHint, false);
  }
  await client.close();
});

test("an unknown tool is refused with tool not found", async () => {
  const client = new Client({ name: "e2e", version: "1.0.0" });
  await client.connect(transport());
  await assert.rejects(client.callTool({ name: "no_such_tool", arguments: {} }), (e) => {
    assert.equal(e.code, -32602);
    assert.match(e.message, /tool not found/);
    return true;
  });
  await client.close();
});
