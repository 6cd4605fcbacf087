#include "records/write_where.h"

#include <optional>
#include <utility>

#include "records/write_fields.h"
#include "server/tool_result.h"

namespace tallyra {
namespace {

bool lower(char c) { return c >= 'a' && c <= 'z'; }

// The text of the field given as `name` (in any ASCII case), as given, when it is more than white
// space.
std::optional<std::string> given_text(const Json& fields, std::string_view name) {
  if (!fields.is_object()) return std::nullopt;
  for (const auto& [key, value] : fields.items()) {
    if (!same_ascii_name(key, name) || !value.is_string()) continue;
    const std::string& given = value.get_ref<const std::string&>();
    if (no_number_given(given)) return std::nullopt;
    return given;
  }
  return std::nullopt;
}

}  // namespace

std::string record_words(const RecordType& type) {
  std::string words(type.label);
  if (words.size() > 1 && words[0] >= 'A' && words[0] <= 'Z' && lower(words[1])) {
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  }
  return words;
}

WhereToLook stored_record_where(const RecordType& type, std::string_view reference) {
  // open_record tries a reference with white space around it as given before its trimmed form,
  // which may name another record: such a reference is shown as given (`shown_reference`).
  const std::string shown = shown_reference(reference);
  return {record_words(type) + " " + shown,
          look_up_with_get_record(type.code, shown, type.kind == RecordKind::kDocument)};
}

WhereToLook new_record_where(const RecordType& type, const Json& fields) {
  const bool document = type.kind == RecordKind::kDocument;
  if (auto reference = given_text(fields, document ? "DOCNO" : "CODE")) {
    return stored_record_where(type, *reference);
  }
  const std::string code(type.code);
  if (!document) {
    return {record_words(type),
            "look for it by its code with get_record (record_type " + code + ")"};
  }
  std::optional<std::string> party = given_text(fields, "CODE");
  if (party) party = shown_reference(*party);
  return {record_words(type) + (party ? " for " + *party : std::string()),
          "find its number with run_query (SELECT FIRST 5 DOCNO, DOCDATE FROM " + code +
              " ORDER BY DOCKEY DESC), then look for it by its number with get_record "
              "(record_type " +
              code + ")"};
}

ToolFuture answer_record_write(const McpServer& server, WriteJob job) {
  Result<Json> reply = co_await run_write(server.com_worker(), std::move(job));
  if (!reply) co_return error_result(std::move(reply).error());
  co_return json_result(std::move(reply).value());
}

}  // namespace tallyra
