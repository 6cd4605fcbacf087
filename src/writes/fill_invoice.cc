/*
 * Writes a new sales invoice's header into MainDataSet and its lines into cdsDocDetail. Both
 * sections are looked up before any field is set, so a missing section fails before the header is
 * touched. The one OLE day fills the document, posting and tax dates. Each line is appended,
 * filled and posted as its own detail row.
 */
#include <cstdint>
#include <string>
#include <utility>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "text/unicode.h"
#include "writes/fills.h"

namespace tallyra {
namespace {

using platform::Variant;

// Fields are set only between Append and Post; a failure on any field returns before Post is
// called for that row.
Status fill_line(const InvoiceLine& line, std::int32_t seq, platform::ComObject& detail) {
  if (Status done = call_method(detail, "Append"); !done) return done;
  if (Status done = set_field(detail, "SEQ", Variant::i4(seq)); !done) return done;
  if (Status done = set_field_text(detail, "ITEMCODE", line.item_code); !done) return done;
  if (Status done = set_field_text(detail, "DESCRIPTION", line.description); !done) return done;
  if (Status done = set_field_text(detail, "UOM", line.uom); !done) return done;
  if (Status done = set_field(detail, "QTY", Variant::r8(line.qty)); !done) return done;
  if (Status done = set_field(detail, "UNITPRICE", Variant::r8(line.unit_price)); !done) {
    return done;
  }
  if (Status done = set_field_text(detail, "ACCOUNT", line.account); !done) return done;
  if (Status done = set_field_text(detail, "TAX", line.tax); !done) return done;
  return call_method(detail, "Post");
}

}  // namespace

Status fill_new_sales_invoice(const CreateInvoiceParams& params, double day,
                              platform::ComObject& invoice) {
  Result<platform::ComRef> main = find_dataset(invoice, "MainDataSet");
  if (!main) return std::move(main).error();
  Result<platform::ComRef> detail = find_dataset(invoice, "cdsDocDetail");
  if (!detail) return std::move(detail).error();
  // An empty doc_no writes the literal <<New>> into DOCNO; a given number is written unchanged.
  const std::string& number = params.doc_no.empty() ? std::string("<<New>>") : params.doc_no;
  if (Status done = set_field_text(**main, "DOCNO", number); !done) return done;
  for (const char* date : {"DOCDATE", "POSTDATE", "TAXDATE"}) {
    if (Status done = set_field(**main, date, Variant::r8(day)); !done) return done;
  }
  if (Status done = set_field_text(**main, "CODE", text::to_upper(params.customer_code)); !done) {
    return done;
  }
  if (Status done = set_field_text(**main, "DESCRIPTION", params.description); !done) return done;
  if (Status done = set_field_text(**main, "DOCREF1", params.doc_ref); !done) return done;
  // seq is pre-incremented for each line, so the first line gets SEQ 1, the second SEQ 2, and so
  // on.
  std::int32_t seq = 0;
  for (const InvoiceLine& line : params.lines) {
    if (Status done = fill_line(line, ++seq, **detail); !done) return done;
  }
  return Ok{};
}

}  // namespace tallyra
