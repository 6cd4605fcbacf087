// The parameters of export_pdf and the tool's description.
#pragma once

#include <string>

#include "params/params.h"

namespace tallyra {

inline constexpr const char* EXPORT_PDF_DESCRIPTION =
    "Save a printable PDF of any document (invoice, quotation, order, delivery order, credit note, "
    "payment, journal...) with the company letterhead, line items and totals, into the user's "
    "Documents\\Tallyra Connector folder, and open it. Returns the file path.";

struct ExportParams {
  std::string record_type;
  std::string doc_no;
  bool open = true;
};

inline auto declare(params::Type<ExportParams>) {
  using P = ExportParams;
  auto declared = params::record<P>(
      "ExportParams",
      params::required("record_type", &P::record_type)
          .describe("Record type of a document, e.g. SL_IV, SL_QT, SL_DO, AR_PM, PH_PO."),
      params::required("doc_no", &P::doc_no).describe("Document number, e.g. IV-00012."),
      params::with_default("open", &P::open)
          .describe("Open the file after saving (default true)."));
  declared.titled = true;
  return declared;
}

}  // namespace tallyra
