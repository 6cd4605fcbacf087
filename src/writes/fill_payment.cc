/*
 * Writes a new customer payment: the header goes into MainDataSet and, only when knock-offs were
 * asked for, the named invoices are marked in cdsKnockOff through mark_knock_off. Requests that no
 * row took are gathered into one input error rather than dropped.
 */
#include <string>
#include <utility>
#include <vector>

#include "tallyr/dataset.h"
#include "tallyr/knock_off.h"
#include "tallyr/member_calls.h"
#include "text/unicode.h"
#include "writes/fills.h"

namespace tallyra {

using platform::Variant;

Status fill_new_customer_payment(const CreatePaymentParams& params, double day,
                                 platform::ComObject& payment) {
  Result<platform::ComRef> main = find_dataset(payment, "MainDataSet");
  if (!main) return std::move(main).error();
  const std::string& number = params.doc_no.empty() ? std::string("<<New>>") : params.doc_no;
  if (Status done = set_field_text(**main, "DOCNO", number); !done) return done;
  const std::string code = text::to_upper(params.customer_code);
  if (Status done = set_field_text(**main, "CODE", code); !done) return done;
  for (const char* date : {"DOCDATE", "POSTDATE", "TAXDATE"}) {
    if (Status done = set_field(**main, date, Variant::r8(day)); !done) return done;
  }
  if (Status done = set_field_text(**main, "DESCRIPTION", params.description); !done) return done;
  if (Status done = set_field_text(**main, "PAYMENTMETHOD", params.payment_method); !done) {
    return done;
  }
  if (Status done = set_field_text(**main, "CHEQUENUMBER", params.cheque_or_ref); !done) {
    return done;
  }
  if (Status done = set_field(**main, "DOCAMT", Variant::r8(params.amount)); !done) return done;
  // With no knock-offs the cdsKnockOff section is never looked up.
  if (params.knock_off.empty()) return Ok{};

  Result<platform::ComRef> section = find_dataset(payment, "cdsKnockOff");
  if (!section) return std::move(section).error();
  std::vector<KnockOffRequest> requests;
  requests.reserve(params.knock_off.size());
  for (const KnockOff& entry : params.knock_off) {
    // Every request carries the type IV, so only invoice rows can match it.
    requests.push_back(KnockOffRequest{entry.invoice_no, entry.amount, std::string("IV")});
  }
  Result<std::vector<std::string>> unmatched = mark_knock_off(**section, requests);
  if (!unmatched) return std::move(unmatched).error();
  if (unmatched->empty()) return Ok{};
  std::string left;
  for (const std::string& asked : *unmatched) {
    // The numbers are upper-cased and joined by commas. For code 300-A0001, unmatched iv-001 and
    // iv-002 give "Not outstanding for 300-A0001: IV-001, IV-002".
    left += (left.empty() ? "" : ", ") + text::to_upper(asked);
  }
  return ToolError::input("Not outstanding for " + code + ": " + left);
}

}  // namespace tallyra
