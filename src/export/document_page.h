// The printable page of a document: one self-contained HTML text with its style sheet inline,
// laid out like a business document (letterhead, title and facts, party, lines, totals, note).
#pragma once

#include <string>

#include "common/json.h"
#include "export/export_document.h"

namespace tallyra {

// The whole page. Every text taken from the books is escaped and goes into element content only.
std::string build_document_html(const ExportDocument& document);

// One row of the "Applied to" table: type, document, date and amount of a knocked-off row.
std::string knock_off_row_html(const Json& row);

}  // namespace tallyra
