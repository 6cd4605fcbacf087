/*
 * Implements the update_record tool, which changes a stored record's header fields and can replace
 * every one of its cdsDocDetail lines. update_record checks the caller's input first, in the
 * coroutine and before any COM work: the record type, that something is to change, that no
 * application-assigned key is set, that no field is named twice, and that the lines' amounts are
 * within bounds. It then hands do_update_record to the server's COM worker as a write job. On that
 * worker, do_update_record opens the record, lets change edit it, and saves it through
 * commit_and_read.
 */
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "records/build_record.h"
#include "records/delete_rows.h"
#include "records/open_record.h"
#include "records/write_fields.h"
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

constexpr const char* kDescription =
    "Change an existing record: update header fields and optionally replace all its line items. "
    "Show the user the before/after (use get_record) and get confirmation first.";

// The keys the application assigns to a record and its rows: never the caller's to change.
constexpr std::array<std::string_view, 3> kAssignedKeys = {"DOCKEY", "DTLKEY", "KOKEY"};

// The key as the application spells it, when `name` names one in any ASCII case.
std::optional<std::string_view> assigned_key(std::string_view name) {
  // The comparison ignores ASCII case, so "dockey" yields "DOCKEY", and the refusal spells the key
  // as the application does.
  for (const std::string_view key : kAssignedKeys) {
    if (same_ascii_name(key, name)) return key;
  }
  return std::nullopt;
}

// The steps run in a fixed order: Edit on the business object, then the line replacement, then the
// header fields. The first failure is returned, and nothing is saved here.
Status change(platform::ComObject& object, const UpdateRecordParams& params) {
  if (Status edit = call_method(object, "Edit"); !edit) return edit;
  // A replace_lines that is given but empty still deletes every existing line and appends none;
  // only an absent one leaves the lines alone.
  if (params.replace_lines) {
    Result<platform::ComRef> detail = find_section(object, "cdsDocDetail");
    if (!detail) return std::move(detail).error();
    // The existing rows are emptied before the new ones are appended, so the section ends up
    // holding only the caller's lines.
    if (Status emptied = delete_all_rows(**detail); !emptied) return emptied;
    if (Status added = append_rows(object, "cdsDocDetail", *params.replace_lines); !added) {
      return added;
    }
  }
  if (!params.fields.empty()) {
    Result<platform::ComRef> main = find_section(object, "MainDataSet");
    if (!main) return std::move(main).error();
    // MainDataSet is asked to Edit only when IsStateEdit reports false, so a dataset that is
    // already editing is not asked again.
    Result<bool> editing = get_bool(**main, "IsStateEdit");
    if (!editing) return std::move(editing).error();
    if (!*editing) {
      if (Status edit = call_method(**main, "Edit"); !edit) return edit;
    }
    // If a field is refused, the fields written before it stay put, but the record is never saved
    // because commit_and_read is not reached.
    if (Status written = write_fields(**main, params.fields); !written) return written;
  }
  return Ok{};
}

ToolFuture update_record(UpdateRecordParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return error_result(std::move(type).error());
  // fields defaults to an empty object, so a call such as {"record_type": "SL_QT", "reference":
  // "QT-1"} is refused here.
  if (params.fields.empty() && !params.replace_lines) {
    co_return error_result(ToolError::input("Nothing to change: give fields and/or replace_lines"));
  }
  // Only an object's keys are checked here; field_given_twice also returns nothing for a
  // non-object.
  if (params.fields.is_object()) {
    for (const auto& [key, value] : params.fields.items()) {
      if (const std::optional<std::string_view> assigned = assigned_key(key)) {
        co_return error_result(ToolError::input("Field " + std::string(*assigned) +
                                                " can't be set through this tool"));
      }
    }
  }
  // Keys that differ only in ASCII case, such as "Code" and "CODE", are refused before anything
  // reaches the application.
  if (auto refused = field_given_twice(params.fields)) {
    co_return error_result(ToolError::input(*refused));
  }
  if (params.replace_lines) {
    if (auto refused = field_given_twice_in_rows("cdsDocDetail", *params.replace_lines)) {
      co_return error_result(ToolError::input(*refused));
    }
    // QTY x UNITPRICE is checked for each line, and the totals over all lines are checked as well.
    if (auto refused = lines_out_of_bounds("cdsDocDetail", *params.replace_lines)) {
      co_return error_result(ToolError::input(*refused));
    }
  }
  // `where` must be built before the lambda below moves `params`, because it reads
  // params.reference.
  WhereToLook where = stored_record_where(**type, params.reference);
  // The lambda captures the pointer into RECORD_TYPES and takes the params by move; it runs later
  // on the COM worker.
  WriteWork work = [type = *type, params = std::move(params)](platform::ComObject& app,
                                                              WriteMark& mark) {
    return do_update_record(app, *type, params, mark);
  };
  WriteJob job{WriteVerb::kChange, std::move(where), std::move(work)};
  co_return co_await answer_record_write(server, std::move(job));
}

}  // namespace

// A failure from open_record or change is returned before commit_and_read, so the record is saved
// only when every edit succeeded.
Result<Json> do_update_record(platform::ComObject& app, const RecordType& type,
                              const UpdateRecordParams& params, WriteMark& mark) {
  Result<platform::ComRef> opened = open_record(app, type, params.reference);
  if (!opened) return std::move(opened).error();
  WriteObject object(std::move(*opened));
  if (Status changed = change(*object, params); !changed) return std::move(changed).error();
  Result<Json> out = commit_and_read(object, Commit::kSave, mark, record_summary, readable_header);
  // Only a successful reply gets "updated": true; an error is passed through unchanged.
  if (out) (*out)["updated"] = true;
  return out;
}

// destructive_hint is true because replace_lines removes every existing line of the record.
DeclaredTool update_record_tool() {
  return declare_tool<UpdateRecordParams>({.name = "update_record",
                                           .description = kDescription,
                                           .annotations = {.read_only_hint = false,
                                                           .destructive_hint = true,
                                                           .idempotent_hint = true,
                                                           .open_world_hint = false},
                                           .permission = Permission::kWrite},
                                          update_record);
}

}  // namespace tallyra
