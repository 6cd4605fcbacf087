"""The read tools agree with each other on the demo company, over pipes."""

import datetime
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402

CREDENTIAL_TABLES = ["SY_USER", "SY_PASSKEY", "SY_TOKEN", "SY_SESSION", "REGUSER", "REGDATA",
                     "USERS_RIGHT", "SY_USER_RIGHT"]


class BooksAgree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.server.initialize()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.close() == 0
        cls.server.cleanup()

    def value(self, name, arguments=None):
        result = self.server.call_tool(name, arguments or {})["result"]
        self.assertFalse(result["isError"], result["content"][0]["text"])
        return json.loads(result["content"][0]["text"])

    def test_balance_sheet_balances_and_profit_agrees(self):
        today = datetime.date.today()
        sheet = self.value("balance_sheet", {"as_at": today.isoformat()})
        self.assertIs(sheet["balanced"], True)
        # All postings lie before today, so profit and loss over everything up to today is the
        # profit the balance sheet carries.
        pnl = self.value("profit_and_loss", {"date_from": "1900-01-01",
                                             "date_to": today.isoformat()})
        self.assertAlmostEqual(pnl["net_profit"], sheet["accumulated_profit"], places=2)

    def test_aging_totals_equal_outstanding_invoices(self):
        aging = self.value("aging", {"party": "customer"})
        outstanding = self.value("outstanding_invoices", {"max_rows": 5000})
        by_customer = {}
        for row in outstanding["rows"]:
            by_customer[row["CODE"]] = by_customer.get(row["CODE"], 0) + row["OUTSTANDING"]
        self.assertGreater(len(aging["rows"]), 0)
        for row in aging["rows"]:
            self.assertAlmostEqual(row["TOTAL"], by_customer.get(row["CODE"], 0), places=2,
                                   msg=row["CODE"])

    def test_past_aging_equals_outstanding_invoices_then(self):
        # A hundred days ago: payments made since then do not count, in either tool.
        day = (datetime.date.today() - datetime.timedelta(days=100)).isoformat()
        aging = self.value("aging", {"party": "customer", "as_at": day})
        outstanding = self.value("outstanding_invoices", {"as_of": day, "max_rows": 5000})
        by_customer = {}
        for row in outstanding["rows"]:
            by_customer[row["CODE"]] = by_customer.get(row["CODE"], 0) + row["OUTSTANDING"]
        self.assertEqual(len(aging["rows"]), len(by_customer))
        for row in aging["rows"]:
            self.assertAlmostEqual(row["TOTAL"], by_customer.get(row["CODE"], 0), places=2,
                                   msg=row["CODE"])
        self.assertAlmostEqual(aging["totals"]["TOTAL"], outstanding["total_outstanding"],
                               places=2)
        # Amounts as they stood then (no note about amounts open today); the customers abroad
        # make both totals add ringgit, Singapore and US dollars, and both say so.
        mixed = ("Amounts are in each document's own currency (MYR, SGD, USD); the totals add "
                 "them as they stand.")
        self.assertEqual(aging.get("note"), mixed)
        self.assertEqual(outstanding.get("note"), mixed)

    def test_statement_closing_equals_ledger_closing(self):
        statement = self.value("statement", {"party": "customer", "code": "300-A0001"})
        ledger = self.value("account_ledger", {"account_code": "300-A0001"})
        self.assertAlmostEqual(statement["closing_balance"], ledger["closing_balance"], places=2)

    def test_credential_tables_never_shown(self):
        tables = self.value("list_tables")
        names = tables["tables"] if isinstance(tables, dict) else tables
        flat = json.dumps(names)
        for table in CREDENTIAL_TABLES:
            self.assertNotIn('"%s"' % table, flat)
            result = self.server.call_tool("describe_table", {"table": table.lower()})["result"]
            self.assertTrue(result["isError"], table)


if __name__ == "__main__":
    unittest.main()
