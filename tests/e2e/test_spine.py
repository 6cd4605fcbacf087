"""The program's modes, the handshake and how serving ends, seen from outside the process."""

import json
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import VERSION, Server, run  # noqa: E402

HELP = (b"Tallyra Connector " + VERSION.encode() + b"\n\n"
        b"  install [--allow-write] [--allow-delete]  set up for Claude Code\n"
        b"  doctor  check the setup\n"
        b"  uninstall  remove from Claude Code\n\n")
VERSION_LINE = b"tallyra-mcp " + VERSION.encode() + b"\n"
LOG_LINE = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (INFO|ERROR) ")


class ConsoleModes(unittest.TestCase):
    def test_version_and_help_words(self):
        cases = [
            (["version"], VERSION_LINE),
            (["-V"], VERSION_LINE),
            (["--version", "extra", "--allow-write"], VERSION_LINE),
            (["help"], HELP),
            (["-h"], HELP),
            (["--help"], HELP),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                code, out, err, data = run(args)
                self.assertEqual((code, out, err), (0, expected, b""))
                self.assertFalse(os.path.exists(os.path.join(data, "TallyraMCP", "server.log")))

    def test_words_in_another_case_serve(self):
        # Not a command word, so the process serves; with no input that is a failed handshake.
        for word in ["Install", "HELP", "-v", "--allow-write"]:
            with self.subTest(word=word):
                code, out, err, data = run([word])
                self.assertEqual((code, out, err), (1, b"", b""))

    def test_uninstall_without_claude_code(self):
        code, out, err, data = run(["uninstall"], env={"PATH": "/nonexistent", "HOME": "/nonexistent"})
        folder = os.path.join(data, "TallyraMCP", "bin")
        self.assertEqual(code, 0)
        self.assertEqual(out.decode(), "\nTallyra Connector - remove\n\n"
                         "  [OK] It was not registered with Claude Code.\n"
                         f"  You can delete the folder {folder} to remove the files.\n\n")
        self.assertEqual(err, b"")


class Serving(unittest.TestCase):
    def start(self, **kw):
        server = Server(**kw)
        self.addCleanup(server.cleanup)
        return server

    def test_initialize_then_close_is_a_clean_end(self):
        server = self.start()
        answer = server.initialize("2025-03-26")
        result = answer["result"]
        self.assertEqual(list(result), ["protocolVersion", "capabilities", "serverInfo",
                                        "instructions"])
        self.assertEqual(result["protocolVersion"], "2025-03-26")
        self.assertEqual(result["capabilities"], {"tools": {}})
        self.assertEqual(result["serverInfo"], {"name": "tallyra", "version": VERSION})
        self.assertEqual(len(result["instructions"]), 2664)
        self.assertEqual(server.close(), 0)
        log = server.log_lines()
        self.assertEqual(len(log), 1, log)
        self.assertRegex(log[0], LOG_LINE)
        self.assertTrue(log[0].endswith(
            "INFO starting %s (writes off, deletes off, log %s)" % (VERSION, server.log_path)), log[0])

    def test_close_before_initialize_fails(self):
        server = self.start()
        self.assertEqual(server.close(), 1)
        log = server.log_lines()
        self.assertEqual(len(log), 2, log)
        self.assertRegex(log[1], LOG_LINE)
        self.assertIn(" ERROR server stopped: ", log[1])
        self.assertEqual(server.raw_lines, [])

    def test_permission_flags_in_the_start_line(self):
        cases = [
            ({"TALLYR_ALLOW_WRITE": " Yes "}, "writes on, deletes off"),
            ({"TALLYR_ALLOW_WRITE": "TRUE", "TALLYR_ALLOW_DELETE": "1"}, "writes on, deletes on"),
            ({"TALLYR_ALLOW_WRITE": "on", "TALLYR_ALLOW_DELETE": "true"}, "writes off, deletes off"),
            ({"TALLYR_ALLOW_WRITE": "${ALLOW}"}, "writes off, deletes off"),
            ({"TALLYR_ALLOW_DELETE": "true"}, "writes off, deletes off"),
        ]
        for env, expected in cases:
            with self.subTest(env=env):
                server = self.start(env=env)
                server.initialize()
                self.assertEqual(server.close(), 0)
                self.assertIn("(%s, log " % expected, server.log_lines()[0])

    def test_malformed_lines_do_not_end_the_service(self):
        server = self.start()
        server.initialize()
        server.send_raw("{not json\n")
        self.assertEqual(server.receive(), {"jsonrpc": "2.0", "id": None,
                                            "error": {"code": -32700, "message": "Parse error"}})
        server.send_raw(b'{"jsonrpc":"2.0","id":7,"method":"ping","params":{"x":"\xff"}}\n')
        self.assertEqual(server.receive()["error"]["code"], -32700)
        server.send_raw('{"jsonrpc":"1.0","id":8,"method":"ping"}\n')
        self.assertEqual(server.receive(), {"jsonrpc": "2.0", "id": 8, "error": {
            "code": -32600, "message": "Invalid Request"}})
        self.assertEqual(server.request("ping"), {"jsonrpc": "2.0", "id": 2, "result": {}})
        self.assertEqual(server.close(), 0)

    def test_standard_answers(self):
        server = self.start()
        server.initialize("2025-06-18")
        self.assertEqual(server.request("prompts/list")["error"],
                         {"code": -32601, "message": "prompts/list"})
        self.assertEqual(server.request("Tools/List")["error"],
                         {"code": -32601, "message": "Tools/List"})
        listing = server.request("tools/list", {"cursor": "abc"})["result"]
        self.assertEqual(list(listing), ["resultType", "tools"])
        self.assertEqual(listing["resultType"], "complete")
        self.assertEqual(server.call_tool("run_query ", {"sql": "SELECT 1"})["error"],
                         {"code": -32602, "message": "tool not found"})
        self.assertEqual(server.close(), 0)

    def test_newest_protocol_gets_cache_hints_and_no_ping(self):
        server = self.start()
        self.assertEqual(server.initialize("2026-07-28")["result"]["protocolVersion"],
                         "2025-11-25")
        listing = server.request("tools/list")["result"]
        self.assertEqual(list(listing), ["resultType", "ttlMs", "cacheScope", "tools"])
        self.assertEqual((listing["ttlMs"], listing["cacheScope"]), (0, "public"))
        self.assertEqual(server.request("ping")["error"], {"code": -32601, "message": "ping"})
        self.assertEqual(server.close(), 0)

    def test_non_ascii_is_written_raw(self):
        server = self.start()
        server.initialize()
        server.send_raw('{"jsonrpc":"2.0","id":"é-1","method":"nope/ü"}\n')
        raw = server.receive_raw()
        self.assertEqual(raw, '{"jsonrpc":"2.0","id":"é-1","error":{"code":-32601,'
                              '"message":"nope/ü"}}\n'.encode())
        self.assertEqual(server.close(), 0)

    def test_minus_zero_is_a_floating_point_number(self):
        # Python's json module would write -0 as 0, so the lines are sent as they are.
        server = self.start()
        server.initialize()
        cases = [('{"report":-0}', "expected a string"),
                 ('{"report":"x","max_rows":-0}', "expected u64")]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                server.send_raw('{"jsonrpc":"2.0","id":5,"method":"tools/call","params":'
                                '{"name":"run_builtin_report","arguments":' + arguments + '}}\n')
                self.assertEqual(server.receive_raw(), (
                    '{"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":'
                    '"failed to deserialize parameters: invalid type: floating point `-0.0`, '
                    + expected + '"}],"isError":true}}\n').encode())
        self.assertEqual(server.close(), 0)


if __name__ == "__main__":
    unittest.main()
