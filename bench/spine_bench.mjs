// Benchmarks the spine of tallyra-mcp (start-up, the JSON-RPC loop, memory) side by side with a
// minimal server on the official MCP TypeScript SDK that lists the same tools. Every figure is
// measured on both servers in this one run, turn and turn about, and reported as a median; the
// table gives the ratio ours/SDK next to the goal for it. Nothing here asserts a time.
//
// The measuring itself is done by spine_client (spine_client.cc, built by run-spine), one process
// per measurement; this script sets up, checks that both servers answer alike, and reports.
//
//   node spine_bench.mjs --ours PATH/tallyra-mcp --client PATH/spine_client
//        [--sdk-server sdk_server.mjs] [--startup-reps 15] [--throughput-reps 7]
//        [--memory-reps 3] [--requests 20000] [--warmup 2000] [--memory-requests 10000]
//        [--flood-requests 10000] [--window 500] [--json FILE] [--verbose]
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const PROTOCOL_VERSION = '2025-06-18';
const CALL_TIMEOUT_MS = 30_000;
const MEASURE_TIMEOUT_MS = 300_000;

// ---------------------------------------------------------------------------------------------
// Options

function parseOptions(argv) {
  const options = {
    ours: null,
    client: null,
    sdkServer: path.join(HERE, 'sdk_server.mjs'),
    startupReps: 15,
    throughputReps: 7,
    memoryReps: 3,
    requests: 20_000,
    warmup: 2_000,
    memoryRequests: 10_000,
    floodRequests: 10_000,
    window: 500,
    json: null,
    verbose: false,
  };
  const numeric = {
    '--startup-reps': 'startupReps',
    '--throughput-reps': 'throughputReps',
    '--memory-reps': 'memoryReps',
    '--requests': 'requests',
    '--warmup': 'warmup',
    '--memory-requests': 'memoryRequests',
    '--flood-requests': 'floodRequests',
    '--window': 'window',
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--ours') options.ours = argv[++i];
    else if (arg === '--client') options.client = argv[++i];
    else if (arg === '--sdk-server') options.sdkServer = argv[++i];
    else if (arg === '--json') options.json = argv[++i];
    else if (arg === '--verbose') options.verbose = true;
    else if (arg in numeric) {
      const value = Number(argv[++i]);
      if (!Number.isInteger(value) || value < 0) fail(`${arg} wants a whole number`);
      options[numeric[arg]] = value;
    } else fail(`unknown argument: ${arg}`);
  }
  if (!options.ours || !options.client) fail('--ours PATH and --client PATH are required');
  if (options.requests < 2 || options.memoryRequests < 2 || options.floodRequests < 2 || options.window < 1) {
    fail('--requests, --memory-requests and --flood-requests want at least 2, --window at least 1');
  }
  for (const key of ['startupReps', 'throughputReps', 'memoryReps']) {
    if (options[key] < 1) fail('every --*-reps wants at least 1');
  }
  return options;
}

function fail(message) {
  process.stderr.write(`spine_bench: ${message}\n`);
  process.exit(2);
}

// The environment of one server process: a data folder of its own, nothing that widens its rights.
function serverEnv(dataDir) {
  const env = { ...process.env, LOCALAPPDATA: dataDir };
  delete env.TALLYR_ALLOW_WRITE;
  delete env.TALLYR_ALLOW_DELETE;
  return env;
}

// ---------------------------------------------------------------------------------------------
// Set-up: a plain exchange with one server, to fetch and compare tool lists

