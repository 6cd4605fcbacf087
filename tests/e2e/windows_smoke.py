"""Smoke test of the Windows .exe under wine: version, help, the handshake and tools/list over
pipes, the log written under the wine prefix's LOCALAPPDATA, and the console commands with a fake
claude.cmd on PATH. Run by scripts/smoke-windows."""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

EXE = sys.argv[1]
PREFIX = os.environ["WINEPREFIX"]
# The program's version as the build compiled it in: the one line of the root's VERSION file.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION"),
          encoding="ascii") as f:
    VERSION = f.read().splitlines()[0].encode()


def wine(args, stdin=b"", **extra):
    env = dict(os.environ, WINEDEBUG="-all", **extra)
    env.pop("LOCALAPPDATA", None)  # wine's own value, inside the prefix, must be used
    return subprocess.run(["wine", EXE, *args], input=stdin, capture_output=True, env=env,
                          timeout=300)


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)
    print("ok:", what)


out = wine(["version"])
check((out.returncode, out.stdout) == (0, b"tallyra-mcp " + VERSION + b"\n"), "version line, no CR")
out = wine(["help"])
check(out.returncode == 0 and out.stdout.startswith(b"Tallyra Connector " + VERSION + b"\n\n  install ")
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
check(by_id[1]["result"]["serverInfo"] == {"name": "tallyra", "version": VERSION.decode()}, "initialize")
check(by_id[2]["result"]["resultType"] == "complete", "tools/list")
check(by_id[3]["result"] == {}, "ping")
check(by_id[4]["result"] == {"content": [{"type": "text", "text": (
    "Tallyra is not installed on this computer. This tool only works on a PC with Tallyra.")}],
    "isError": True}, "company_info without the application: %r" % by_id[4])

# About 28 KB of nesting was enough to overflow the stack of the .exe: a line nested beyond the
# bound is refused before it is parsed, even before initialize, and serving goes on.
deep = '{"jsonrpc":"2.0","id":9,"method":"initialize","params":{"a":%s}}' % ("[" * 70000 + "]" * 70000)
out = wine([], (deep + "\n" + json.dumps(requests[0]) + "\n").encode())
answers = [json.loads(line) for line in out.stdout.splitlines()]
check(out.returncode == 0 and len(answers) == 2 and answers[0] == {
    "jsonrpc": "2.0", "id": None, "error": {"code": -32600, "message": "Invalid Request"}}
    and answers[1]["id"] == 1, "deep nesting refused, then initialize answered: %r" % out.stdout[:300])

logs = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local", "TallyraMCP",
                              "server.log"))
check(len(logs) == 1, "log file under the prefix's LOCALAPPDATA: %s" % logs)
with open(logs[0], "rb") as f:
    text = f.read()
check(b" INFO starting " + VERSION + b" (writes off, deletes off, log C:\\users\\" in text
      and text.endswith(b"\\AppData\\Local\\TallyraMCP\\server.log)\n"), "start line: %r" % text)

# Every failed tool call leaves a line with the tool's name and the message.
check(b" ERROR tool company_info failed: Tallyra is not installed on this computer. This tool "
      b"only works on a PC with Tallyra.\n" in text, "the failed call is logged: %r" % text)

# The console commands. No application is registered in the prefix; a fake Claude Code, a batch
# file in a folder whose name holds a blank and "=", is put on PATH through WINEPATH, and it
# records every argument it receives on a line of its own. Asked for the registration ("mcp get")
# it prints get.txt beside itself, as Claude Code describes a registration.
FAKE_CLAUDE = "\r\n".join([
    "@echo off",
    'set "OUT=%~dp0calls.txt"',
    'if "%~2"=="get" if exist "%~dp0get.txt" type "%~dp0get.txt"',
    ":next",
    'if "%~1"=="" goto done',
    '>>"%OUT%" echo [%~1]',
    "shift",
    "goto next",
    ":done",
    '>>"%OUT%" echo ---',
    "exit /b 0",
    ""])
NOT_INSTALLED = b"  [!!] Tallyra is not installed on this computer.\n"
REGISTERED = b"  [OK] Claude Code is installed and the connector is registered.\n"

out = wine(["doctor"])
check((out.returncode, out.stdout) == (1, b"Checking your setup:\n" + NOT_INSTALLED
      + b"  [!!] Claude Code was not found. Install it from "
      b"https://claude.com/product/claude-code\n"), "doctor without Tallyra or Claude Code: %r"
      % out.stdout)

# A relative LOCALAPPDATA (set from inside, where wine keeps its own value otherwise): install
# says so and puts nothing in place.
out = subprocess.run(["wine", "cmd", "/c", "set LOCALAPPDATA=rel&& Z:%s install"
                      % EXE.replace("/", "\\")], capture_output=True, timeout=300,
                     env=dict(os.environ, WINEDEBUG="-all"), cwd=tempfile.gettempdir())
check((out.returncode, out.stdout) == (1, b"\nTallyra Connector for Claude Code - setup\n\n"
      b"  [!!] The connector's folder would be the relative path rel\\TallyraMCP. Set "
      b"LOCALAPPDATA to a full path, then run setup again.\n"),
      "install refuses a relative data folder: %r" % out.stdout)

