// The parameter types of the record tools that write.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "params/params.h"

namespace tallyra {

// The source document for create_record's copy_from; both of its members are required.
struct CopyFrom {
  std::string record_type;
  std::string doc_no;
};

// A single document to knock off. amount is required, and doc_type stays empty unless it is given.
struct KnockOffItem {
  std::string doc_no;
  double amount = 0;
  std::optional<std::string> doc_type;
};

// Parameters of create_record. Only record_type and fields are required; lines, other_sections and
// preview fall back to their defaults, and knock_off and copy_from are optional.
struct CreateRecordParams {
  std::string record_type;
  Json fields = Json::object();
  std::vector<Json> lines;
  std::vector<KnockOffItem> knock_off;
  Json other_sections = Json::object();
  bool preview = false;
  std::optional<CopyFrom> copy_from;
};

// Parameters of update_record. An absent replace_lines leaves the lines as they are, while a
// present but empty one removes them all.
struct UpdateRecordParams {
  std::string record_type;
  std::string reference;
  Json fields = Json::object();
  std::optional<std::vector<Json>> replace_lines;
};

// cancel defaults to true; false asks for a cancelled document to be reinstated.
struct CancelParams {
  std::string record_type;
  std::string doc_no;
  bool cancel = true;
};

// Parameters of delete_record: the record's type and the document number or code that names it.
struct DeleteParams {
  std::string record_type;
  std::string reference;
};

// Each declare overload is chosen by its params::Type tag and maps JSON names onto the struct's
// members under the given record name.
inline auto declare(params::Type<CopyFrom>) {
  using P = CopyFrom;
  return params::record<P>(
      "CopyFrom",
      params::required("record_type", &P::record_type)
          .describe("Record type of the source document, e.g. SL_QT, SL_SO, SL_DO, PH_PO, PH_GR."),
      params::required("doc_no", &P::doc_no).describe("Source document number."));
}

inline auto declare(params::Type<KnockOffItem>) {
  using P = KnockOffItem;
  return params::record<P>(
      "KnockOffItem",
      params::required("doc_no", &P::doc_no)
          .describe("Document number to knock off, e.g. IV-00012."),
      params::required("amount", &P::amount),
      params::with_default("doc_type", &P::doc_type)
          .describe("Optional document type in the knock-off list (IV, DN, CN, ...) when numbers "
                    "clash."));
}

inline auto declare(params::Type<CreateRecordParams>) {
  using P = CreateRecordParams;
  return params::record<P>(
      "CreateRecordParams",
      params::required("record_type", &P::record_type)
          .describe("Record type code, e.g. SL_QT, PH_PO, GL_JE, ST_AJ, AP_SUPPLIER."),
      params::required("fields", &P::fields)
          .describe(
              "Main record fields by name (see describe_record_type), e.g. {\"CODE\": "
              "\"300-A0001\", \"DOCDATE\": \"2025-07-01\",\n\"DESCRIPTION\": \"...\"}. Dates "
              "are YYYY-MM-DD. DOCNO defaults to the next number; POSTDATE/TAXDATE default to "
              "DOCDATE."),
      params::with_default("lines", &P::lines)
          .describe("Line items for the cdsDocDetail section, each an object of field names, "
                    "e.g.\n{\"ITEMCODE\": \"A1\", \"QTY\": 2, \"UNITPRICE\": 10} or for journals "
                    "{\"CODE\": \"310-000\", \"DR\": 100}."),
      params::optional("knock_off", &P::knock_off)
          .describe("Payments, refunds, contras and credit notes: documents to knock off."),
      params::with_default("other_sections", &P::other_sections)
          .describe("Rows for other sections by section name, e.g. {\"cdsUOM\": [...]} for stock "
                    "items or {\"cdsBranch\": [...]}."),
      params::with_default("preview", &P::preview)
          .describe("true = build the record in Tallyra and return the calculated totals, tax and "
                    "line\namounts WITHOUT saving. Use this to show the user exact figures before "
                    "they confirm."),
      params::optional("copy_from", &P::copy_from)
          .describe("Create this document from an existing one, like Tallyra's Transfer: copies "
                    "all its line\nitems, linked to the source (quotation -> sales order -> "
                    "delivery order -> invoice; purchase\norder -> goods received -> purchase "
                    "invoice; sales order -> cancel sales order). The customer/\nsupplier CODE is "
                    "taken from the source unless given in fields."));
}

// Unlike create_record, record_type has no description here, and fields may be left out because it
// defaults to an empty object.
inline auto declare(params::Type<UpdateRecordParams>) {
  using P = UpdateRecordParams;
  return params::record<P>(
      "UpdateRecordParams", params::required("record_type", &P::record_type),
      params::required("reference", &P::reference)
          .describe("Document number or code of the record to change."),
      params::with_default("fields", &P::fields)
          .describe("Main record fields to change. Only the fields given are changed."),
      params::with_default("replace_lines", &P::replace_lines)
          .describe("If given, ALL existing line items are replaced by these lines."));
}

inline auto declare(params::Type<CancelParams>) {
  using P = CancelParams;
  return params::record<P>(
      "CancelParams", params::required("record_type", &P::record_type),
      params::required("doc_no", &P::doc_no).describe("Document number."),
      params::with_default("cancel", &P::cancel)
          .describe("true to cancel (default), false to reinstate a cancelled document."));
}

inline auto declare(params::Type<DeleteParams>) {
  using P = DeleteParams;
  return params::record<P>("DeleteParams", params::required("record_type", &P::record_type),
                           params::required("reference", &P::reference)
                               .describe("Document number or code of the record to delete."));
}

}  // namespace tallyra
