/*
 * Provides the cancel_document and delete_record tools. Each tool resolves the record type and
 * builds where to look for the stored record. It then hands a WriteJob, whose work lambda calls a
 * do_ function on the COM side, to answer_record_write. Both do_ functions open the record, wrap
 * it in a WriteObject and finish with commit_and_read. Cancelling sets CANCELLED on the main
 * dataset and saves. Deleting reads the summary first, because nothing is read after the Delete.
 */
#include <string>
#include <utility>

#include "records/build_record.h"
#include "records/open_record.h"
#include "records/write_tools.h"
#include "records/write_where.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/write_path.h"

namespace tallyra {
namespace {

// Text shown to the tool's caller as its description.
constexpr const char* kCancelDescription =
    "Cancel a document (or reinstate it with cancel=false). Cancelled documents stay on record "
    "with zero effect on the accounts; this is reversible, unlike deleting. Confirm with the user "
    "first.";

// Refuses types whose main dataset has no field named exactly CANCELLED. It puts the object and
// then the main dataset into Edit, sets the field's Value to `cancel`, and posts. The Save happens
// later, in do_cancel_document.
Status mark_cancelled(platform::ComObject& object, const RecordType& type, bool cancel) {
  Result<platform::ComRef> main = find_section(object, "MainDataSet");
  if (!main) return std::move(main).error();
  Result<std::vector<FieldInfo>> fields = list_fields(**main);
  if (!fields) return std::move(fields).error();
  bool has_cancelled = false;
  // Scans every field; any exact match sets the flag.
  for (const FieldInfo& field : *fields) has_cancelled = has_cancelled || field.name == "CANCELLED";
  if (!has_cancelled) {
    return ToolError::input(std::string(type.label) + " documents can't be cancelled");
  }
  if (Status edit = call_method(object, "Edit"); !edit) return edit;
  if (Status edit = call_method(**main, "Edit"); !edit) return edit;
  Result<platform::ComRef> field =
      get_object(**main, "FindField", {platform::Variant::bstr_utf8("CANCELLED")});
  if (!field) return std::move(field).error();
  if (Status put = put_property(**field, "Value", platform::Variant::boolean(cancel)); !put) {
    return put;
  }
  return call_method(**main, "Post");
}

// Only document kinds pass. cancel=true gives the kCancel verb, and false gives kReinstate.
ToolFuture cancel_document(CancelParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return error_result(std::move(type).error());
  if ((*type)->kind != RecordKind::kDocument) {
    co_return error_result(ToolError::input(std::string((*type)->label) +
                                            " records can't be cancelled; only documents can"));
  }
  // Built before the lambda below moves params.doc_no out, which would leave this call an empty
  // number.
  WhereToLook where = stored_record_where(**type, params.doc_no);
  const WriteVerb verb = params.cancel ? WriteVerb::kCancel : WriteVerb::kReinstate;
  WriteWork work = [type = *type, doc_no = std::move(params.doc_no), cancel = params.cancel](
                       platform::ComObject& app, WriteMark& mark) {
    return do_cancel_document(app, *type, doc_no, cancel, mark);
  };
  WriteJob job{verb, std::move(where), std::move(work)};
  co_return co_await answer_record_write(server, std::move(job));
}

ToolFuture delete_record(DeleteParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return error_result(std::move(type).error());
  // Built before the lambda moves params.reference out.
  WhereToLook where = stored_record_where(**type, params.reference);
  WriteWork work = [type = *type, reference = std::move(params.reference)](platform::ComObject& app,
                                                                           WriteMark& mark) {
    return do_delete_record(app, *type, reference, mark);
  };
  WriteJob job{WriteVerb::kDelete, std::move(where), std::move(work)};
  co_return co_await answer_record_write(server, std::move(job));
}

constexpr const char* kDeleteDescription =
    "Permanently delete a record. This cannot be undone; prefer cancel_document for documents. "
    "Only call after the user has explicitly confirmed deleting this exact record.";

}  // namespace

// Opens the record by its number, marks it, and saves. readable_header is the fallback answer when
// the summary cannot be read after a successful Save.
Result<Json> do_cancel_document(platform::ComObject& app, const RecordType& type,
                                std::string_view doc_no, bool cancel, WriteMark& mark) {
  Result<platform::ComRef> opened = open_record(app, type, doc_no);
  if (!opened) return std::move(opened).error();
  WriteObject object(std::move(*opened));
  if (Status marked = mark_cancelled(*object, type, cancel); !marked) {
    return std::move(marked).error();
  }
  return commit_and_read(object, Commit::kSave, mark, record_summary, readable_header);
}

Result<Json> do_delete_record(platform::ComObject& app, const RecordType& type,
                              std::string_view reference, WriteMark& mark) {
  Result<platform::ComRef> opened = open_record(app, type, reference);
  if (!opened) return std::move(opened).error();
  WriteObject object(std::move(*opened));
  // The summary is read before the Delete. If it fails, the record is not deleted.
  Result<Json> summary = record_summary(*object);
  if (!summary) return std::move(summary).error();
  // Nothing is read after the Delete: the answer is the summary read before it.
  auto answer = [&](platform::ComObject&) -> Json {
    // Three keys: deleted, record_type and record.
    Json out = object_with_capacity(3);
    out["deleted"] = true;
    out["record_type"] = std::string(type.code);
    out["record"] = std::move(*summary);
    return out;
  };
  // Both the read step and the fallback of commit_and_read give this same prepared answer.
  return commit_and_read(
      object, Commit::kDelete, mark,
      [&](platform::ComObject& o) -> Result<Json> { return answer(o); }, answer);
}

// Marked idempotent: repeating a cancel with the same flag leaves the same state.
DeclaredTool cancel_document_tool() {
  return declare_tool<CancelParams>({.name = "cancel_document",
                                     .description = kCancelDescription,
                                     .annotations = {.read_only_hint = false,
                                                     .destructive_hint = false,
                                                     .idempotent_hint = true,
                                                     .open_world_hint = false},
                                     .permission = Permission::kWrite},
                                    cancel_document);
}

// Needs kDelete, a permission separate from the kWrite that cancel_document asks for.
DeclaredTool delete_record_tool() {
  return declare_tool<DeleteParams>({.name = "delete_record",
                                     .description = kDeleteDescription,
                                     .annotations = {.read_only_hint = false,
                                                     .destructive_hint = true,
                                                     .idempotent_hint = false,
                                                     .open_world_hint = false},
                                     .permission = Permission::kDelete},
                                    delete_record);
}

}  // namespace tallyra