class Session {
  constructor(side) {
    this.label = side.label;
    this.dataDir = mkdtempSync(path.join(os.tmpdir(), 'spine-bench-'));
    this.child = spawn(side.command, side.args, {
      env: serverEnv(this.dataDir),
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.stderr = '';
    this.child.stderr.on('data', (chunk) => (this.stderr = (this.stderr + chunk).slice(-4000)));
    this.child.stdin.on('error', () => {});
    this.buffered = Buffer.alloc(0);
    this.waiting = null;
    this.child.stdout.on('data', (chunk) => {
      this.buffered = Buffer.concat([this.buffered, chunk]);
      this.deliver();
    });
    this.exited = new Promise((resolve) => this.child.on('close', resolve));
    this.child.on('close', () => this.waiting?.reject(this.error('closed its output')));
    this.child.on('error', (err) => this.waiting?.reject(this.error(err.message)));
  }

  error(what) {
    return new Error(`${this.label}: ${what}\n--- its stderr ---\n${this.stderr}`);
  }

  deliver() {
    const nl = this.buffered.indexOf(10);
    if (nl < 0 || !this.waiting) return;
    const line = this.buffered.subarray(0, nl);
    this.buffered = this.buffered.subarray(nl + 1);
    this.waiting.resolve(line);
  }

  // Sends one request; resolves with the parsed answer and its length in bytes.
  call(id, method, params) {
    const message = { jsonrpc: '2.0', id, method };
    if (params !== undefined) message.params = params;
    const line = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(this.error(`no answer to ${method}`)), CALL_TIMEOUT_MS);
      this.waiting = {
        resolve: (value) => (clearTimeout(timer), (this.waiting = null), resolve(value)),
        reject: (err) => (clearTimeout(timer), (this.waiting = null), reject(err)),
      };
    });
    this.child.stdin.write(JSON.stringify(message) + '\n');
    this.deliver();
    return line.then((raw) => {
      const answer = JSON.parse(raw.toString('utf8'));
      if (answer.id !== id) throw this.error(`answer to ${method} has id ${answer.id}, expected ${id}`);
      if (answer.error) throw this.error(`${method} failed: ${JSON.stringify(answer.error)}`);
      return { answer, length: raw.length };
    });
  }

  async initialize() {
    const { answer } = await this.call(1, 'initialize', {
      protocolVersion: PROTOCOL_VERSION,
      capabilities: {},
      clientInfo: { name: 'bench', version: '1' },
    });
    this.child.stdin.write(JSON.stringify({ jsonrpc: '2.0', method: 'notifications/initialized' }) + '\n');
    return answer;
  }

  async close() {
    this.child.stdin.end();
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5_000);
    await this.exited;
    clearTimeout(timer);
    rmSync(this.dataDir, { recursive: true, force: true });
  }
}

async function fetchOurTools(ours) {
  const session = new Session(ours);
  const init = await session.initialize();
  const { answer } = await session.call(2, 'tools/list');
  await session.close();
  if (!Array.isArray(answer.result?.tools)) throw new Error('tallyra-mcp: tools/list has no tools array');
  return { tools: answer.result.tools, serverInfo: init.result?.serverInfo };
}

// Checks that a side lists exactly these tools and answers ping with {}; returns the length of
// its tools/list answer to id 2, by which the client recognises those answers in a burst.
async function checkSide(side, tools) {
  const session = new Session(side);
  await session.initialize();
  const { answer, length } = await session.call(2, 'tools/list');
  const ping = await session.call(3, 'ping');
  await session.close();
  if (JSON.stringify(answer.result.tools) !== JSON.stringify(tools)) {
    throw new Error(`${side.label}: tools/list differs from tallyra-mcp's`);
  }
  if (JSON.stringify(ping.answer.result) !== '{}') throw new Error(`${side.label}: ping answer is not {}`);
  return length;
}

// ---------------------------------------------------------------------------------------------
// One measurement: one run of the client against a fresh server process

const execFileAsync = promisify(execFile);

