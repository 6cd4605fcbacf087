"""Smoke test of the Windows .exe under wine: version, help, the handshake and tools/list over
pipes, and the log written under the wine prefix's LOCALAPPDATA. Run by scripts/smoke-windows."""

import glob
import json
import os
import subprocess
import sys

EXE = sys.argv[1]
PREFIX = os.environ["WINEPREFIX"]


def wine(args, stdin=b""):
    env = dict(os.environ, WINEDEBUG="-all")
    env.pop("LOCALAPPDATA", None)  # wine's own value, inside the prefix, must be used
    return subprocess.run(["wine", EXE, *args], input=stdin, capture_output=True, env=env,
                          timeout=300)


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)
    print("ok:", what)


out = wine(["version"])
check((out.returncode, out.stdout) == (0, b"tallyra-mcp 0.3.0\n"), "version line, no CR")
out = wine(["help"])
check(out.returncode == 0 and out.stdout.startswith(b"Tallyra Connector 0.3.0\n\n  install ")
      and b"\r" not in out.stdout, "help text")

logs = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local", "TallyraMCP",
                              "server.log"))
for log in logs:
    os.remove(log)

requests = [
    {"jsonrpc": "2.0", "id": 1, "method": "initialize",
     "params": {"protocolVersion": "2025-06-18", "capabilities": {},
                "clientInfo": {"name": "smoke", "version": "1"}}},
    {"jsonrpc": "2.0", "method": "notifications/initialized"},
    {"jsonrpc": "2.0", "id": 2, "method": "tools/list"},
    {"jsonrpc": "2.0", "id": 3, "method": "ping"},
    {"jsonrpc": "2.0", "id": 4, "method": "tools/call", "params": {"name": "company_info"}},
]
stdin = "".join(json.dumps(r) + "\n" for r in requests).encode()
out = wine([], stdin)
check(out.returncode == 0, "serving ends cleanly at end of input (exit %d)" % out.returncode)
check(b"\r" not in out.stdout, "answers end in a bare line feed")
answers = [json.loads(line) for line in out.stdout.splitlines()]
check(sorted(a["id"] for a in answers) == [1, 2, 3, 4], "four answers")
by_id = {a["id"]: a for a in answers}
check(by_id[1]["result"]["serverInfo"] == {"name": "tallyra", "version": "0.3.0"}, "initialize")
check(by_id[2]["result"]["resultType"] == "complete", "tools/list")
check(by_id[3]["result"] == {}, "ping")
check(by_id[4]["result"] == {"content": [{"type": "text", "text": (
    "Tallyra is not installed on this computer. This tool only works on a PC with Tallyra.")}],
    "isError": True}, "company_info without the application: %r" % by_id[4])

logs = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local", "TallyraMCP",
                              "server.log"))
check(len(logs) == 1, "log file under the prefix's LOCALAPPDATA: %s" % logs)
with open(logs[0], "rb") as f:
    text = f.read()
check(b" INFO starting 0.3.0 (writes off, deletes off, log C:\\users\\" in text
      and text.endswith(b"\\AppData\\Local\\TallyraMCP\\server.log)\n"), "start line: %r" % text)
print("windows smoke test: all passed")
