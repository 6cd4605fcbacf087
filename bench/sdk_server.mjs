// The reference side of the benchmarks: a minimal MCP server on the official TypeScript SDK,
// over its stdio transport. It answers tools/list with the tool records read from the JSON file
// named by the first argument (the records tallyra-mcp itself lists), and ping (built in).
//
//   node sdk_server.mjs TOOLS_JSON
import { readFileSync } from 'node:fs';
import { Server } from '@modelcontextprotocol/sdk/server/index.js';
import { StdioServerTransport } from '@modelcontextprotocol/sdk/server/stdio.js';
import { ListToolsRequestSchema } from '@modelcontextprotocol/sdk/types.js';

const toolsPath = process.argv[2];
if (!toolsPath) {
  process.stderr.write('usage: node sdk_server.mjs TOOLS_JSON\n');
  process.exit(2);
}
const tools = JSON.parse(readFileSync(toolsPath, 'utf8'));

const server = new Server(
  { name: 'sdk-reference', version: '1.0.0' },
  { capabilities: { tools: {} } },
);
server.setRequestHandler(ListToolsRequestSchema, async () => ({ tools }));

await server.connect(new StdioServerTransport());
