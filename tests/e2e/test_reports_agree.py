"""The built-in reports agree with the read tools on the demo company, over pipes, and a report
sent together with many read-tool calls does not hold them up. With TALLYRA_E2E_LARGE_DB naming a
large company (bench/run-report makes one), the same checks run on it as well, over a few days
of its ledger, so that no answer is cut."""

import datetime
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402

TODAY = datetime.date.today()
DATE_TO = TODAY.isoformat()
LARGE_DB = os.environ.get("TALLYRA_E2E_LARGE_DB", "")


class ReportsAgree(unittest.TestCase):
    # Ninety days back: brought-forward balances, period movements and this month all hold lines.
    DAYS = 90
    ENV = {}
    HAS_ORDERS = True  # the demo company holds open and delivered orders

    @classmethod
    def setUpClass(cls):
        cls.date_from = (TODAY - datetime.timedelta(days=cls.DAYS)).isoformat()
        cls.server = Server(env=cls.ENV)
        cls.server.initialize()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.close() == 0
        cls.server.cleanup()

    def value(self, name, arguments=None):
        result = self.server.call_tool(name, arguments or {})["result"]
        self.assertFalse(result["isError"], result["content"][0]["text"])
        return json.loads(result["content"][0]["text"])

    def report(self, key, may_be_empty=False, **arguments):
        result = self.value("run_builtin_report", {"report": key, "date_from": self.date_from,
                                                   "date_to": DATE_TO, "max_rows": 5000,
                                                   **arguments})
        self.assertFalse(result["truncated"])
        self.assertEqual(result["row_count"], len(result["rows"]))
        if not may_be_empty:
            self.assertGreater(result["row_count"], 0, key)
        return result

    @staticmethod
    def column_sum(result, column):
        """The sum of one column over a report's rows (a row leaves out a column that is null)."""
        return sum(row.get(column, 0) for row in result["rows"])

    def query(self, sql):
        return self.value("run_query", {"sql": sql, "max_rows": 5000})["rows"]

    def control_accounts(self):
        """Each party code with the control account its lines count on in the general ledger."""
        rows = self.query("SELECT CODE, COALESCE(NULLIF(CONTROLACCOUNT, ''), '300-000') AS C "
                          "FROM AR_CUSTOMER UNION ALL SELECT CODE, COALESCE(NULLIF("
                          "CONTROLACCOUNT, ''), '400-000') FROM AP_SUPPLIER")
        return {row["CODE"]: row["C"] for row in rows}

    def rolled_up(self, rows, keys):
        control = self.control_accounts()
        sums = {}
        for row in rows:
            code = control.get(row["CODE"], row["CODE"])
            entry = sums.setdefault(code, {key: 0.0 for key in keys})
            for key in keys:
                entry[key] += row[key]
        return sums

    def test_trial_balance_balances_and_matches_gl_balances(self):
        tb = self.report("trial_balance")
        total = {column: self.column_sum(tb, column)
                 for column in ("CLOSING_DR", "CLOSING_CR", "YTD_DR", "YTD_CR", "BF_DR", "MTD_DR")}
        self.assertAlmostEqual(total["CLOSING_DR"], total["CLOSING_CR"], places=2)
        self.assertAlmostEqual(total["YTD_DR"], total["YTD_CR"], places=2)
        self.assertGreater(total["BF_DR"], 0)
        self.assertGreater(total["MTD_DR"], 0)

        closing = self.rolled_up(self.value("gl_balances", {"date_to": DATE_TO})["rows"],
                                 ["BALANCE"])
        moved = self.rolled_up(self.value("gl_balances", {"date_from": self.date_from,
                                                          "date_to": DATE_TO})["rows"],
                               ["DEBIT", "CREDIT"])
        listed = {row["CODE"] for row in tb["rows"]}
        for code, sums in closing.items():
            if abs(sums["BALANCE"]) > 0.005 or code in moved:
                self.assertIn(code, listed)
        for row in tb["rows"]:
            with self.subTest(code=row["CODE"]):
                self.assertAlmostEqual(row["CLOSING_DR"] - row["CLOSING_CR"],
                                       closing[row["CODE"]]["BALANCE"], places=2)
                period = moved.get(row["CODE"], {"DEBIT": 0.0, "CREDIT": 0.0})
                self.assertAlmostEqual(row["YTD_DR"], period["DEBIT"], places=2)
                self.assertAlmostEqual(row["YTD_CR"], period["CREDIT"], places=2)

    def test_debtors_ledger_matches_the_customers_ledger_balances(self):
        debtors = self.report("debtors_ledger_balance")
        customers = {row["CODE"] for row in self.query("SELECT CODE FROM AR_CUSTOMER")}
        balances = {row["CODE"]: row["BALANCE"]
                    for row in self.value("gl_balances", {"date_to": DATE_TO})["rows"]
                    if row["CODE"] in customers}
        listed = {row["CODE"] for row in debtors["rows"]}
        self.assertLessEqual(listed, set(balances))
        for code in set(balances) - listed:  # only customers without a balance or movement
            self.assertAlmostEqual(balances[code], 0, places=2, msg=code)
        for row in debtors["rows"]:
            self.assertAlmostEqual(row["CLOSING_DR"] - row["CLOSING_CR"], balances[row["CODE"]],
                                   places=2, msg=row["CODE"])

    def test_general_ledger_lines_equal_account_ledger_lines(self):
        ledger = self.report("general_ledger")
        by_account = {}
        for row in ledger["rows"]:
            by_account.setdefault(row["CODE"], []).append(row)
        control = set(self.control_accounts().values())
        accounts = [code for code in by_account if code not in control]
        self.assertGreater(len(accounts), 5)
        for code in accounts:
            with self.subTest(code=code):
                theirs = self.value("account_ledger", {"account_code": code,
                                                       "date_from": self.date_from,
                                                       "date_to": DATE_TO})
                self.assertFalse(theirs["truncated"])
                lines = [(r["POSTDATE"], r.get("DOCNO"), r["DEBIT"], r["CREDIT"])
                         for r in theirs["lines"]]
                ours = [(r["POSTDATE"], r.get("DOCNO"), r["DEBIT"], r["CREDIT"])
                        for r in by_account[code]]
                self.assertEqual(ours, lines)

    def test_customer_balance_matches_each_statement(self):
        balances = self.report("customer_balance")
        for row in balances["rows"]:
            with self.subTest(code=row["CODE"]):
                statement = self.value("statement", {"party": "customer", "code": row["CODE"],
                                                     "date_from": self.date_from,
                                                     "date_to": DATE_TO})
                self.assertAlmostEqual(row["BALANCE"], statement["closing_balance"], places=2)
                self.assertAlmostEqual(row["BF"], statement["opening_balance"], places=2)

    def test_customer_due_documents_are_the_outstanding_invoices(self):
        due = self.report("customer_due_documents")
        outstanding = self.value("outstanding_invoices", {"as_of": DATE_TO, "max_rows": 5000})
        self.assertFalse(outstanding["truncated"])
        self.assertEqual([(r["DOCNO"], r["OUTSTANDING"], r["DAYS_OVERDUE"]) for r in due["rows"]],
                         [(r["DOCNO"], r["OUTSTANDING"], r["DAYS_OVERDUE"])
                          for r in outstanding["rows"]])
        self.assertAlmostEqual(self.column_sum(due, "OUTSTANDING"),
                               outstanding["total_outstanding"], places=2)

    def test_outstanding_orders_list_only_lines_still_open(self):
        for key, table, done in [("outstanding_sales_orders", "SL_SO", "DELIVERED_QTY"),
                                 ("outstanding_purchase_orders", "PH_PO", "RECEIVED_QTY")]:
            with self.subTest(report=key):
                orders = self.report(key, may_be_empty=not self.HAS_ORDERS,
                                     date_from="2000-01-01")
                for row in orders["rows"]:
                    self.assertGreater(row["OUTSTANDING_QTY"], 0)
                    self.assertAlmostEqual(row["QTY"] - row[done], row["OUTSTANDING_QTY"])
                # The lines no later document took over, counted from the tables themselves.
                open_lines = self.query(
                    "SELECT COUNT(*) AS N FROM " + table + "DTL l JOIN " + table + " o ON "
                    "o.DOCKEY = l.DOCKEY WHERE o.CANCELLED = FALSE AND NOT EXISTS (SELECT 1 FROM "
                    "SL_DODTL d WHERE d.FROMDTLKEY = l.DTLKEY AND d.FROMDOCTYPE = 'SO') AND NOT "
                    "EXISTS (SELECT 1 FROM PH_GRDTL g WHERE g.FROMDTLKEY = l.DTLKEY AND "
                    "g.FROMDOCTYPE = 'PO')")[0]["N"]
                self.assertEqual(orders["row_count"], open_lines)
        if not self.HAS_ORDERS:
            return
        # The demo company's first order was delivered in full and is not listed.
        listed = {row["DOCNO"] for row in self.report("outstanding_sales_orders",
                                                      date_from="2000-01-01")["rows"]}
        delivered = self.query("SELECT DISTINCT o.DOCNO FROM SL_SO o JOIN SL_SODTL l ON "
                               "l.DOCKEY = o.DOCKEY JOIN SL_DODTL d ON d.FROMDTLKEY = l.DTLKEY "
                               "AND d.FROMDOCTYPE = 'SO'")
        self.assertGreater(len(delivered), 0)
        for row in delivered:
            self.assertNotIn(row["DOCNO"], listed)

    def test_a_report_and_twenty_read_calls_sent_together_all_answer(self):
        server = self.server
        report_id = server.request("tools/call", {
            "name": "run_builtin_report",
            "arguments": {"report": "general_ledger", "date_from": self.date_from}},
            send_only=True)
        calls = [("company_info", {}), ("gl_balances", {}), ("aging", {"party": "customer"}),
                 ("outstanding_invoices", {}), ("search_customers", {"text": "a"})] * 4
        ids = [server.request("tools/call", {"name": name, "arguments": args}, send_only=True)
               for name, args in calls]
        answers = {}
        for _ in range(len(ids) + 1):
            message = server.receive()
            answers[message["id"]] = message
        self.assertEqual(set(answers), {report_id, *ids})
        for message in answers.values():
            self.assertFalse(message["result"]["isError"], message)
        report = json.loads(answers[report_id]["result"]["content"][0]["text"])
        self.assertTrue(report["truncated"])
        self.assertEqual(len(report["rows"]), 500)


@unittest.skipUnless(LARGE_DB, "TALLYRA_E2E_LARGE_DB names no large company")
class LargeCompanyReportsAgree(ReportsAgree):
    DAYS = 2
    ENV = {"TALLYRA_SIM_DB": LARGE_DB}
    HAS_ORDERS = False  # its ordinary trading makes no orders


if __name__ == "__main__":
    unittest.main()
