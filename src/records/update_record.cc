#include <string>
#include <utility>

#include "records/build_record.h"
#include "records/delete_rows.h"
#include "records/open_record.h"
#include "records/write_fields.h"
#include "records/write_tools.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/run_on_com_thread.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Change an existing record: update header fields and optionally replace all its line items. "
    "Show the user the before/after (use get_record) and get confirmation first.";

Status change(platform::ComObject& object, const UpdateRecordParams& params) {
  if (Status edit = call_method(object, "Edit"); !edit) return edit;
  if (params.replace_lines) {
    Result<platform::ComRef> detail = find_section(object, "cdsDocDetail");
    if (!detail) return std::move(detail).error();
    if (Status emptied = delete_all_rows(**detail); !emptied) return emptied;
    if (Status added = append_rows(object, "cdsDocDetail", *params.replace_lines); !added) {
      return added;
    }
  }
  if (!params.fields.empty()) {
    Result<platform::ComRef> main = find_section(object, "MainDataSet");
    if (!main) return std::move(main).error();
    Result<bool> editing = get_bool(**main, "IsStateEdit");
    if (!editing) return std::move(editing).error();
    if (!*editing) {
      if (Status edit = call_method(**main, "Edit"); !edit) return edit;
    }
    if (Status written = write_fields(**main, params.fields); !written) return written;
  }
  return Ok{};
}

ToolFuture update_record(UpdateRecordParams params, const McpServer& server) {
  Result<const RecordType*> type = find_record_type(params.record_type);
  if (!type) co_return text_error_result(type.error().text());
  if (params.fields.empty() && !params.replace_lines) {
    co_return text_error_result("Nothing to change: give fields and/or replace_lines");
  }
  auto job = [type = *type, params = std::move(params)](AppSlot& slot) {
    return with_app_writing(slot, [&](platform::ComObject& app, WriteMark& mark) {
      return do_update_record(app, *type, params, mark);
    });
  };
  Result<Json> reply = co_await run_write_on_com_thread(server.com_worker(), std::move(job));
  if (!reply) co_return tool_error_result(std::move(reply).error());
  co_return json_result(std::move(reply).value());
}

}  // namespace

Result<Json> do_update_record(platform::ComObject& app, const RecordType& type,
                              const UpdateRecordParams& params, WriteMark& mark) {
  Result<platform::ComRef> object = open_record(app, type, params.reference);
  if (!object) return std::move(object).error();
  if (Status changed = change(**object, params); !changed) {
    cancel_and_close(**object);
    return std::move(changed).error();
  }
  mark.sent = true;
  if (Status saved = call_method(**object, "Save"); !saved) {
    cancel_and_close(**object);
    return std::move(saved).error();
  }
  Result<Json> summary = record_summary(**object);
  Json out = summary ? std::move(*summary) : saved_without_summary(**object, summary.error());
  out["updated"] = true;
  close_quietly(**object);
  return out;
}

ToolRoute update_record_route() {
  return ToolRoute{
      Tool{"update_record", kDescription, input_schema_of<UpdateRecordParams>(),
           ToolAnnotations{false, true, true, false}},
      std::make_shared<const RouteFn>(params_route<UpdateRecordParams>(update_record))};
}

}  // namespace tallyra
