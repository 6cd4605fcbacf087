// The general ledger's own documents: journals, payment vouchers and receipts.
#include "sim/db/books.h"

#include "sim/db/books_detail.h"
#include "sim/db/calendar.h"

namespace tallyra::sim {

using namespace books_detail;

// Takes the document key before the line keys, so every line's key follows it. The header row
// comes after the loop because DOCAMT is the sum of the debits only, known once every line is
// seen: lines of 100.00 debit and 100.00 credit give DOCAMT 100.00. The lines are not checked to
// balance here.
Written Books::journal(Day date, const std::vector<JournalLine>& lines,
                       const std::string& description) {
  Written written;
  written.dockey = next_key();
  written.docno = next_number("GL_JE");
  PostingInput posting;
  posting.kind = Posting::kJournal;
  std::int64_t seq = 0;
  for (const JournalLine& line : lines) {
    const std::int64_t dtlkey = next_key();
    written.dtlkeys.push_back(dtlkey);
    // The journal is in the company's currency at rate 1, so the local columns repeat the debit
    // and credit as given.
    writer_.insert("GL_JEDTL", {{"DTLKEY", dtlkey},
                                {"DOCKEY", written.dockey},
                                {"SEQ", ++seq},
                                {"CODE", line.code},
                                {"DESCRIPTION", line.description},
                                {"PROJECT", std::string(kNoProject)},
                                {"DR", money(line.dr)},
                                {"CR", money(line.cr)},
                                {"LOCALDR", money(line.dr)},
                                {"LOCALCR", money(line.cr)}});
    // Each line goes to the posting rules with its debit and credit unchanged.
    posting.lines.push_back({line.code, line.description, 0, 0, "", line.dr, line.cr});
    written.amount += line.dr;
  }
  writer_.insert("GL_JE", {{"DOCKEY", written.dockey},
                           {"DOCNO", written.docno},
                           {"DOCDATE", date},
                           {"POSTDATE", date},
                           {"TAXDATE", date},
                           {"DESCRIPTION", description},
                           {"JOURNAL", std::string("GENERAL")},
                           {"PROJECT", std::string(kNoProject)},
                           {"CURRENCYCODE", masters_.currency},
                           {"CURRENCYRATE", std::int64_t{1}},
                           {"DOCAMT", money(written.amount)},
                           {"LOCALDOCAMT", money(written.amount)}});
  // Ledger lines are written only after the header, under type JE in the GENERAL journal, and
  // never as cancelled at this point.
  post({written.dockey, written.docno, "", "JE", "GENERAL", date, false}, posting);
  return written;
}

// Shared by payment_voucher and receipt. `table` names the header table, its detail table (the
// table name plus DTL, e.g. GL_PV and GL_PVDTL) and the numbering series. `total` is reset and
// then holds the sum of the line amounts: 50.00 and 25.50 give 75.50. The callers need it to build
// the posting, which this method does not write.
Written Books::write_cash(const std::string& table, Day date, const std::string& method,
                          const std::string& party, const std::vector<AccountLine>& lines,
                          const std::string& description, Cents& total) {
  Written written;
  written.dockey = next_key();
  written.docno = next_number(table);
  std::int64_t seq = 0;
  total = 0;
  for (const AccountLine& line : lines) {
    const std::int64_t dtlkey = next_key();
    written.dtlkeys.push_back(dtlkey);
    writer_.insert(table + "DTL", {{"DTLKEY", dtlkey},
                                   {"DOCKEY", written.dockey},
                                   {"SEQ", ++seq},
                                   {"CODE", line.account},
                                   {"DESCRIPTION", line.description},
                                   {"PROJECT", std::string(kNoProject)},
                                   {"AMOUNT", money(line.amount)},
                                   {"LOCALAMOUNT", money(line.amount)}});
    total += line.amount;
  }
  written.amount = total;
  // Method 310-000 goes in the CASH journal and any other in BANK. The callers repeat the same
  // test for the posting head, so both places must change together.
  writer_.insert(table, {{"DOCKEY", written.dockey},
                         {"DOCNO", written.docno},
                         {"DOCDATE", date},
                         {"POSTDATE", date},
                         {"TAXDATE", date},
                         {"COMPANYNAME", party},
                         {"PAYMENTMETHOD", method},
                         {"DESCRIPTION", description},
                         {"JOURNAL", std::string(method == "310-000" ? "CASH" : "BANK")},
                         {"PROJECT", std::string(kNoProject)},
                         {"CURRENCYCODE", masters_.currency},
                         {"CURRENCYRATE", std::int64_t{1}},
                         {"DOCAMT", money(total)},
                         {"LOCALDOCAMT", money(total)}});
  return written;
}

Written Books::payment_voucher(Day date, const std::string& method, const std::string& payee,
                               const std::vector<AccountLine>& lines,
                               const std::string& description) {
  Cents total = 0;
  // write_cash must run first: it fills `total`, which cash_posting then reads.
  Written written = write_cash("GL_PV", date, method, payee, lines, description, total);
  post(
      {written.dockey, written.docno, "", "PV", method == "310-000" ? "CASH" : "BANK", date, false},
      cash_posting(Posting::kVoucher, method, payee, total, lines));
  return written;
}

Written Books::receipt(Day date, const std::string& method, const std::string& payer,
                       const std::vector<AccountLine>& lines, const std::string& description) {
  Cents total = 0;
  // This works as payment_voucher does, but in GL_OR with the receipt posting kind and type OR.
  Written written = write_cash("GL_OR", date, method, payer, lines, description, total);
  post(
      {written.dockey, written.docno, "", "OR", method == "310-000" ? "CASH" : "BANK", date, false},
      cash_posting(Posting::kReceipt, method, payer, total, lines));
  return written;
}

}  // namespace tallyra::sim
