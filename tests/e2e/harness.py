"""Starts the built tallyra-mcp and speaks JSON-RPC to it over pipes."""

import json
import os
import subprocess
import tempfile
import threading
import queue

BIN = os.environ.get("TALLYRA_MCP_BIN", "build/tallyra-mcp")
# The program's version as the build compiled it in: the one line of the root's VERSION file.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "VERSION"),
          encoding="ascii") as _f:
    VERSION = _f.read().splitlines()[0]


class Server:
    """One server process with a private data folder. Every line it writes is checked to be a
    JSON-RPC 2.0 message."""

    def __init__(self, args=(), env=None, data_dir=None):
        self.tmp = tempfile.TemporaryDirectory()
        self.local_app_data = data_dir or self.tmp.name
        full_env = dict(os.environ)
        full_env["LOCALAPPDATA"] = self.local_app_data
        full_env.pop("TALLYR_ALLOW_WRITE", None)
        full_env.pop("TALLYR_ALLOW_DELETE", None)
        full_env.update(env or {})
        self.proc = subprocess.Popen([BIN, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=full_env)
        self.lines = queue.Queue()
        self.raw_lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.next_id = 1

    def _read(self):
        for raw in self.proc.stdout:
            self.raw_lines.append(raw)
            self.lines.put(raw)
        self.lines.put(None)

    @property
    def log_path(self):
        return os.path.join(self.local_app_data, "TallyraMCP", "server.log")

    def log_lines(self):
        try:
            with open(self.log_path, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def send_raw(self, text):
        self.proc.stdin.write(text.encode("utf-8") if isinstance(text, str) else text)
        self.proc.stdin.flush()

    def send(self, message):
        self.send_raw(json.dumps(message, ensure_ascii=False) + "\n")

    def request(self, method, params=None, send_only=False):
        msg = {"jsonrpc": "2.0", "id": self.next_id, "method": method}
        if params is not None:
            msg["params"] = params
        self.next_id += 1
        self.send(msg)
        return msg["id"] if send_only else self.receive()

    def notify(self, method, params=None):
        msg = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            msg["params"] = params
        self.send(msg)

    def receive_raw(self, timeout=120):
        raw = self.lines.get(timeout=timeout)
        if raw is None:
            raise EOFError("server closed its output")
        return raw

    def receive(self, timeout=120):
        return json.loads(self.receive_raw(timeout))

    def initialize(self, version="2025-06-18"):
        answer = self.request("initialize", {"protocolVersion": version, "capabilities": {},
                                             "clientInfo": {"name": "e2e", "version": "1"}})
        self.notify("notifications/initialized")
        return answer

    def call_tool(self, name, arguments=None):
        params = {"name": name}
        if arguments is not None:
            params["arguments"] = arguments
        return self.request("tools/call", params)

    def close(self, timeout=60):
        """Closes standard input and returns the exit code; checks stdout held only JSON-RPC."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        code = self.proc.wait(timeout=timeout)
        self.reader.join(timeout=10)
        self.stderr = self.proc.stderr.read()
        self.proc.stderr.close()
        self.proc.stdout.close()
        for raw in self.raw_lines:
            assert raw.endswith(b"\n") and not raw.endswith(b"\r\n"), raw
            message = json.loads(raw)
            assert message.get("jsonrpc") == "2.0", raw
            assert ("result" in message) != ("error" in message), raw
        return code

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.tmp.cleanup()


def run(args, env=None, stdin=b"", data_dir=None):
    """Runs the program to its end; returns (exit code, stdout bytes, stderr bytes, data folder)."""
    tmp = tempfile.mkdtemp()
    full_env = dict(os.environ)
    full_env["LOCALAPPDATA"] = data_dir or tmp
    full_env.update(env or {})
    proc = subprocess.run([BIN, *args], input=stdin, capture_output=True, env=full_env,
                          timeout=60)
    return proc.returncode, proc.stdout, proc.stderr, full_env["LOCALAPPDATA"]
