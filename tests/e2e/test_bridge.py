"""run_query and company_info end to end: the server, its COM worker and the stand-in application
over the demo company, with the stand-in's failure switches."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402

NOT_INSTALLED = ("Tallyra is not installed on this computer. This tool only works on a PC with "
                 "Tallyra.")
NOT_LOGGED_IN = ("Tallyra is not open or not logged in. Please open Tallyra, log in to your "
                 "company, and then ask again.")
PROFILE_FIELDS = ["COMPANYNAME", "REMARK", "BRN", "BRN2", "GSTNO", "SALESTAXNO", "SERVICETAXNO",
                  "TIN", "SIC", "ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4", "POSTCODE", "CITY",
                  "STATE", "COUNTRY", "PHONE1", "EMAIL", "URL", "BIZNATURE", "MYINVOIS_STARTDATE"]


def tool_text(answer):
    result = answer["result"]
    return result["isError"], result["content"][0]["text"]


class Bridge(unittest.TestCase):
    def start(self, **env):
        server = Server(env=env)
        self.addCleanup(server.cleanup)
        server.initialize()
        return server

    def test_company_info_on_the_demo_company(self):
        server = self.start()
        is_error, text = tool_text(server.call_tool("company_info", {"ignored": [1, 2]}))
        self.assertFalse(is_error, text)
        info = json.loads(text)
        self.assertEqual(list(info), ["profile", "database_file", "tallyra_version"])
        self.assertEqual(list(info["profile"]), PROFILE_FIELDS)
        self.assertRegex(info["profile"]["MYINVOIS_STARTDATE"], r"^\d{4}-\d\d-\d\d$")
        self.assertTrue(info["database_file"].endswith("demo.fdb"), info["database_file"])
        self.assertNotEqual(info["tallyra_version"], "")
        self.assertEqual(server.close(), 0)

    def test_run_query_rows_limit_and_truncation(self):
        server = self.start()
        sql = "SELECT CODE, COMPANYNAME FROM AR_CUSTOMER ORDER BY CODE;"
        is_error, text = tool_text(server.call_tool("run_query", {"sql": sql, "max_rows": 2}))
        self.assertFalse(is_error, text)
        result = json.loads(text)
        self.assertEqual(list(result), ["columns", "rows", "row_count", "truncated"])
        self.assertEqual(result["columns"], ["CODE", "COMPANYNAME"])
        self.assertEqual((result["row_count"], result["truncated"]), (2, True))
        self.assertEqual(list(result["rows"][0]), ["CODE", "COMPANYNAME"])
        # A money column arrives as decimal text and is written as a number.
        is_error, text = tool_text(server.call_tool(
            "run_query", {"sql": "SELECT FIRST 1 CAST(1500 AS NUMERIC(18,2)) AS AMOUNT, "
                                 "DATE '2024-01-05' AS D FROM RDB$DATABASE"}))
        self.assertFalse(is_error, text)
        self.assertEqual(json.loads(text)["rows"], [{"AMOUNT": 1500, "D": "2024-01-05"}])
        self.assertEqual(server.close(), 0)

    def test_guard_refusals_reach_no_database(self):
        server = self.start()
        cases = [
            ("DELETE FROM AR_CUSTOMER", "Only SELECT (or WITH ... SELECT) queries are allowed."),
            ("SELECT * FROM sy_user", "Table SY_USER holds credentials and cannot be queried."),
            ("SELECT * FROM SY_PROFILE",
             "Use the company_info tool instead of querying SY_PROFILE directly."),
        ]
        for sql, message in cases:
            with self.subTest(sql=sql):
                self.assertEqual(tool_text(server.call_tool("run_query", {"sql": sql})),
                                 (True, message))
        self.assertEqual(server.close(), 0)
        # Each refusal is logged with the tool's name and the message; the SQL is not.
        self.assertEqual([line[20:] for line in server.log_lines()[1:]],
                         ["ERROR tool run_query failed: " + message for _, message in cases])

    def test_database_error_is_logged_and_answered(self):
        server = self.start()
        is_error, text = tool_text(server.call_tool("run_query",
                                                    {"sql": "SELECT NOPE FROM AR_CUSTOMER"}))
        self.assertTrue(is_error)
        self.assertIn("NOPE", text)
        self.assertEqual(server.close(), 0)
        errors = [line for line in server.log_lines() if " ERROR Tallyra error 0x" in line]
        self.assertEqual(len(errors), 1, server.log_lines())
        self.assertRegex(errors[0], r" ERROR Tallyra error 0x[0-9a-f]+: \S")

    def test_an_error_quoting_the_callers_text_stays_one_log_line(self):
        server = self.start()
        forged = "INFO forged"  # an identifier holds at most 31 bytes
        sql = 'SELECT "x\r\n%s\x1b[2J" FROM AR_CUSTOMER' % forged
        is_error, text = tool_text(server.call_tool("run_query", {"sql": sql}))
        self.assertTrue(is_error, text)
        self.assertEqual(server.close(), 0)
        lines = server.log_lines()
        self.assertEqual(len(lines), 3, lines)
        self.assertRegex(lines[1], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ERROR Tallyra error 0x")
        self.assertRegex(lines[2], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ERROR tool run_query failed: ")
        for line in lines[1:]:
            self.assertIn("x\\r\\n%s\\x1b[2J" % forged, line)
            self.assertNotIn("\x1b", line)

    def test_not_installed(self):
        server = self.start(TALLYRA_SIM_NOT_INSTALLED="1")
        self.assertEqual(tool_text(server.call_tool("company_info")), (True, NOT_INSTALLED))
        self.assertEqual(tool_text(server.call_tool("run_query", {"sql": "SELECT 1 FROM RDB$DATABASE"})),
                         (True, NOT_INSTALLED))
        self.assertEqual(server.close(), 0)
        self.assertEqual([line[20:] for line in server.log_lines()[1:]],
                         ["ERROR tool company_info failed: " + NOT_INSTALLED,
                          "ERROR tool run_query failed: " + NOT_INSTALLED])

    def test_not_logged_in_without_settings(self):
        server = self.start(TALLYRA_SIM_NOT_LOGGED_IN="1")
        self.assertEqual(tool_text(server.call_tool("company_info")), (True, NOT_LOGGED_IN))
        self.assertEqual(server.close(), 0)

    def test_login_from_the_environment(self):
        server = self.start(TALLYRA_SIM_NOT_LOGGED_IN="1", TALLYRA_SIM_USER="clerk",
                            TALLYRA_SIM_PASSWORD="s3cret", TALLYR_USER=" clerk ",
                            TALLYR_PASSWORD="s3cret", TALLYR_DB="DEMO")
        is_error, text = tool_text(server.call_tool("company_info"))
        self.assertFalse(is_error, text)
        self.assertEqual(server.close(), 0)
        self.assertFalse(any("s3cret" in line for line in server.log_lines()))

    def test_one_reconnect_after_a_lost_connection(self):
        server = self.start(TALLYRA_SIM_FAIL="Version=0x80010108:once")
        is_error, text = tool_text(server.call_tool("company_info"))
        self.assertFalse(is_error, text)
        self.assertEqual(server.close(), 0)
        reconnects = [l for l in server.log_lines() if "reconnecting" in l]
        self.assertEqual(len(reconnects), 1)
        self.assertTrue(reconnects[0].endswith(
            " INFO Tallyra connection lost (0x80010108); reconnecting"), reconnects[0])

    def test_waiting_com_jobs_do_not_hold_the_worker_thread(self):
        server = self.start(TALLYR_WORKER_THREADS="1", TALLYRA_SIM_DELAY="NewDataSet=1500")
        slow = [server.request("tools/call", {"name": "run_query",
                                              "arguments": {"sql": "SELECT 1 FROM RDB$DATABASE"}},
                               send_only=True) for _ in range(3)]
        ping = server.request("ping", send_only=True)
        listing = server.request("tools/list", send_only=True)
        order = [server.receive()["id"] for _ in range(5)]
        self.assertEqual(sorted(order[:2]), sorted([ping, listing]))
        self.assertEqual(order[2:], slow)
        self.assertEqual(server.close(), 0)

    def test_statements_that_overflowed_the_engine_are_refused(self):
        server = self.start()
        too_complex = ("The SQL is too complex: its expressions, brackets or subqueries nest more "
                       "than 500 levels deep (a chain of operators such as 1+1+1 counts one level "
                       "per operator). Simplify the query or split it into several.")
        cases = [
            # 30,000 terms, 60 KB: this overflowed the COM thread's stack in the engine's parser.
            ("SELECT 1" + "+1" * 29999 + " FROM RDB$DATABASE", too_complex),
            ("SELECT " + "(" * 20000 + "1" + ")" * 20000 + " FROM RDB$DATABASE", too_complex),
            ("SELECT '" + "x" * (1 << 20) + "' FROM RDB$DATABASE",
             "The SQL is too long: at most 1048576 bytes (1 MiB) are allowed."),
        ]
        for sql, message in cases:
            self.assertEqual(tool_text(server.call_tool("run_query", {"sql": sql})),
                             (True, message))
        # The deepest statement let through runs on the COM thread's stack.
        is_error, text = tool_text(server.call_tool(
            "run_query", {"sql": "SELECT " + "(" * 250 + "1" + "+1" * 249 + ")" * 250 +
                                 " AS N FROM RDB$DATABASE"}))
        self.assertEqual((is_error, json.loads(text)["rows"]), (False, [{"N": 250}]))
        self.assertEqual(server.close(), 0)

    def test_failing_catalogue_check_is_answered_as_the_com_error(self):
        server = self.start(TALLYRA_SIM_FAIL="NewDataSet=0x80070005:once")
        self.assertEqual(tool_text(server.call_tool("run_query",
                                                    {"sql": "SELECT CODE FROM AR_CUSTOMER"})),
                         (True, "Access is denied."))
        self.assertEqual(server.close(), 0)
        errors = [line[20:] for line in server.log_lines() if " ERROR " in line]
        self.assertEqual(errors, ["ERROR Tallyra error 0x80070005: Access is denied.",
                                  "ERROR tool run_query failed: Access is denied."])


if __name__ == "__main__":
    unittest.main()
