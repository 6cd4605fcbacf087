/*
 * Implements the three read-only record tools. Each coroutine handler resolves the record type on
 * the calling side, then hands a job to the COM worker thread through run_on_com_thread and
 * with_app. The job runs do_get_record or do_describe_record_type, which get a business object,
 * walk its datasets with read_sections or describe_sections, and close it, cancelling first when
 * reading failed. The *_tool functions bind each handler to its name, description, read-only
 * annotations and read permission.
 */
#include "records/read_tools.h"

#include <string>
#include <utility>
#include <vector>

#include "records/field_type_word.h"
#include "records/open_record.h"
#include "records/record_params.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

constexpr const char* kListDescription =
    "List every record type that can be read (and, when enabled, created): sales, purchase, "
    "customer/supplier documents, GL, stock and master data, with their codes.";
constexpr const char* kDescribeDescription =
    "Fields of a record type, per section (MainDataSet = header, cdsDocDetail = line items, "
    "cdsKnockOff = documents to knock off), with their types. Use before create_record.";
constexpr const char* kGetDescription =
    "Open one record with all its details: a document with its line items and knock-offs, or a "
    "customer/supplier/item with its addresses, UOMs etc. reference is the document number, or "
    "the code for master data.";

// A row counts only when KNOCKOFF is present and is JSON true. A missing field, null, or a
// non-boolean such as 1 leaves the row out.
bool knocked_off(const Json& row) {
  const auto it = row.find("KNOCKOFF");
  return it != row.end() && it->is_boolean() && it->get<bool>();
}

// Every section of the open record into `out`, after "record_type".
Status read_sections(platform::ComObject& object, Json& out) {
  Result<std::vector<std::string>> names = list_datasets(object);
  if (!names) return std::move(names).error();
  for (const std::string& name : *names) {
    Result<platform::ComRef> section = find_section(object, name);
    if (!section) return std::move(section).error();
    Result<std::vector<Json>> rows = dataset_rows(**section);
    if (!rows) return std::move(rows).error();
    // The header keeps only its first row, and becomes null when it has none. Any further header
    // rows are dropped.
    if (name == "MainDataSet") {
      out["main"] = rows->empty() ? Json(nullptr) : std::move(rows->front());
      continue;
    }
    // Sections with no rows are left out entirely. A cdsKnockOff whose rows are all filtered out
    // still appears as an empty list.
    if (rows->empty()) continue;
    Json list = Json::array();
    const bool knock_off = name == "cdsKnockOff";
    for (Json& row : *rows) {
      if (!knock_off || knocked_off(row)) list.push_back(std::move(row));
    }
    out[name] = std::move(list);
  }
  // Ensures "main" exists even when list_datasets named no MainDataSet.
  if (!out.contains("main")) out["main"] = nullptr;
  return Ok{};
}

Status describe_sections(platform::ComObject& object, Json& sections) {
  Result<std::vector<std::string>> names = list_datasets(object);
  if (!names) return std::move(names).error();
  for (const std::string& name : *names) {
    Result<platform::ComRef> section = find_section(object, name);
    if (!section) return std::move(section).error();
    Result<std::vector<FieldInfo>> fields = list_fields(**section);
    if (!fields) return std::move(fields).error();
    Json described = Json::object();
    for (const FieldInfo& field : *fields) {
      // Fields with an internal type or an internal name are skipped. A section whose fields are
      // all skipped still appears as an empty object.
      if (is_internal_type(field.data_type) || is_internal_name(field.name)) continue;
      described[field.name] = std::string(field_type_word(field.data_type));
    }
    sections[name] = std::move(described);
  }
  return Ok{};
}

ToolFuture list_record_types(const McpServer&) { co_return json_result(record_type_list()); }

ToolFuture describe_record_type(RecordTypeParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return error_result(std::move(type).error());
  // The job copies the catalogue pointer. RECORD_TYPES has static storage, so the pointer stays
  // valid on the COM thread.
  auto job = [type = *type](AppSlot& slot) {
    return with_app(
        slot, [type](platform::ComObject& app) { return do_describe_record_type(app, *type); });
  };
  // Suspends until the COM worker finishes. A failed Result becomes the tool's error result, not
  // an exception.
  Result<Json> reply = co_await run_on_com_thread(server.com_worker(), std::move(job));
  if (!reply) co_return error_result(std::move(reply).error());
  co_return json_result(std::move(reply).value());
}

ToolFuture get_record(GetRecordParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return error_result(std::move(type).error());
  // The reference is moved into the job so the job owns its copy. The inner lambda captures that
  // copy by reference.
  auto job = [type = *type, reference = std::move(params.reference)](AppSlot& slot) {
    return with_app(slot,
                    [&](platform::ComObject& app) { return do_get_record(app, *type, reference); });
  };
  Result<Json> reply = co_await run_on_com_thread(server.com_worker(), std::move(job));
  if (!reply) co_return error_result(std::move(reply).error());
  co_return json_result(std::move(reply).value());
}

}  // namespace

Json record_type_list() {
  Json list = Json::array();
  for (const RecordType& type : RECORD_TYPES) {
    // look_up_by gives "document number" for documents and "code" for items and masters.
    Json entry = object_with_capacity(4);
    entry["record_type"] = std::string(type.code);
    entry["label"] = std::string(type.label);
    entry["area"] = std::string(type.area);
    entry["look_up_by"] = std::string(look_up_by(type));
    list.push_back(std::move(entry));
  }
  return list;
}

Result<Json> do_get_record(platform::ComObject& app, const RecordType& type,
                           std::string_view reference) {
  // open_record leaves nothing open when it fails, so returning at once needs no cleanup.
  Result<platform::ComRef> object = open_record(app, type, reference);
  if (!object) return std::move(object).error();
  Json out = Json::object();
  out["record_type"] = std::string(type.code);
  if (Status read = read_sections(**object, out); !read) {
    // A failed read goes through cancel_and_close and a successful one through close_quietly.
    // Either way the object is closed before returning.
    cancel_and_close(**object);
    return std::move(read).error();
  }
  close_quietly(**object);
  return out;
}

Result<Json> do_describe_record_type(platform::ComObject& app, const RecordType& type) {
  // Describing opens no record: only the business object's sections and their field lists are
  // read.
  Result<platform::ComRef> object = find_business_object(app, type.code);
  if (!object) return std::move(object).error();
  Json sections = Json::object();
  if (Status described = describe_sections(**object, sections); !described) {
    cancel_and_close(**object);
    return std::move(described).error();
  }
  close_quietly(**object);
  Json out = object_with_capacity(3);
  out["record_type"] = std::string(type.code);
  out["label"] = std::string(type.label);
  out["sections"] = std::move(sections);
  return out;
}

DeclaredTool list_record_types_tool() {
  return declare_tool<NoParams>({.name = "list_record_types",
                                 .description = kListDescription,
                                 .annotations = read_only_annotations(),
                                 .permission = Permission::kRead},
                                list_record_types);
}

DeclaredTool describe_record_type_tool() {
  return declare_tool<RecordTypeParams>({.name = "describe_record_type",
                                         .description = kDescribeDescription,
                                         .annotations = read_only_annotations(),
                                         .permission = Permission::kRead},
                                        describe_record_type);
}

DeclaredTool get_record_tool() {
  return declare_tool<GetRecordParams>({.name = "get_record",
                                        .description = kGetDescription,
                                        .annotations = read_only_annotations(),
                                        .permission = Permission::kRead},
                                       get_record);
}

}  // namespace tallyra
