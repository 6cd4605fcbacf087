// How the answer of a record write names its record ("sales invoice IV-00012") and says where to
// look for it, should the connection be lost once the write was sent; and the one step from a
// record tool's write job to its answer.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"
#include "records/record_types.h"
#include "server/mcp_server.h"
#include "server/tool_registry.h"
#include "tallyr/write_path.h"

namespace tallyra {

// The type's label as words within a sentence: its first letter in lower case when the second is
// in lower case ("sales invoice", but "GL account").
std::string record_words(const RecordType& type);

// A stored record named by the caller's reference: by its number or code with get_record. The
// reference is shown as `shown_reference` shows it.
WhereToLook stored_record_where(const RecordType& type, std::string_view reference);

// A new record from create_record's `fields`: by the DOCNO (documents) or CODE (other records)
// given there; a document numbered by the application is looked for among the type's newest
// numbers with run_query first.
WhereToLook new_record_where(const RecordType& type, const Json& fields);

// Runs `job` as a write on the server's COM worker; its value is the JSON result, its error the
// tool's error result.
ToolFuture answer_record_write(const McpServer& server, WriteJob job);

}  // namespace tallyra