scratch = tempfile.mkdtemp(prefix="tallyra-smoke-")
try:
    folder = os.path.join(scratch, "Claude Code=x")
    os.makedirs(folder)
    with open(os.path.join(folder, "claude.cmd"), "w", newline="") as f:
        f.write(FAKE_CLAUDE)
    calls_file = os.path.join(folder, "calls.txt")
    winepath = "Z:" + folder.replace("/", "\\")

    def registered(program):
        """What the fake says about the registration: a server that starts `program`."""
        with open(os.path.join(folder, "get.txt"), "w", newline="") as f:
            f.write("tallyra:\r\n  Scope: User config\r\n  Type: stdio\r\n  Command: %s\r\n"
                    % program)

    # The installed copy, here and as wine names it.
    installed_file = os.path.join(os.path.dirname(logs[0]), "bin", "tallyra-mcp.exe")
    installed = "C:\\" + os.path.relpath(installed_file, os.path.join(PREFIX, "drive_c")).replace(
        "/", "\\")

    def calls():
        with open(calls_file, encoding="utf-8") as f:
            text = f.read().replace("\r\n", "\n")
        os.remove(calls_file)
        return [[line[1:-1] for line in call.splitlines() if line]
                for call in text.split("---\n") if call]

    registered("Z:" + EXE.replace("/", "\\"))
    out = wine(["doctor"], WINEPATH=winepath)
    check((out.returncode, out.stdout) == (1, b"Checking your setup:\n" + NOT_INSTALLED
          + REGISTERED), "doctor finds claude.cmd on PATH: %r" % out.stdout)
    check(calls() == [["mcp", "get", "tallyra"]], "doctor's registration query")

    # A registration that names a program that is not there (yet).
    if os.path.exists(installed_file):
        os.remove(installed_file)  # left by an earlier run in this prefix
    registered(installed)
    out = wine(["doctor"], WINEPATH=winepath)
    check((out.returncode, out.stdout) == (1, b"Checking your setup:\n" + NOT_INSTALLED
          + b"  [!!] Claude Code is set to start " + installed.encode() + b", but there is no "
          b"such file. Run: tallyra-mcp.exe install\n"), "doctor finds the program missing: %r"
          % out.stdout)
    calls()

    out = wine(["install", "--allow-delete", "--allow-write"], WINEPATH=winepath)
    lines = out.stdout.split(b"\n")
    check(out.returncode == 1 and lines[3].startswith(b"  [OK] Installed to C:\\")
          and lines[3].endswith(b"\\AppData\\Local\\TallyraMCP\\bin\\tallyra-mcp.exe")
          and lines[4] == b"  [OK] Connected to Claude Code (can read, create, change and "
          b"delete records)" and lines[7:9] == [NOT_INSTALLED[:-1], REGISTERED[:-1]],
          "install with both permissions: %r" % out.stdout)
    check(lines[3][len(b"  [OK] Installed to "):].decode() == installed, "the installed copy")
    check(calls() == [["mcp", "remove", "tallyra", "--scope", "user"],
                      ["mcp", "add", "--scope", "user", "tallyra", "-e", "TALLYR_ALLOW_WRITE=1",
                       "-e", "TALLYR_ALLOW_DELETE=1", "--", installed],
                      ["mcp", "get", "tallyra"]],
          "the 11 arguments reach claude.cmd whole, \"=\" included")
    with open(logs[0], "rb") as f:
        check(f.read().endswith(b" INFO installed (writes true, deletes true)\n"),
              "install's log line")

    # A server started from the installed copy keeps that file in use: install cannot replace it,
    # says so, and runs no Claude Code.
    server = subprocess.Popen(["wine", installed], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              env={k: v for k, v in os.environ.items() if k != "LOCALAPPDATA"})
    server.stdin.write((json.dumps(requests[0]) + "\n").encode())
    server.stdin.flush()
    check(b'"serverInfo"' in server.stdout.readline(), "the installed copy serves")
    out = wine(["install"], WINEPATH=winepath)
    server.stdin.close()
    server.wait(timeout=120)
    server.stdout.close()
    check((out.returncode, out.stdout) == (1, b"\nTallyra Connector for Claude Code - setup\n\n"
          b"  [!!] Could not copy the connector into place. If Claude Code is open, close it and "
          b"run setup again.\n"), "install while the installed copy runs: %r" % out.stdout)
    check(not os.path.exists(calls_file), "no Claude Code run after a failed copy")
    check(os.listdir(os.path.join(os.path.dirname(logs[0]), "bin")) == ["tallyra-mcp.exe"],
          "no temporary file left behind")

    out = subprocess.run(["wine", installed, "install"], capture_output=True, timeout=300,
                         env={k: v for k, v in os.environ.items() if k != "LOCALAPPDATA"}
                         | {"WINEPATH": winepath})
    check(out.stdout.split(b"\n")[3] == b"  [OK] Already installed at " + installed.encode(),
          "install run from the installed copy: %r" % out.stdout)
    check(calls()[1][-1] == installed, "registered from the installed copy")

    out = wine(["uninstall"], WINEPATH=winepath)
    check(out.returncode == 0 and b"  [OK] Removed from Claude Code.\n" in out.stdout
          and b"\\AppData\\Local\\TallyraMCP\\bin to remove the files.\n\n" in out.stdout,
          "uninstall: %r" % out.stdout)
    check(calls() == [["mcp", "remove", "tallyra", "--scope", "user"]], "uninstall's removal")

    # A Claude Code that never answers: its interpreter is stopped at the time limit (2 seconds
    # here) and doctor says so.
    with open(os.path.join(folder, "claude.cmd"), "w", newline="") as f:
        f.write("@echo off\r\n:again\r\ngoto again\r\n")
    out = wine(["doctor"], WINEPATH=winepath, TALLYRA_CLAUDE_TIMEOUT="2")
    check(out.returncode == 1 and out.stdout.endswith(
        b"  [!!] Claude Code did not answer within 2 seconds and was stopped.\n"),
        "doctor stops a Claude Code that hangs: %r" % out.stdout)
finally:
    shutil.rmtree(scratch, ignore_errors=True)

print("windows smoke test: all passed")