async function measure(options, side, mode, extra, window = options.window) {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'spine-bench-'));
  const stderrFile = path.join(dataDir, 'server-stderr.txt');
  const args = ['--mode', mode, '--window', String(window), '--stderr', stderrFile, ...extra];
  if (side.listLength) args.push('--list-length', String(side.listLength));
  try {
    const { stdout } = await execFileAsync(options.client, [...args, '--', side.command, ...side.args], {
      env: serverEnv(dataDir),
      timeout: MEASURE_TIMEOUT_MS,
    });
    return JSON.parse(stdout);
  } catch (err) {
    let serverStderr = '';
    try {
      serverStderr = readFileSync(stderrFile, 'utf8').slice(-4000);
    } catch {}
    throw new Error(`${side.label}, ${mode}: ${err.stderr || err.message}\n--- server stderr ---\n${serverStderr}`);
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------------------------------------
// Report

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function format(value, digits) {
  return value.toLocaleString('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits });
}

function ratioRow(name, ours, sdk, digits, goal) {
  const ratio = ours / sdk;
  let verdict = '';
  if (goal) verdict = (goal.atLeast !== undefined ? ratio >= goal.atLeast : ratio <= goal.atMost) ? 'met' : 'MISSED';
  return {
    name,
    ours: format(ours, digits),
    sdk: format(sdk, digits),
    ratio: `${format(ratio, ratio < 0.1 ? 3 : 2)}x`,
    goal: goal ? (goal.atLeast !== undefined ? `>= ${goal.atLeast}x` : `<= ${goal.atMost}x`) : '',
    verdict,
    value: ratio,
  };
}

function printTable(rows) {
  const header = ['measure (median)', 'ours', 'SDK', 'ours/SDK', 'goal', ''];
  const lines = [header, ...rows.map((r) => [r.name, r.ours, r.sdk, r.ratio, r.goal, r.verdict])];
  const widths = header.map((_, c) => Math.max(...lines.map((l) => l[c].length)));
  const render = (l) =>
    l.map((cell, c) => (c === 0 ? cell.padEnd(widths[c]) : cell.padStart(widths[c]))).join('  ').trimEnd();
  console.log(render(lines[0]));
  console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  for (const l of lines.slice(1)) console.log(render(l));
}

// ---------------------------------------------------------------------------------------------

async function main() {
  const options = parseOptions(process.argv.slice(2));
  const log = (text) => process.stderr.write(`${text}\n`);
  const toolsDir = mkdtempSync(path.join(os.tmpdir(), 'spine-bench-tools-'));
  const toolsFile = path.join(toolsDir, 'tools.json');
  const ours = { label: 'tallyra-mcp', command: path.resolve(options.ours), args: [] };
  const sdk = { label: 'SDK server', command: process.execPath, args: [path.resolve(options.sdkServer), toolsFile] };
  const sides = [ours, sdk];

  const { tools, serverInfo } = await fetchOurTools(ours);
  writeFileSync(toolsFile, JSON.stringify(tools));
  for (const side of sides) side.listLength = await checkSide(side, tools);
  const sdkVersion = JSON.parse(
    readFileSync(path.join(HERE, 'node_modules/@modelcontextprotocol/sdk/package.json'), 'utf8'),
  ).version;
  const setting =
    `tallyra-mcp ${serverInfo?.version ?? '?'} vs @modelcontextprotocol/sdk ${sdkVersion} on node ${process.version}, ` +
    `${os.cpus().length} CPUs, TALLYR_WORKER_THREADS=${process.env.TALLYR_WORKER_THREADS ?? '(default)'}\n` +
    `${tools.length} tools; tools/list answer ${ours.listLength} bytes (ours) / ${sdk.listLength} bytes (SDK)`;
  console.log(setting);

  // Each round measures both sides, the first side alternating, so that drift in the machine's
  // load falls on both alike. One untimed start of each first, for a warm file cache.
  const rounds = async (count, run) => {
    const samples = new Map(sides.map((s) => [s, []]));
    for (let i = 0; i < count; i++) {
      for (const side of i % 2 ? [...sides].reverse() : sides) samples.get(side).push(await run(side));
    }
    return samples;
  };
  for (const side of sides) await measure(options, side, 'startup', []);
  log(`start-up: ${options.startupReps} starts each`);
  const startup = await rounds(options.startupReps, (side) => measure(options, side, 'startup', []));
  log(`throughput: ${options.throughputReps} runs each, ${options.warmup} requests to warm up, then ` +
      `${options.requests} timed, pipelined with at most ${options.window} unanswered`);
  const throughput = await rounds(options.throughputReps, (side) =>
    measure(options, side, 'throughput', ['--requests', String(options.requests), '--warmup', String(options.warmup)]),
  );
  log(`flood: ${options.throughputReps} runs each, ${options.floodRequests} requests written at once`);
  const flood = await rounds(options.throughputReps, (side) =>
    measure(
      options,
      side,
      'throughput',
      ['--requests', String(options.floodRequests), '--warmup', String(options.warmup)],
      options.floodRequests,
    ),
  );
  log(`memory: ${options.memoryReps} runs each of ${options.memoryRequests} requests written at once`);
  const memory = await rounds(options.memoryReps, (side) =>
    measure(options, side, 'memory', ['--requests', String(options.memoryRequests)], options.memoryRequests),
  );
  rmSync(toolsDir, { recursive: true, force: true });

  const summary = (side) => ({
    startupMs: median(startup.get(side).map((s) => s.startupMs)),
    perSecond: median(throughput.get(side).map((t) => t.perSecond)),
    cpuUsPerRequest: median(throughput.get(side).map((t) => (t.serverCpuMs * 1000) / options.requests)),
    clientBusy: median(throughput.get(side).map((t) => t.clientBusy)),
    floodPerSecond: median(flood.get(side).map((t) => t.perSecond)),
    idleRssMiB: median(memory.get(side).map((m) => m.idleRssKiB)) / 1024,
    rssMiB: median(memory.get(side).map((m) => m.rssKiB)) / 1024,
    hwmMiB: median(memory.get(side).map((m) => m.hwmKiB)) / 1024,
    threads: median(memory.get(side).map((m) => m.threads)),
  });
  const a = summary(ours);
  const b = summary(sdk);
  const requests = format(options.memoryRequests, 0);
  const rows = [
    ratioRow('start-up to initialize answer (ms)', a.startupMs, b.startupMs, 2, { atMost: 0.1 }),
    ratioRow('throughput (round trips/s)', a.perSecond, b.perSecond, 0, { atLeast: 10 }),
    ratioRow('server CPU per request (us)', a.cpuUsPerRequest, b.cpuUsPerRequest, 2, null),
    ratioRow(`throughput, ${format(options.floodRequests, 0)} at once (round trips/s)`, a.floodPerSecond,
             b.floodPerSecond, 0, { atLeast: 10 }),
    ratioRow(`VmRSS after ${requests} requests (MiB)`, a.rssMiB, b.rssMiB, 1, { atMost: 0.2 }),
    ratioRow(`VmHWM peak after ${requests} requests (MiB)`, a.hwmMiB, b.hwmMiB, 1, { atMost: 0.2 }),
    ratioRow('VmRSS right after initialize (MiB)', a.idleRssMiB, b.idleRssMiB, 1, null),
  ];
  console.log('');
  printTable(rows);
  console.log(
    `\nthreads: ours ${a.threads}, SDK ${b.threads}; the client was busy ` +
      `${format(a.clientBusy * 100, 0)}% of the throughput runs with ours, ${format(b.clientBusy * 100, 0)}% with the SDK`,
  );

  if (options.verbose) {
    for (const side of sides) {
      console.log(`\n${side.label}:`);
      console.log(`  start-up ms:     ${startup.get(side).map((s) => s.startupMs.toFixed(2)).join(' ')}`);
      console.log(`  round trips/s:   ${throughput.get(side).map((t) => t.perSecond.toFixed(0)).join(' ')}`);
      console.log(`  flood trips/s:   ${flood.get(side).map((t) => t.perSecond.toFixed(0)).join(' ')}`);
      console.log(`  VmRSS/VmHWM KiB: ${memory.get(side).map((m) => `${m.rssKiB}/${m.hwmKiB}`).join(' ')}`);
    }
  }
  if (options.json) {
    const samples = (side) => ({
      startup: startup.get(side),
      throughput: throughput.get(side),
      flood: flood.get(side),
      memory: memory.get(side),
    });
    const report = {
      setting,
      options,
      ours: { summary: a, samples: samples(ours) },
      sdk: { summary: b, samples: samples(sdk) },
      ratios: Object.fromEntries(rows.map((r) => [r.name, r.value])),
    };
    writeFileSync(options.json, JSON.stringify(report, null, 2) + '\n');
  }
}

main().catch((err) => {
  process.stderr.write(`spine_bench: ${err.stack ?? err}\n`);
  process.exit(1);
});
