/*
 * Builds a report's parameters at their starting values from its definition, and reads them back
 * by name when the report's SQL is built. new_report_state chooses a Variant kind for each
 * parameter from its data_type code. ReportStateValues looks a parameter up by exact name and
 * converts it to text, a flag or a SQL date. A name that is not found reads as empty text, false,
 * or day 0.
 */
#include "sim/app/report_state.h"

#include "platform/text.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {

ReportState new_report_state(const ReportDef& def) {
  // Each ReportParamState holds a pointer into def.params and the state holds &def, so the
  // definition must outlive the state.
  ReportState state{&def, {}, nullptr};
  for (const ReportParamDef& param : def.params) {
    platform::Variant value;
    // Code 1 starts as empty text and 5 as false. Codes 6, 9, 10 and 11 start as a date from
    // param.start, and any other code as a double from param.start.
    switch (param.data_type) {
      case 1:
        value = platform::Variant::bstr_utf8("");
        break;
      case 5:
        value = platform::Variant::boolean(false);
        break;
      case 6:
      case 9:
      case 10:
      case 11:
        value = platform::Variant::date(param.start);
        break;
      default:
        value = platform::Variant::r8(param.start);
        break;
    }
    state.params.push_back(ReportParamState{&param, std::move(value)});
  }
  return state;
}

const platform::Variant* ReportStateValues::find(std::string_view name) const {
  for (const ReportParamState& param : state_.params) {
    // The first parameter with an equal name wins, and the comparison is case-sensitive.
    if (param.def->name == name) return &param.value;
  }
  return nullptr;
}

std::string ReportStateValues::text(std::string_view name) const {
  const platform::Variant* value = find(name);
  if (value == nullptr) return "";
  auto text = platform::variant_to_text(*value);
  // A value that variant_to_text can't convert reads as empty text, the same as a missing
  // parameter.
  return text.ok() ? platform::utf16_to_utf8(text.value) : "";
}

bool ReportStateValues::flag(std::string_view name) const {
  const platform::Variant* value = find(name);
  // True only for a boolean variant holding true; a missing or non-boolean parameter reads as
  // false.
  return value != nullptr && value->vt == platform::kVtBool && value->b;
}

std::string ReportStateValues::date(std::string_view name) const {
  const platform::Variant* value = find(name);
  // A missing parameter gives day 0, the DATE 1899-12-30.
  return sql_date(value == nullptr ? 0 : value->r);
}

}  // namespace tallyra::sim
