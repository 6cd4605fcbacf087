// Writes a company's documents the way the application posts them: header and lines, the
// receivable or payable document, balanced lines in GL_TRANS, knock-offs that pay documents
// off, and at the end the running figures kept on the masters (OUTSTANDING, BALSQTY) and the
// next document numbers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/db/company_masters.h"
#include "sim/db/posting_rules.h"
#include "sim/db/sql_writer.h"

namespace tallyra::sim {

// One line of a sales or purchase document.
struct ItemLine {
  std::string item;  // ITEMCODE
  std::int64_t qty = 0;
  Cents unit_price = 0;
  // Set when the line was copied from an earlier document.
  std::string from_type;
  std::int64_t from_dockey = 0;
  std::int64_t from_dtlkey = 0;
};

// One line of a receivable, payable or cash document: an amount on a GL account.
struct AccountLine {
  std::string account;
  std::string description;
  Cents amount = 0;
  std::string tax;  // tax code, "" for none
};

struct JournalLine {
  std::string code;
  std::string description;
  Cents dr = 0;
  Cents cr = 0;
};

struct KnockOff {
  std::int64_t dockey = 0;  // the invoice or debit note paid off
  Cents amount = 0;
};

// A receivable or payable document that can be paid off.
struct OpenItem {
  std::int64_t dockey = 0;
  std::string table;  // AR_IV, AR_DN, AP_PI, AP_SD
  std::string type;   // IV, DN, PI, SD
  std::string code;
  std::string docno;
  Day date;
  Day due;
  Cents amount = 0;
  Cents paid = 0;
  Cents outstanding() const { return amount - paid; }
};

// Keys and numbers of a document that later documents copy from.
struct Written {
  std::int64_t dockey = 0;
  std::string docno;
  std::vector<std::int64_t> dtlkeys;
  Cents amount = 0;
};

class Books {
 public:
  Books(SqlWriter& writer, const CompanyMasters& masters);

  SqlWriter& writer() { return writer_; }
  const CompanyMasters& masters() const { return masters_; }
  std::int64_t next_key() { return ++last_key_; }
  std::int64_t last_key() const { return last_key_; }
  std::int64_t ledger_lines() const { return ledger_lines_; }
  // True once a document or the writer failed.
  bool failed() const { return error_.has_value() || writer_.failed(); }
  // Ok, or the first failure: the books' own, else the writer's.
  Status status() const;

  // Writes the master tables; call once, first. Parties opened later are left for
  // `write_later_parties`.
  void write_masters(Day created);
  // Writes the parties opened after the year's trading (and the foreign currencies), with keys
  // after every document's.
  void write_later_parties(Day created);

  // Cancels a document already written, as the application does: the document and its ledger
  // lines stay, marked cancelled, and take nothing from the accounts; its knock-offs stay
  // recorded but no longer pay anything off. `table` is the document's table (AR_PM, AR_CN,
  // GL_JE, ...).
  void cancel(const std::string& table, const Written& document);

  // Sales: an invoice of the Sales module (SL_IV with its AR_IV), and the documents before it,
  // which post nothing.
  Written sales_invoice(const std::string& code, Day date, const std::vector<ItemLine>& lines,
                        const std::string& description, bool cancelled = false,
                        const std::string& note = "");
  Written sales_document(const std::string& table, const std::string& code, Day date,
                         const std::vector<ItemLine>& lines, const std::string& description);
  // Receivables entered directly.
  Written customer_invoice(const std::string& code, Day date, const std::vector<AccountLine>& lines,
                           const std::string& description);
  Written customer_debit_note(const std::string& code, Day date,
                              const std::vector<AccountLine>& lines,
                              const std::string& description);
  Written customer_credit_note(const std::string& code, Day date,
                               const std::vector<AccountLine>& lines,
                               const std::string& description,
                               const std::vector<KnockOff>& applied);
  Written customer_payment(const std::string& code, Day date, const std::string& method,
                           Cents amount, const std::vector<KnockOff>& applied,
                           const std::string& description);

  // Purchases and payables.
  Written purchase_invoice(const std::string& code, Day date, const std::vector<ItemLine>& lines,
                           const std::string& description);
  Written purchase_document(const std::string& table, const std::string& code, Day date,
                            const std::vector<ItemLine>& lines, const std::string& description);
  Written supplier_invoice(const std::string& code, Day date, const std::vector<AccountLine>& lines,
                           const std::string& description);
  Written supplier_debit_note(const std::string& code, Day date,
                              const std::vector<AccountLine>& lines,
                              const std::string& description);
  Written supplier_credit_note(const std::string& code, Day date,
                               const std::vector<AccountLine>& lines,
                               const std::string& description,
                               const std::vector<KnockOff>& applied);
  Written supplier_payment(const std::string& code, Day date, const std::string& method,
                           Cents amount, const std::vector<KnockOff>& applied,
                           const std::string& description);

