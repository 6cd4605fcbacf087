#!/usr/bin/env python3
"""Writes tests/main/golden/tools_list_{read,write,write_delete}.json from the built program.

Starts the program (default build/tallyra-mcp) under each permission with a private data folder,
asks tools/list, and writes the answer's result pretty-printed. Each file is checked to give back
the program's exact bytes when written compact again, which is how tests/main/registry_test.cc
compares it. Read the difference (git diff) before committing it.

    python3 scripts/golden_tools_list.py [path/to/tallyra-mcp]
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
BIN = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tallyra-mcp")
OUT = os.path.join(ROOT, "tests", "main", "golden")
PERMISSIONS = {
    "read": {},
    "write": {"TALLYR_ALLOW_WRITE": "1"},
    "write_delete": {"TALLYR_ALLOW_WRITE": "1", "TALLYR_ALLOW_DELETE": "1"},
}
REQUESTS = [
    {"jsonrpc": "2.0", "id": 1, "method": "initialize",
     "params": {"protocolVersion": "2025-06-18", "capabilities": {},
                "clientInfo": {"name": "golden", "version": "1"}}},
    {"jsonrpc": "2.0", "method": "notifications/initialized"},
    {"jsonrpc": "2.0", "id": 2, "method": "tools/list"},
]
PREFIX = b'{"jsonrpc":"2.0","id":2,"result":'


def listing(extra_env):
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ)
        env["LOCALAPPDATA"] = data
        env.pop("TALLYR_ALLOW_WRITE", None)
        env.pop("TALLYR_ALLOW_DELETE", None)
        env.update(extra_env)
        requests = "".join(json.dumps(r) + "\n" for r in REQUESTS).encode()
        out = subprocess.run([BIN], input=requests, capture_output=True, env=env, timeout=120,
                             check=True).stdout
    line = next(l for l in out.splitlines() if l.startswith(PREFIX))
    return line[len(PREFIX):-1]


def main():
    for name, extra_env in PERMISSIONS.items():
        raw = listing(extra_env)
        result = json.loads(raw)
        if json.dumps(result, ensure_ascii=False, separators=(",", ":")).encode() != raw:
            sys.exit("%s: the answer does not survive being written again" % name)
        path = os.path.join(OUT, "tools_list_%s.json" % name)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(result, ensure_ascii=False, indent=2) + "\n")
        print("%s: %d tools" % (path, len(result["tools"])))


if __name__ == "__main__":
    main()
