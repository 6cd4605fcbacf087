"""Hostile and impatient clients against the built program: a line nested too deeply, a statement
that reads for too long, a call the client withdraws, and a client that closes its input while a
statement is still running. The stand-in's delays make statements slow; the timeouts here only
turn a hang into a failure."""

import json
import time
import unittest

from harness import Server

SLOW_SQL = "SELECT FIRST 200 CODE FROM GL_ACC"
NOTE = ("Reading rows stopped at the time limit of 0.3 seconds; more rows may exist. "
        "Narrow the query to see them.")


def tool_json(answer):
    result = answer["result"]
    assert not result["isError"], result
    return json.loads(result["content"][0]["text"])


class Withdrawal(unittest.TestCase):
    def start(self, **env):
        server = Server(env=env)
        self.addCleanup(server.cleanup)
        return server

    def test_deep_nesting_before_initialize_is_refused_and_serving_goes_on(self):
        server = self.start()
        deep = "[" * 70000 + "]" * 70000
        server.send_raw('{"jsonrpc":"2.0","id":7,"method":"initialize","params":{"a":%s}}\n' % deep)
        self.assertEqual(server.receive(), {"jsonrpc": "2.0", "id": None, "error": {
            "code": -32600, "message": "Invalid Request"}})
        self.assertEqual(server.initialize()["result"]["serverInfo"]["name"], "tallyra")
        server.send_raw('{"jsonrpc":"2.0","id":8,"method":"ping","params":{"a":%s}}\n' % deep)
        self.assertEqual(server.receive()["error"]["code"], -32600)
        self.assertEqual(server.close(), 0)

    def test_the_time_limit_cuts_reading_short_and_says_so(self):
        server = self.start(TALLYR_READ_TIME_LIMIT_MS="300", TALLYRA_SIM_DELAY="Next=20")
        server.initialize()
        result = tool_json(server.call_tool("run_query", {"sql": SLOW_SQL, "max_rows": 200}))
        self.assertEqual(list(result), ["columns", "rows", "row_count", "truncated", "note"])
        self.assertTrue(result["truncated"])
        self.assertEqual(result["note"], NOTE)
        self.assertGreaterEqual(result["row_count"], 1)
        self.assertLess(result["row_count"], 200)
        self.assertEqual(server.close(), 0)

    def test_a_cancelled_query_stops_and_is_not_answered(self):
        # Each row takes a second: unless the fetch stops, the next query waits minutes for the
        # one COM worker.
        server = self.start(TALLYRA_SIM_DELAY="Next=1000")
        server.initialize()
        slow = server.request("tools/call", {"name": "run_query", "arguments": {
            "sql": SLOW_SQL, "max_rows": 200}}, send_only=True)
        time.sleep(0.3)
        server.notify("notifications/cancelled", {"requestId": slow, "reason": "user"})
        quick = server.request("tools/call", {"name": "run_query", "arguments": {
            "sql": "SELECT 1 AS ONE FROM RDB$DATABASE"}}, send_only=True)
        answer = server.receive(timeout=30)
        self.assertEqual(answer["id"], quick, answer)
        self.assertEqual(tool_json(answer)["rows"], [{"ONE": 1}])
        self.assertEqual(server.request("ping"), {"jsonrpc": "2.0", "id": quick + 1, "result": {}})
        self.assertEqual(server.close(), 0)
        self.assertEqual(len(server.raw_lines), 3)  # initialize, the quick query, the ping

    def test_closing_input_ends_the_process_with_a_statement_on_its_first_row(self):
        # The statement's start cannot be interrupted; the process leaves without it.
        server = self.start(TALLYRA_SIM_DELAY="NewDataSet=120000")
        server.initialize()
        server.request("tools/call", {"name": "run_query", "arguments": {"sql": SLOW_SQL}},
                       send_only=True)
        time.sleep(0.3)
        self.assertEqual(server.close(timeout=20), 0)
        self.assertEqual(len(server.raw_lines), 1)
        self.assertTrue(server.log_lines()[-1].endswith(
            " INFO input closed with unfinished requests (1); leaving without their answers"),
            server.log_lines())


if __name__ == "__main__":
    unittest.main()
