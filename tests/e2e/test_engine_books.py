"""The stand-in keeps the books as the application would, seen through the tools over pipes: due
dates from the terms, foreign documents at their currency's rate with the realised exchange
difference of a knock-off, one currency code however it is padded, a ledger account for every
line, a party's currency kept while its documents stand, and transfers that take only what is
left. After every write the read tools still agree with the books."""

import datetime
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Server  # noqa: E402


def day(days_ago):
    return (datetime.date.today() - datetime.timedelta(days=days_ago)).isoformat()


class EngineBooks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(env={"TALLYR_ALLOW_WRITE": "1"})
        cls.server.initialize()

    @classmethod
    def tearDownClass(cls):
        assert cls.server.close() == 0
        cls.server.cleanup()

    def answer(self, name, arguments):
        return self.server.call_tool(name, arguments)["result"]

    def value(self, name, arguments):
        result = self.answer(name, arguments)
        self.assertFalse(result["isError"], result["content"][0]["text"])
        return json.loads(result["content"][0]["text"])

    def refusal(self, name, arguments):
        result = self.answer(name, arguments)
        self.assertTrue(result["isError"], result)
        return result["content"][0]["text"]

    def rows(self, sql):
        return self.value("run_query", {"sql": sql, "max_rows": 5000})["rows"]

    def ledger(self, table, docno):
        """The ledger lines a document posted: (account, local debit, local credit, rate)."""
        return [(r["CODE"], r["LOCALDR"], r["LOCALCR"], r["CURRENCYRATE"]) for r in self.rows(
            "SELECT g.CODE, g.LOCALDR, g.LOCALCR, g.CURRENCYRATE FROM GL_TRANS g JOIN " + table +
            " d ON d.DOCKEY = g.FROMDOCKEY WHERE d.DOCNO = '" + docno + "' ORDER BY g.DOCKEY")]

    def assert_books_agree(self, customer):
        """The balance sheet balances, aging and outstanding invoices agree with the open
        documents (the latter lists invoices alone), and the customer's statement, ledger account
        and OUTSTANDING are one figure."""
        self.assertIs(self.value("balance_sheet", {})["balanced"], True)
        balances = self.value("gl_balances", {})
        self.assertAlmostEqual(balances["total_debit"], balances["total_credit"], places=2)
        def owed(table):
            return self.rows("SELECT COALESCE(SUM(DOCAMT - PAYMENTAMT), 0) AS OWED FROM " +
                             table + " WHERE CANCELLED = FALSE AND CODE = '" + customer +
                             "'")[0]["OWED"]
        aging = self.value("aging", {"party": "customer", "code": customer})
        self.assertAlmostEqual(aging["totals"]["TOTAL"], owed("AR_IV") + owed("AR_DN"), places=2)
        open_items = self.value("outstanding_invoices", {"customer_code": customer,
                                                         "max_rows": 5000})
        self.assertAlmostEqual(open_items["total_outstanding"], owed("AR_IV"), places=2)
        statement = self.value("statement", {"party": "customer", "code": customer})
        account = self.value("account_ledger", {"account_code": customer})
        self.assertAlmostEqual(statement["closing_balance"], account["closing_balance"], places=2)
        kept = self.rows("SELECT OUTSTANDING FROM AR_CUSTOMER WHERE CODE = '" + customer + "'")
        self.assertAlmostEqual(kept[0]["OUTSTANDING"], account["closing_balance"], places=2)

    def test_due_dates_from_the_terms(self):
        # 300-A0001 and 400-E0001 trade on the terms their masters give; a document made directly
        # falls due that many days after its date unless it names its own due date.
        cases = [("AR_IV", "300-A0001", {}, None),
                 ("AR_DN", "300-A0001", {}, None),
                 ("AR_IV", "300-A0001", {"TERMS": "7 Days"}, None),
                 ("AR_IV", "300-A0001", {"DUEDATE": day(2)}, day(2)),
                 ("AP_PI", "400-E0001", {}, None),
                 ("AP_SD", "400-E0001", {}, None)]
        for record_type, code, extra, due in cases:
            with self.subTest(record_type=record_type, extra=extra):
                fields = dict({"CODE": code, "DOCDATE": day(45)}, **extra)
                line = {"ACCOUNT": "500-000" if code.startswith("300") else "600-000",
                        "DESCRIPTION": "Due date", "AMOUNT": 120}
                created = self.value("create_record", {"record_type": record_type,
                                                       "fields": fields, "lines": [line]})
                stored = self.rows("SELECT d.DUEDATE, t.TERMDAYS FROM " + record_type +
                                   " d JOIN TERMS t ON t.CODE = d.TERMS WHERE d.DOCNO = '" +
                                   created["DOCNO"] + "'")[0]
                expected = due or day(45 - stored["TERMDAYS"])
                self.assertEqual(stored["DUEDATE"], expected)

        # A sales invoice of 300-A0001 (30 days) dated 45 days ago is 15 days overdue: the aging
        # puts it in 1 to 30 days and outstanding_invoices lists it among the overdue ones.
        before = self.value("aging", {"party": "customer", "code": "300-A0001"})["totals"]
        invoice = self.value("create_record", {
            "record_type": "AR_IV", "fields": {"CODE": "300-A0001", "DOCDATE": day(45)},
            "lines": [{"ACCOUNT": "500-000", "DESCRIPTION": "Overdue", "AMOUNT": 250}]})
        after = self.value("aging", {"party": "customer", "code": "300-A0001"})["totals"]
        self.assertAlmostEqual(after["DAYS_1_30"] - before["DAYS_1_30"], 250, places=2)
        self.assertAlmostEqual(after["CURRENT_NOT_DUE"], before["CURRENT_NOT_DUE"], places=2)
        overdue = self.value("outstanding_invoices", {"customer_code": "300-A0001",
                                                      "overdue_only": True, "max_rows": 5000})
        mine = [r for r in overdue["rows"] if r["DOCNO"] == invoice["DOCNO"]]
        self.assertEqual(len(mine), 1)
        self.assertEqual(mine[0]["DUEDATE"], day(15))
        self.assertEqual(mine[0]["DAYS_OVERDUE"], 15)
        self.assert_books_agree("300-A0001")

        # A new date moves the due date with it; a change of anything else leaves it.
        self.value("update_record", {"record_type": "AR_IV", "reference": invoice["DOCNO"],
                                     "fields": {"DOCDATE": day(40)}})
        self.value("update_record", {"record_type": "AR_IV", "reference": invoice["DOCNO"],
                                     "fields": {"DESCRIPTION": "Overdue, dated again"}})
        self.assertEqual(self.rows("SELECT DUEDATE FROM AR_IV WHERE DOCNO = '" +
                                   invoice["DOCNO"] + "'"), [{"DUEDATE": day(10)}])

    def test_foreign_documents_at_their_rate(self):
        customer = "300-W0001"  # billed in US dollars, 4.4375 in CURRENCY
        start = self.value("account_ledger", {"account_code": customer})["closing_balance"]
        preview = self.value("create_record", {
            "record_type": "AR_IV", "preview": True,
            "fields": {"CODE": customer, "DOCDATE": day(30)},
            "lines": [{"ACCOUNT": "500-000", "DESCRIPTION": "Export", "AMOUNT": 1000}]})
        self.assertEqual(preview["header"]["CURRENCYCODE"], "USD")
        self.assertEqual(preview["header"]["LOCALDOCAMT"], 4437.5)
        self.assertEqual(preview["lines"][0]["LOCALAMOUNT"], 4437.5)

        invoice = self.value("create_record", {
            "record_type": "AR_IV", "fields": {"CODE": customer, "DOCDATE": day(30)},
            "lines": [{"ACCOUNT": "500-000", "DESCRIPTION": "Export", "AMOUNT": 1000}]})
        self.assertEqual(self.ledger("AR_IV", invoice["DOCNO"]),
                         [(customer, 4437.5, 0, 4.4375), ("500-000", 0, 4437.5, 4.4375)])
        head = self.rows("SELECT CURRENCYRATE, DOCAMT, LOCALDOCAMT FROM AR_IV WHERE DOCNO = '" +
                         invoice["DOCNO"] + "'")[0]
        self.assertEqual(head, {"CURRENCYRATE": 4.4375, "DOCAMT": 1000, "LOCALDOCAMT": 4437.5})
        self.assertAlmostEqual(
            self.value("account_ledger", {"account_code": customer})["closing_balance"],
            start + 4437.5, places=2)
        self.assert_books_agree(customer)

        # A rate the caller gives stands; cents are rounded half away from zero, and the line
        # that rounding leaves short takes the cent, so that the home amounts balance.
        given = self.value("create_record", {
            "record_type": "AR_IV",
            "fields": {"CODE": customer, "DOCDATE": day(30), "CURRENCYRATE": 4.45},
            "lines": [{"ACCOUNT": "500-000", "DESCRIPTION": "A", "AMOUNT": 0.01},
                      {"ACCOUNT": "501-000", "DESCRIPTION": "B", "AMOUNT": 0.01}]})
        self.assertEqual(self.ledger("AR_IV", given["DOCNO"]),
                         [(customer, 0.09, 0, 4.45), ("500-000", 0, 0.05, 4.45),
                          ("501-000", 0, 0.04, 4.45)])
        # A stored document keeps its rate when it is changed.
        self.value("update_record", {"record_type": "AR_IV", "reference": given["DOCNO"],
                                     "fields": {"DESCRIPTION": "Samples"}})
        self.assertEqual(self.ledger("AR_IV", given["DOCNO"]),
                         [(customer, 0.09, 0, 4.45), ("500-000", 0, 0.05, 4.45),
                          ("501-000", 0, 0.04, 4.45)])

        # Paid at 4.5: the payment clears 4,500.00 from the customer, the invoice was booked at
        # 4,437.50, and the 62.50 gained goes to the exchange difference account.
        payment = self.value("create_record", {
            "record_type": "AR_PM",
            "fields": {"CODE": customer, "DOCDATE": day(10), "PAYMENTMETHOD": "310-001",
                       "DOCAMT": 1000, "CURRENCYRATE": 4.5},
            "knock_off": [{"doc_no": invoice["DOCNO"], "amount": 1000}]})
        self.assertEqual(self.ledger("AR_PM", payment["DOCNO"]),
                         [("310-001", 4500, 0, 4.5), (customer, 0, 4500, 4.5),
                          (customer, 62.5, 0, 4.5), ("710-000", 0, 62.5, 4.5)])
        self.assertEqual(self.rows(
            "SELECT k.KOAMT, k.LOCALKOAMT FROM AR_KNOCKOFF k JOIN AR_PM p ON p.DOCKEY = "
            "k.FROMDOCKEY WHERE p.DOCNO = '" + payment["DOCNO"] + "'"),
            [{"KOAMT": 1000, "LOCALKOAMT": 4500}])
        # What is left on the customer's account is the second invoice alone.
        self.assertAlmostEqual(
            self.value("account_ledger", {"account_code": customer})["closing_balance"],
            start + 0.09, places=2)
        self.assert_books_agree(customer)

        # A supplier in Singapore dollars (3.4125), paid at a lower rate: a gain again, now on
        # the debit side of the supplier.
        supplier = "400-S0001"
        bill = self.value("create_record", {
            "record_type": "AP_PI", "fields": {"CODE": supplier, "DOCDATE": day(30)},
            "lines": [{"ACCOUNT": "600-000", "DESCRIPTION": "Cocoa", "AMOUNT": 200}]})
        self.assertEqual(self.ledger("AP_PI", bill["DOCNO"]),
                         [("600-000", 682.5, 0, 3.4125), (supplier, 0, 682.5, 3.4125)])
        paid = self.value("create_record", {
            "record_type": "AP_SP",
            "fields": {"CODE": supplier, "DOCDATE": day(5), "PAYMENTMETHOD": "310-001",
                       "DOCAMT": 200, "CURRENCYRATE": 3.4},
            "knock_off": [{"doc_no": bill["DOCNO"], "amount": 200}]})
        self.assertEqual(self.ledger("AP_SP", paid["DOCNO"]),
                         [(supplier, 680, 0, 3.4), ("310-001", 0, 680, 3.4),
                          (supplier, 2.5, 0, 3.4), ("710-000", 0, 2.5, 3.4)])
        self.assertIs(self.value("balance_sheet", {})["balanced"], True)

    def test_one_currency_code_and_a_ledger_account_for_every_line(self):
        # A blank-padded code is the currency it names: stored as USD, at USD's rate.
        customer = "300-W0001"  # billed in US dollars, 4.4375 in CURRENCY
        start = self.value("account_ledger", {"account_code": customer})["closing_balance"]
        invoice = self.value("create_record", {
            "record_type": "AR_IV",
            "fields": {"CODE": customer, "DOCDATE": day(20), "CURRENCYCODE": " USD"},
            "lines": [{"ACCOUNT": "500-000", "DESCRIPTION": "Padded", "AMOUNT": 100}]})
        head = ("SELECT CURRENCYCODE, CURRENCYRATE, DOCAMT, LOCALDOCAMT FROM AR_IV WHERE DOCNO = '" +
                invoice["DOCNO"] + "'")
        stored = [{"CURRENCYCODE": "USD", "CURRENCYRATE": 4.4375, "DOCAMT": 100,
                   "LOCALDOCAMT": 443.75}]
        posted = [(customer, 443.75, 0, 4.4375), ("500-000", 0, 443.75, 4.4375)]
        self.assertEqual(self.rows(head), stored)
        self.assertEqual(self.ledger("AR_IV", invoice["DOCNO"]), posted)
        self.assertAlmostEqual(
            self.value("account_ledger", {"account_code": customer})["closing_balance"],
            start + 443.75, places=2)
        self.assert_books_agree(customer)
        # Given again, padded, it is no change: the invoice keeps its rate.
        self.value("update_record", {"record_type": "AR_IV", "reference": invoice["DOCNO"],
                                     "fields": {"CURRENCYCODE": " USD"}})
        self.assertEqual(self.rows(head), stored)
        self.assertEqual(self.ledger("AR_IV", invoice["DOCNO"]), posted)
        self.assert_books_agree(customer)

        # A purchase line without an account or an item goes to the purchases account.
        bill = self.value("create_record", {
            "record_type": "PH_PI", "fields": {"CODE": "400-E0001", "DOCDATE": day(20)},
            "lines": [{"DESCRIPTION": "Freight", "QTY": 1, "UNITPRICE": 80}]})
        self.assertEqual(self.ledger("PH_PI", bill["DOCNO"]),
                         [("600-000", 80, 0, 1), ("400-E0001", 0, 80, 1)])
        self.assertIs(self.value("balance_sheet", {})["balanced"], True)

        # The customer keeps its currency while its documents stand, and they stay editable.
        self.assertEqual(
            self.refusal("update_record", {"record_type": "AR_CUSTOMER", "reference": customer,
                                           "fields": {"CURRENCYCODE": "SGD"}}),
            "Customer 300-W0001 has documents that are not cancelled; its currency can't be "
            "changed.")
        self.assertEqual(self.rows("SELECT CURRENCYCODE FROM AR_CUSTOMER WHERE CODE = '" +
                                   customer + "'"), [{"CURRENCYCODE": "USD"}])
        self.value("update_record", {"record_type": "AR_IV", "reference": invoice["DOCNO"],
                                     "fields": {"DESCRIPTION": "Padded, described again"}})
        self.assertEqual(self.ledger("AR_IV", invoice["DOCNO"]), posted)
        self.assert_books_agree(customer)

    def test_a_transfer_takes_only_what_is_left(self):
        customer = "300-C0001"
        order = self.value("create_record", {
            "record_type": "SL_SO", "fields": {"CODE": customer, "DOCDATE": day(20)},
            "lines": [{"ITEMCODE": "RICE-5KG", "QTY": 10, "UNITPRICE": 20},
                      {"ITEMCODE": "OIL-2KG", "QTY": 5, "UNITPRICE": 10}]})
        lines = self.value("get_record", {"record_type": "SL_SO",
                                          "reference": order["DOCNO"]})["cdsDocDetail"]
        # A delivery takes 4 of the rice.
        self.value("create_record", {
            "record_type": "SL_DO", "fields": {"CODE": customer, "DOCDATE": day(15)},
            "lines": [{"ITEMCODE": "RICE-5KG", "QTY": 4, "FROMDOCTYPE": "SO",
                       "FROMDOCKEY": lines[0]["DOCKEY"], "FROMDTLKEY": lines[0]["DTLKEY"]}]})
        # The invoice copied from the order takes the 6 left of the rice and all of the oil.
        copy = {"record_type": "SL_IV", "fields": {"DOCDATE": day(10)},
                "copy_from": ["SL_SO", order["DOCNO"]]}
        preview = self.value("create_record", dict(copy, preview=True))
        self.assertEqual([line["QTY"] for line in preview["lines"]], [6, 5])
        invoice = self.value("create_record", copy)
        self.assertEqual(invoice["DOCAMT"], preview["header"]["DOCAMT"])
        taken = self.value("get_record", {"record_type": "SL_IV",
                                          "reference": invoice["DOCNO"]})["cdsDocDetail"]
        self.assertEqual([(line["ITEMCODE"], line["QTY"]) for line in taken],
                         [("RICE-5KG", 6), ("OIL-2KG", 5)])
        # Nothing is left: a second copy is refused and stores nothing.
        count = self.rows("SELECT COUNT(*) AS N FROM SL_IV")
        self.assertEqual(self.refusal("create_record", copy),
                         "Nothing is left to transfer from " + order["DOCNO"] + ".")
        self.assertEqual(self.rows("SELECT COUNT(*) AS N FROM SL_IV"), count)
        # Once the invoice is cancelled, its quantities are free again.
        self.value("cancel_document", {"record_type": "SL_IV", "doc_no": invoice["DOCNO"]})
        again = self.value("create_record", copy)
        self.assertNotEqual(again["DOCNO"], invoice["DOCNO"])
        self.assert_books_agree(customer)

        # The demo's own chain: the order that became a delivery and an invoice has nothing left,
        # nor has its quotation.
        chain = self.rows("SELECT o.DOCNO AS SO, q.DOCNO AS QT FROM SL_SODTL d JOIN SL_SO o ON "
                          "o.DOCKEY = d.DOCKEY JOIN SL_QT q ON q.DOCKEY = d.FROMDOCKEY "
                          "WHERE d.FROMDOCTYPE = 'QT' AND o.CODE = '300-T0001'")[0]
        for source_type, docno, target in [("SL_SO", chain["SO"], "SL_DO"),
                                           ("SL_QT", chain["QT"], "SL_SO")]:
            with self.subTest(source=docno):
                self.assertEqual(
                    self.refusal("create_record", {"record_type": target,
                                                   "fields": {"DOCDATE": day(1)},
                                                   "copy_from": [source_type, docno]}),
                    "Nothing is left to transfer from " + docno + ".")


if __name__ == "__main__":
    unittest.main()
