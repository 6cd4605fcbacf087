"""Helpers for the console commands' end-to-end tests: a scratch machine (home, data folder,
working folder, PATH), a fake `claude` program that records its arguments and answers as told,
and a runner that never leaves a child behind."""

import json
import os
import signal
import subprocess
import sys
import tempfile

BIN = os.path.abspath(os.environ.get("TALLYRA_MCP_BIN", "build/tallyra-mcp"))
REAL_CLAUDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "claude", "node_modules",
                           ".bin", "claude")

# What Claude Code honours to stay off the network: no update checks, no telemetry, no error
# reports, no other traffic that is not needed for the command itself.
QUIET_CLAUDE_ENV = {
    "DISABLE_AUTOUPDATER": "1",
    "DISABLE_TELEMETRY": "1",
    "DISABLE_ERROR_REPORTING": "1",
    "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1",
}

# The fake records one JSON line per call (and its process id) beside itself and answers by the
# rule for its second argument ("add", "remove", "get"), read from rules.json beside itself. A rule
# with "hang" writes its output and then sleeps that many seconds, standing in for a Claude Code
# that never answers. Without a rule, "add" keeps the registered program in the file registered
# beside itself, "remove" deletes that file, and "get" describes the registration as Claude Code
# does (its Command line), or fails when there is none.
FAKE_CLAUDE = """#!{python}
import json, os, sys, time
here = os.path.dirname(os.path.realpath(__file__))
with open(os.path.join(here, "calls.jsonl"), "a", encoding="utf-8") as log:
    log.write(json.dumps(sys.argv[1:]) + "\\n")
with open(os.path.join(here, "pids"), "a", encoding="utf-8") as log:
    log.write("%d\\n" % os.getpid())
try:
    with open(os.path.join(here, "rules.json"), encoding="utf-8") as f:
        rules = json.load(f)
except FileNotFoundError:
    rules = {{}}
verb = sys.argv[2] if len(sys.argv) > 2 else ""
registered = os.path.join(here, "registered")
if verb not in rules:
    if verb == "add":
        with open(registered, "w", encoding="utf-8") as f:
            f.write(sys.argv[-1])
    elif verb == "remove" and os.path.exists(registered):
        os.remove(registered)
    elif verb == "get":
        try:
            with open(registered, encoding="utf-8") as f:
                command = f.read()
        except FileNotFoundError:
            sys.stderr.write("No MCP server named \\"tallyra\\".\\n")
            sys.exit(1)
        sys.stdout.write("tallyra:\\n  Scope: User config (available in all your projects)\\n"
                         "  Type: stdio\\n  Command: %s\\n  Args: \\n" % command)
        sys.exit(0)
rule = rules.get(verb, {{}})
sys.stdout.write(rule.get("stdout", ""))
sys.stdout.flush()
sys.stderr.write(rule.get("stderr", ""))
sys.stderr.flush()
time.sleep(rule.get("hang", 0))
sys.exit(rule.get("exit", 0))
"""


def run_bounded(argv, env, cwd, stdin=subprocess.DEVNULL, timeout=120):
    """Runs argv in a process group of its own; on time-out the whole group is killed."""
    proc = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, cwd=cwd, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise
    return proc.returncode, out, err


class Machine:
    """A scratch user: HOME, LOCALAPPDATA (the data folder's base), a working folder and a PATH
    folder of its own. Nothing of the real user's is used."""

    def __init__(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="tallyra-console-")
        root = self._tmp.name
        self.home = os.path.join(root, "home")
        self.local_app_data = os.path.join(root, "local app data")
        self.work = os.path.join(root, "work")
        self.bin = os.path.join(root, "bin")
        for folder in (self.home, self.local_app_data, self.work, self.bin):
            os.makedirs(folder)
        self.path = [self.bin, "/usr/bin", "/bin"]
        self.env_extra = {}

    def cleanup(self):
        self._tmp.cleanup()

    @property
    def data_dir(self):
        return os.path.join(self.local_app_data, "TallyraMCP")

    @property
    def installed(self):
        return os.path.join(self.data_dir, "bin", "tallyra-mcp")

    @property
    def log_path(self):
        return os.path.join(self.data_dir, "server.log")

    def log_messages(self):
        """The log's lines without their time stamps."""
        try:
            with open(self.log_path, encoding="utf-8") as f:
                return [line.split(" ", 2)[2] for line in f.read().splitlines()]
        except FileNotFoundError:
            return []

    def env(self, unset=(), **extra):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("TALLYRA_SIM_", "TALLYR_", "TALLYRA_CLAUDE", "CLAUDE"))
               and k not in ("PATH", "HOME", "LOCALAPPDATA", "XDG_DATA_HOME")}
        env.update(PATH=":".join(self.path), HOME=self.home, LOCALAPPDATA=self.local_app_data)
        env.update(QUIET_CLAUDE_ENV)
        env.update(self.env_extra)
        env.update(extra)
        for name in unset:
            env.pop(name, None)
        return env

    def run(self, args, program=BIN, cwd=None, unset=(), **extra):
        """Runs the program to its end; gives (exit code, stdout text, stderr bytes). `unset`
        names variables to leave out of its environment."""
        code, out, err = run_bounded([program, *args], self.env(unset, **extra), cwd or self.work)
        return code, out.decode("utf-8"), err

    # The fake Claude Code.

    def fake_claude(self, folder=None, name="claude", rules=None, executable=True,
                    registered=BIN):
        """A fake Claude Code in `folder` (the PATH folder by default) that has the server
        registered with the program `registered` (none when it is None)."""
        folder = folder or self.bin
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(FAKE_CLAUDE.format(python=sys.executable))
        os.chmod(path, 0o755 if executable else 0o644)
        self.set_rules(rules or {}, folder)
        if registered is not None:
            with open(os.path.join(folder, "registered"), "w", encoding="utf-8") as f:
                f.write(registered)
        return path

    def set_rules(self, rules, folder=None):
        with open(os.path.join(folder or self.bin, "rules.json"), "w", encoding="utf-8") as f:
            json.dump(rules, f)

    def calls(self, folder=None):
        try:
            with open(os.path.join(folder or self.bin, "calls.jsonl"), encoding="utf-8") as f:
                return [json.loads(line) for line in f]
        except FileNotFoundError:
            return []

    def pids(self, folder=None):
        """The process ids of the fake's runs."""
        try:
            with open(os.path.join(folder or self.bin, "pids"), encoding="utf-8") as f:
                return [int(line) for line in f]
        except FileNotFoundError:
            return []

    def clear_calls(self, folder=None):
        try:
            os.remove(os.path.join(folder or self.bin, "calls.jsonl"))
        except FileNotFoundError:
            pass
