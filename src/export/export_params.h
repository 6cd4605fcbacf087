// The parameters of export_pdf.
#pragma once

#include <string>

#include "params/params.h"

namespace tallyra {

struct ExportParams {
  // This value is taken as given; it is not checked against the known types before the job runs.
  std::string record_type;
  std::string doc_no;
  bool open = true;
};

// record_type and doc_no must be given, while open may be left out. Its description names true as
// the default, which matches the field's initializer.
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
