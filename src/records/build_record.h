// Filling a new record of a business object from a create_record request, then previewing or
// saving it. Runs on the COM worker thread inside the create_record job.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "records/record_types.h"
#include "records/write_params.h"
#include "tallyr/write_guard.h"
#include "tallyr/write_path.h"

namespace tallyra {

// What a new document copies from the document named in copy_from.
struct CopySource {
  std::string from_doc_type;               // QT for SL_QT: written into every copied line
  Json source_dockey;                      // the source's DOCKEY, null when it has none
  std::optional<std::string> source_code;  // the source's CODE when it is text
  std::vector<Json> source_lines;          // its cdsDocDetail rows
};

// The request's parts that build_record uses.
struct NewRecordRequest {
  Json fields = Json::object();
  std::vector<Json> lines;
  std::vector<KnockOffItem> knock_off;
  Json other_sections = Json::object();
  bool preview = false;
};

// The fields no copied line takes from its source line (exact names).
bool is_not_copied_field(std::string_view name);

// New on `object`, then the main fields with the defaults (CODE from the copy source; DOCNO
// "<<New>>", POSTDATE and TAXDATE from DOCDATE for documents; SPECIALACCTYPE and PARENT for
// accounts), the copied lines, the given lines, the other sections and the knock-offs. Then the
// preview (documents cancelled afterwards) or Save and the record's summary with "record_type"
// and "created" (`commit_and_read`: a summary that cannot be read after a successful Save still
// answers success, saying so). The object ends itself.
Result<Json> build_record(const RecordType& type, platform::ComObject& app, WriteObject& object,
                          const NewRecordRequest& request, const std::optional<CopySource>& copy,
                          WriteMark& mark);

// The preview of the unsaved record: {"record_type","preview":true,"saved":false,"header",
// "total_tax","lines"}, the last two only when the object has cdsDocDetail.
Result<Json> read_preview(platform::ComObject& object, std::string_view code);

// The header's CODE and DOCNO that can still be read (each left out when it cannot): what a write
// answers, with its note, when the record was stored but reading its summary failed.
Json readable_header(platform::ComObject& object);

}  // namespace tallyra
