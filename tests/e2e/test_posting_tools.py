"""The posting tools over pipes, writing allowed: a new customer, an invoice with tax on one line,
a payment that knocks it off in part and one that settles it. After every step the read tools
agree: the books balance, sales grow by the invoice's net amount, and the customer's aging,
statement and open invoices move by exactly what was posted."""

import datetime
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402

CUSTOMER = "E2E-P01"


class PostingToolsAgreeWithTheReports(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(env={"TALLYR_ALLOW_WRITE": "1"})
        cls.server.initialize()
        cls.today = datetime.date.today().isoformat()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.close() == 0
        cls.server.cleanup()

    def answer(self, name, arguments):
        result = self.server.call_tool(name, arguments)["result"]
        return result["isError"], result["content"][0]["text"]

    def value(self, name, arguments):
        failed, text = self.answer(name, arguments)
        self.assertFalse(failed, text)
        return json.loads(text)

    def figures(self):
        """What the customer owes by three reports, and the sales of today."""
        outstanding = self.value("outstanding_invoices", {"customer_code": CUSTOMER})
        aging = self.value("aging", {"party": "customer", "code": CUSTOMER})
        statement = self.value("statement", {"party": "customer", "code": CUSTOMER})
        sales = self.value("profit_and_loss", {"date_from": self.today, "date_to": self.today})
        return {"outstanding": outstanding["total_outstanding"],
                "aging": aging["totals"]["TOTAL"],
                "statement": statement["closing_balance"],
                "sales": sales["net_sales"],
                "open": {row["DOCNO"]: row["OUTSTANDING"] for row in outstanding["rows"]}}

    def assert_balanced(self):
        self.assertIs(self.value("balance_sheet", {})["balanced"], True)
        balances = self.value("gl_balances", {})
        self.assertAlmostEqual(balances["total_debit"], balances["total_credit"], places=2)

    def assert_moved(self, before, owed, sales):
        now = self.figures()
        for key in ("outstanding", "aging", "statement"):
            self.assertAlmostEqual(now[key], before[key] + owed, places=2, msg=key)
        self.assertAlmostEqual(now["sales"], before["sales"] + sales, places=2)
        return now

    def count(self, table):
        sql = "SELECT COUNT(*) AS N FROM " + table
        return self.value("run_query", {"sql": sql})["rows"][0]["N"]

    def test_customer_invoice_and_two_payments(self):
        customer = self.value("create_customer", {
            "code": CUSTOMER.lower(), "company_name": "End To End Trading",
            "credit_term": "30 Days", "address": ["1 Jalan Satu", "Taman Dua"],
            "city": "Petaling Jaya", "phone": "03-1234 5678"})
        self.assertEqual(customer, {"CODE": CUSTOMER, "COMPANYNAME": "End To End Trading"})
        found = self.value("search_customers", {"text": CUSTOMER})["rows"]
        self.assertEqual([row["CODE"] for row in found], [CUSTOMER])
        start = self.figures()
        self.assertEqual(start["open"], {})
        self.assert_balanced()

        invoice = self.value("create_sales_invoice", {
            "customer_code": CUSTOMER, "doc_date": self.today, "lines": [
                {"description": "Delivery", "unit_price": 100, "account": "500-000"},
                {"description": "Rice 5kg", "qty": 2, "unit_price": 50, "item_code": "RICE-5KG",
                 "tax": "TAX 10%"}]})
        self.assertEqual(list(invoice), ["DOCKEY", "DOCNO", "CODE", "DOCDATE", "DOCAMT"])
        self.assertEqual((invoice["CODE"], invoice["DOCDATE"], invoice["DOCAMT"]),
                         (CUSTOMER, self.today, 210))
        number = invoice["DOCNO"]
        after_invoice = self.assert_moved(start, 210, 200)
        self.assertEqual(after_invoice["open"], {number: 210})
        self.assert_balanced()

        part = self.value("create_customer_payment", {
            "customer_code": CUSTOMER, "doc_date": self.today, "amount": 80,
            "payment_method": "310-001", "cheque_or_ref": "CHQ 1001",
            "knock_off": [{"invoice_no": number.lower(), "amount": 80}]})
        self.assertEqual(list(part), ["DOCKEY", "DOCNO", "CODE", "DOCDATE", "DOCAMT",
                                      "UNAPPLIEDAMT"])
        self.assertEqual((part["DOCAMT"], part["UNAPPLIEDAMT"]), (80, 0))
        after_part = self.assert_moved(after_invoice, -80, 0)
        self.assertEqual(after_part["open"], {number: 130})
        self.assert_balanced()

        # More than the invoice still owes is refused, and changes nothing.
        tables = [self.count(t) for t in ("AR_PM", "AR_KNOCKOFF", "GL_TRANS")]
        failed, text = self.answer("create_customer_payment", {
            "customer_code": CUSTOMER, "doc_date": self.today, "amount": 500,
            "payment_method": "310-001", "knock_off": [[number, 130.01]]})
        self.assertTrue(failed)
        self.assertEqual(text, "Knock-off amount for %s (130.01) exceeds its outstanding amount "
                               "(130.00)." % number)
        self.assertEqual([self.count(t) for t in ("AR_PM", "AR_KNOCKOFF", "GL_TRANS")], tables)

        rest = self.value("create_customer_payment", {
            "customer_code": CUSTOMER, "doc_date": self.today, "amount": 130,
            "payment_method": "310-000", "knock_off": [[number, 130]]})
        self.assertEqual(rest["UNAPPLIEDAMT"], 0)
        after_rest = self.assert_moved(after_part, -130, 0)
        self.assertEqual(after_rest["open"], {})
        self.assertAlmostEqual(after_rest["outstanding"], 0, places=2)
        self.assert_balanced()

        # The settled invoice can be knocked off no more.
        failed, text = self.answer("create_customer_payment", {
            "customer_code": CUSTOMER, "doc_date": self.today, "amount": 1,
            "payment_method": "310-000", "knock_off": [{"invoice_no": number, "amount": 1}]})
        self.assertEqual((failed, text), (True, "Not outstanding for %s: %s" % (CUSTOMER, number)))

    def test_thirty_invoices_and_thirty_payments_sent_at_once(self):
        code = "E2E-P02"
        self.value("create_customer", {"code": code, "company_name": "Many At Once"})
        ids = {}
        for i in range(30):
            invoice = {"customer_code": code, "doc_date": self.today,
                       "lines": [{"description": "Item", "qty": i + 1, "unit_price": 10.5}]}
            payment = {"customer_code": code, "doc_date": self.today, "amount": 7.25,
                       "payment_method": "310-000"}
            for name, arguments, sign in (("create_sales_invoice", invoice, 1),
                                          ("create_customer_payment", payment, -1)):
                sent = self.server.request("tools/call", {"name": name, "arguments": arguments},
                                           send_only=True)
                ids[sent] = sign
        numbers = set()
        owed = 0
        for _ in ids:
            answer = self.server.receive()
            result = answer["result"]
            self.assertFalse(result["isError"], result)
            saved = json.loads(result["content"][0]["text"])
            numbers.add(saved["DOCNO"])
            owed += ids[answer["id"]] * saved["DOCAMT"]
        self.assertEqual(len(numbers), 60)
        self.assertAlmostEqual(owed, 10.5 * 465 - 7.25 * 30, places=2)
        statement = self.value("statement", {"party": "customer", "code": code})
        self.assertAlmostEqual(statement["closing_balance"], owed, places=2)
        sql = "SELECT OUTSTANDING FROM AR_CUSTOMER WHERE CODE = '%s'" % code
        self.assertAlmostEqual(self.value("run_query", {"sql": sql})["rows"][0]["OUTSTANDING"],
                               owed, places=2)
        self.assert_balanced()


if __name__ == "__main__":
    unittest.main()
