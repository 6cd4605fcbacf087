"""The record tools over pipes: what tools/list offers under each permission, and a record read."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402

READ_TOOLS = ["account_ledger", "aging", "balance_sheet", "company_info", "describe_table",
              "gl_balances", "list_tables", "outstanding_invoices", "profit_and_loss",
              "run_query", "sales_summary", "search_customers", "search_items",
              "search_suppliers", "statement"]
RECORD_READ_TOOLS = ["describe_record_type", "get_record", "list_record_types"]
RECORD_WRITE_TOOLS = []
DELETE_TOOLS = []


class RecordTools(unittest.TestCase):
    def listed(self, env):
        server = Server(env=env)
        try:
            server.initialize()
            names = [tool["name"] for tool in server.request("tools/list")["result"]["tools"]]
            self.assertEqual(server.close(), 0)
            return names
        finally:
            server.cleanup()

    def test_tools_list_under_each_permission(self):
        read_only = sorted(READ_TOOLS + RECORD_READ_TOOLS)
        writing = sorted(read_only + RECORD_WRITE_TOOLS)
        deleting = sorted(writing + DELETE_TOOLS)
        cases = [
            ({}, read_only),
            ({"TALLYR_ALLOW_DELETE": "1"}, read_only),
            ({"TALLYR_ALLOW_WRITE": "1"}, writing),
            ({"TALLYR_ALLOW_WRITE": "1", "TALLYR_ALLOW_DELETE": "1"}, deleting),
        ]
        for env, expected in cases:
            with self.subTest(env=env):
                self.assertEqual(self.listed(env), expected)
        self.assertEqual(len(read_only), 18)

    def test_a_record_read_and_a_refusal(self):
        server = Server()
        try:
            server.initialize()
            result = server.call_tool("get_record", {"record_type": " ar_customer ",
                                                     "reference": "300-a0001"})["result"]
            self.assertFalse(result["isError"], result)
            record = json.loads(result["content"][0]["text"])
            self.assertEqual(list(record)[:2], ["record_type", "main"])
            self.assertEqual(record["main"]["CODE"], "300-A0001")
            result = server.call_tool("get_record", {"record_type": "SL_IV",
                                                     "reference": "nope"})["result"]
            self.assertEqual(result["content"][0]["text"], "Sales invoice nope was not found")
            self.assertTrue(result["isError"])
            # Messages about missing records are not logged; only the start line is there.
            self.assertEqual(server.close(), 0)
            self.assertEqual(len(server.log_lines()), 1, server.log_lines())
        finally:
            server.cleanup()


if __name__ == "__main__":
    unittest.main()
