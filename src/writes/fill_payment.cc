#include <string>
#include <utility>
#include <vector>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "text/unicode.h"
#include "writes/fills.h"

namespace tallyra {
namespace {

using platform::Variant;

struct Pending {
  std::string number;  // upper-cased, not trimmed
  double amount = 0;
};

Result<std::string> field_text(platform::ComObject& section, std::string_view name) {
  Result<platform::ComRef> field = find_field(section, name);
  if (!field) return std::move(field).error();
  return get_string(**field, "AsString");
}

Status mark_row(platform::ComObject& section, double amount) {
  if (Status done = call_method(section, "Edit"); !done) return done;
  if (Status done = set_field(section, "KOAMT", Variant::r8(amount)); !done) return done;
  if (Status done = set_field(section, "KNOCKOFF", Variant::boolean(true)); !done) return done;
  return call_method(section, "Post");
}

// Walks every row of the knock-off section, marking the rows that requests name; what is left in
// `pending` afterwards matched no row.
Status knock_off(platform::ComObject& section, std::vector<Pending>& pending) {
  if (Status done = call_method(section, "First"); !done) return done;
  for (;;) {
    Result<bool> end = get_bool(section, "Eof");
    if (!end) return std::move(end).error();
    if (*end) return Ok{};
    Result<std::string> number = field_text(section, "DOCNO");
    if (!number) return std::move(number).error();
    Result<std::string> type = field_text(section, "DOCTYPE");
    if (!type) return std::move(type).error();
    if (*type == "IV") {
      const std::string upper = text::to_upper(*number);
      for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
        if (entry->number != upper) continue;
        const double amount = entry->amount;
        pending.erase(entry);
        if (Status done = mark_row(section, amount); !done) return done;
        break;
      }
    }
    if (Status done = call_method(section, "Next"); !done) return done;
  }
}

}  // namespace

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
  if (params.knock_off.empty()) return Ok{};

  Result<platform::ComRef> section = find_dataset(payment, "cdsKnockOff");
  if (!section) return std::move(section).error();
  std::vector<Pending> pending;
  pending.reserve(params.knock_off.size());
  for (const KnockOff& entry : params.knock_off) {
    pending.push_back(Pending{text::to_upper(entry.invoice_no), entry.amount});
  }
  if (Status walked = knock_off(**section, pending); !walked) return walked;
  if (pending.empty()) return Ok{};
  std::string left;
  for (const Pending& entry : pending) left += (left.empty() ? "" : ", ") + entry.number;
  return ToolError::message("Not outstanding for " + code + ": " + left);
}

}  // namespace tallyra
