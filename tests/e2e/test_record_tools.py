"""The record tools over pipes: what tools/list offers under each permission, and a record read."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402

# tools/list under each permission, as tests/main/golden/ holds it (scripts/golden_tools_list.py).
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "main", "golden")


def golden(permission):
    with open(os.path.join(GOLDEN, "tools_list_%s.json" % permission), encoding="utf-8") as f:
        return json.load(f)


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


class RecordTools(unittest.TestCase):
    def listing(self, env):
        server = Server(env=env)
        try:
            server.initialize()
            server.request("tools/list", send_only=True)
            raw = server.receive_raw()
            self.assertEqual(server.close(), 0)
            return raw
        finally:
            server.cleanup()

    def test_tools_list_under_each_permission(self):
        cases = [
            ({}, "read"),
            # Deleting needs writing: the delete permission alone adds nothing.
            ({"TALLYR_ALLOW_DELETE": "1"}, "read"),
            ({"TALLYR_ALLOW_WRITE": "1"}, "write"),
            ({"TALLYR_ALLOW_WRITE": "1", "TALLYR_ALLOW_DELETE": "1"}, "write_delete"),
        ]
        for env, permission in cases:
            with self.subTest(env=env):
                expected = '{"jsonrpc":"2.0","id":2,"result":%s}\n' % compact(golden(permission))
                self.assertEqual(self.listing(env).decode("utf-8"), expected)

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
            # The missing record is logged as the failed call it is, after the start line.
            self.assertEqual(server.close(), 0)
            self.assertEqual([line[20:] for line in server.log_lines()[1:]],
                             ["ERROR tool get_record failed: Sales invoice nope was not found"])
        finally:
            server.cleanup()


class WritesAgreeWithTheReports(unittest.TestCase):
    """Each write shows in the read tools by exactly its amount, and the books stay balanced."""

    CUSTOMER = "300-A0001"

    @classmethod
    def setUpClass(cls):
        cls.server = Server(env={"TALLYR_ALLOW_WRITE": "1", "TALLYR_ALLOW_DELETE": "1"})
        cls.server.initialize()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.close() == 0
        cls.server.cleanup()

    def value(self, name, arguments):
        result = self.server.call_tool(name, arguments)["result"]
        self.assertFalse(result["isError"], result["content"][0]["text"])
        return json.loads(result["content"][0]["text"])

    def figures(self):
        outstanding = self.value("outstanding_invoices", {"customer_code": self.CUSTOMER})
        aging = self.value("aging", {"party": "customer", "code": self.CUSTOMER})
        statement = self.value("statement", {"party": "customer", "code": self.CUSTOMER})
        return (outstanding["total_outstanding"], aging["totals"]["TOTAL"],
                statement["closing_balance"])

    def assert_moved(self, before, amount):
        for was, now in zip(before, self.figures()):
            self.assertAlmostEqual(now, was + amount, places=2)

    def assert_balanced(self):
        self.assertIs(self.value("balance_sheet", {})["balanced"], True)
        balances = self.value("gl_balances", {})
        self.assertAlmostEqual(balances["total_debit"], balances["total_credit"], places=2)

    def test_invoice_payment_cancel_and_delete(self):
        start = self.figures()
        invoice = {"record_type": "SL_IV",
                   "fields": {"CODE": self.CUSTOMER, "DOCDATE": "2026-12-01"},
                   "lines": [{"ITEMCODE": "RICE-5KG", "QTY": 2, "UNITPRICE": 30}]}
        before = self.value("run_query", {"sql": "SELECT COUNT(*) AS N FROM SL_IV"})["rows"]
        preview = self.value("create_record", dict(invoice, preview=True))
        self.assertEqual(self.value("run_query", {"sql": "SELECT COUNT(*) AS N FROM SL_IV"})["rows"],
                         before)
        amount = preview["header"]["DOCAMT"]

        created = self.value("create_record", invoice)
        self.assertEqual(created["DOCAMT"], amount)
        self.assert_moved(start, amount)
        self.assert_balanced()

        self.value("cancel_document", {"record_type": "SL_IV", "doc_no": created["DOCNO"]})
        self.assert_moved(start, 0)
        self.assert_balanced()
        self.value("cancel_document", {"record_type": "SL_IV", "doc_no": created["DOCNO"],
                                       "cancel": False})
        self.assert_moved(start, amount)

        payment = self.value("create_record", {
            "record_type": "AR_PM",
            "fields": {"CODE": self.CUSTOMER, "DOCDATE": "2026-12-02",
                       "PAYMENTMETHOD": "310-000", "DOCAMT": amount},
            "knock_off": [{"doc_no": created["DOCNO"], "amount": amount}]})
        self.assert_moved(start, 0)
        self.assert_balanced()

        deleted = self.value("delete_record", {"record_type": "AR_PM",
                                               "reference": payment["DOCNO"]})
        self.assertEqual(list(deleted), ["deleted", "record_type", "record"])
        self.assert_moved(start, amount)
        self.assert_balanced()

    def test_a_key_given_twice_is_refused_and_nothing_runs(self):
        count = "SELECT COUNT(*) AS N FROM SL_IV"
        before = self.value("run_query", {"sql": count})["rows"][0]["N"]
        start = self.figures()
        line = '{"ITEMCODE":"RICE-5KG","qty":1,"qty":1000}'
        cases = [
            ('{"name":"run_query","arguments":{"sql":"SELECT 1 AS N FROM RDB$DATABASE",'
             '"sql":"SELECT 2 AS N FROM RDB$DATABASE"}}', "sql"),
            ('{"name":"create_record","arguments":{"record_type":"SL_IV","fields":{"CODE":"%s"},'
             '"lines":[%s]}}' % (self.CUSTOMER, line), "qty"),
            ('{"name":"create_record","arguments":{"record_type":"SL_IV","record_type":"SL_IV",'
             '"fields":{"CODE":"%s"},"lines":[{"ITEMCODE":"RICE-5KG","QTY":1}]}}' % self.CUSTOMER,
             "record_type"),
            # A tool that reads no arguments ignores them, but not a key given twice beside them.
            ('{"name":"company_info","name":"company_info","arguments":{}}', "name"),
        ]
        for params, key in cases:
            with self.subTest(key=key):
                request_id, answer = self.raw_call(params)
                self.assertEqual(answer,
                                 '{"jsonrpc":"2.0","id":%d,"result":{"content":[{"type":"text",'
                                 '"text":"failed to deserialize parameters: duplicate field `%s`"}'
                                 '],"isError":true}}\n' % (request_id, key))
        self.assertEqual(self.value("run_query", {"sql": count})["rows"][0]["N"], before)
        self.assert_moved(start, 0)

        # The tools without parameters answer as they do for any other arguments.
        for tool in ("company_info", "list_record_types", "list_builtin_reports"):
            with self.subTest(tool=tool):
                request_id, plain = self.raw_call('{"name":"%s"}' % tool)
                twice_id, twice = self.raw_call('{"name":"%s","arguments":{"x":1,"x":2}}' % tool)
                self.assertIn('"isError":false', plain)
                self.assertEqual(twice.replace('"id":%d,' % twice_id, '"id":%d,' % request_id),
                                 plain)

    def raw_call(self, params):
        """Sends a tools/call whose params are the text `params`; its id and the answer line."""
        request_id = self.server.next_id
        self.server.next_id += 1
        self.server.send_raw('{"jsonrpc":"2.0","id":%d,"method":"tools/call","params":%s}\n'
                             % (request_id, params))
        return request_id, self.server.receive_raw().decode("utf-8")

    def test_fifty_creates_sent_at_once(self):
        count = "SELECT COUNT(*) AS N FROM SL_IV"
        before = self.value("run_query", {"sql": count})["rows"][0]["N"]
        ids = []
        for i in range(50):
            ids.append(self.server.request("tools/call", {"name": "create_record", "arguments": {
                "record_type": "SL_IV",
                "fields": {"CODE": self.CUSTOMER, "DOCDATE": "2026-12-03"},
                "lines": [{"ITEMCODE": "SUGAR-1KG", "QTY": i + 1}]}}, send_only=True))
        numbers = {}
        for _ in ids:
            answer = self.server.receive()
            result = answer["result"]
            self.assertFalse(result["isError"], result)
            numbers[answer["id"]] = json.loads(result["content"][0]["text"])["DOCNO"]
        self.assertEqual(sorted(numbers), sorted(ids))
        self.assertEqual(len(set(numbers.values())), 50)
        self.assertEqual(self.value("run_query", {"sql": count})["rows"][0]["N"], before + 50)
        self.assert_balanced()


if __name__ == "__main__":
    unittest.main()