  // The general ledger's own documents.
  Written journal(Day date, const std::vector<JournalLine>& lines, const std::string& description);
  Written payment_voucher(Day date, const std::string& method, const std::string& payee,
                          const std::vector<AccountLine>& lines, const std::string& description);
  Written receipt(Day date, const std::string& method, const std::string& payer,
                  const std::vector<AccountLine>& lines, const std::string& description);

  // Open documents of a party, oldest first; nullptr when the key is not an open item.
  std::vector<const OpenItem*> open_items(const std::string& code) const;
  const OpenItem* open_item(std::int64_t dockey) const;
  // Debit-positive balance of a GL code from the postings so far (cancelled ones left out).
  Cents balance(const std::string& code) const;
  // The same from the postings dated on or before `day`.
  Cents balance_on(const std::string& code, Day day) const;
  std::int64_t stock(const std::string& item) const;

  // Writes OUTSTANDING, BALSQTY and the numbering table. Call once, last.
  void finish();

 private:
  Written supplier_ledger_document(const std::string& table, const std::string& kind,
                                   const std::string& code, Day date,
                                   const std::vector<AccountLine>& lines,
                                   const std::string& description);
  struct PostingHead {
    std::int64_t dockey = 0;
    std::string docno;
    std::string ref2;
    std::string type;  // FROMDOCTYPE
    std::string journal;
    Day date;
    bool cancelled = false;
  };
  struct Priced {
    const ItemDef* item = nullptr;
    Cents amount = 0;
    Cents tax = 0;
    int rate = 0;
  };

  std::string next_number(const std::string& series);
  Priced price(const ItemLine& line, bool selling) const;
  Cents tax_of(Cents amount, const std::string& tax) const;
  // What a receivable or payable document with account lines posts, and a cash document.
  PostingInput ledger_posting(Posting kind, const PartyDef& party, const std::string& description,
                              Cents total, const std::vector<AccountLine>& lines) const;
  PostingInput cash_posting(Posting kind, const std::string& method, const std::string& name,
                            Cents total, const std::vector<AccountLine>& lines) const;
  // Writes the ledger lines that the posting rules give for `input`.
  void post(const PostingHead& head, const PostingInput& input);
  // `postings` are in `currency` ("" for the company's), converted at `rate` (ten-thousandths).
  void post(const PostingHead& head, const std::vector<LedgerLine>& postings,
            const std::string& currency = "", std::int64_t rate = 10000);
  void write_party(const PartyDef& def, bool is_customer, Day created);
  // The party a posting names, or nullptr.
  const PartyDef* party_of(const PostingInput& input) const;
  void add_open_item(OpenItem item);
  void apply(const std::string& from_table, const std::string& from_type, std::int64_t from_dockey,
             const std::string& code, Day date, const std::vector<KnockOff>& applied);
  std::vector<std::int64_t> write_item_lines(const std::string& table, std::int64_t dockey,
                                             const std::vector<ItemLine>& lines, bool selling,
                                             Cents& amount, Cents& tax);
  Written write_trading(const std::string& table, const PartyDef& party, Day date,
                        const std::vector<ItemLine>& lines, const std::string& description,
                        bool selling, bool cancelled, const std::string& note);
  Written write_ledger_document(const std::string& table, const std::string& series,
                                const PartyDef& party, Day date,
                                const std::vector<AccountLine>& lines,
                                const std::string& description, bool owed, std::int64_t dockey,
                                const std::string& docno);
  Written write_payment(const std::string& table, const PartyDef& party, Day date,
                        const std::string& method, Cents amount, const std::string& description,
                        Cents unapplied);
  Written write_cash(const std::string& table, Day date, const std::string& method,
                     const std::string& party, const std::vector<AccountLine>& lines,
                     const std::string& description, Cents& total);
  const PartyDef& customer(const std::string& code);
  const PartyDef& supplier(const std::string& code);
  void fail(const std::string& message);

  SqlWriter& writer_;
  const CompanyMasters& masters_;
  std::int64_t last_key_ = 0;
  std::int64_t ledger_lines_ = 0;
  std::map<std::string, int> numbers_;  // series -> last number used
  std::unordered_map<std::int64_t, OpenItem> open_;
  std::map<std::string, std::vector<std::int64_t>> open_by_party_;
  std::unordered_map<std::string, Cents> balances_;
  std::map<std::string, std::int64_t> account_keys_;  // GL_ACC code -> DOCKEY
  // What each document posted (code, local debit minus credit) and knocked off, for `cancel`.
  struct Posted {
    std::string code;
    Cents change = 0;  // local debit minus credit
    Day date;
  };
  std::unordered_map<std::int64_t, std::vector<Posted>> posted_;
  std::unordered_map<std::int64_t, std::vector<KnockOff>> knocked_off_;
  std::unordered_map<std::string, std::int64_t> stock_;
  std::optional<std::string> error_;
};

}  // namespace tallyra::sim
