/*
 * Presents one section of a BizRecord as a dispatch dataset object, with one field object per
 * column. Both hold a shared_ptr to the record and the section's index, and they reach the section
 * through the record on every call. So they always see its current rows, position and editing flag
 * rather than a copy. Moving with First, Next or Append first posts an edited row; a refused post
 * raises and the position stays. A field put converts the value, checks it, writes it and then
 * calls after_put with the old value. Document sections recompute their totals after Delete.
 */
#include "sim/app/section_dataset.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "sim/app/args.h"
#include "sim/app/biz_checks.h"
#include "sim/app/biz_fill.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/field_list.h"
#include "sim/app/field_values.h"
#include "sim/app/outcomes.h"
#include "sim/app/put_value.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

constexpr char kNotEditing[] = "Dataset not in edit or insert mode";
// The DataType reported for a nested field, in place of the data_type_code of its column kind.
constexpr std::int32_t kNestedDataSet = 29;

// These indexes must follow the order of kFieldMembers, since call receives a position in that
// array.
enum FieldIndex : std::size_t { kFieldName, kDataType, kValue, kAsString };
constexpr std::array<Member, 4> kFieldMembers{
    {{"FieldName"}, {"DataType"}, {"Value", true}, {"AsString"}}};

class SectionField final : public DispatchObject {
 public:
  SectionField(std::shared_ptr<BizRecord> record, std::size_t section, std::size_t field)
      : DispatchObject(record->session->owner, "Field", kFieldMembers),
        record_(std::move(record)),
        section_(section),
        field_(field) {}

 private:
  Section& section() { return record_->sections[section_]; }

  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    // No field member takes an argument.
    if (auto bad = check_arg_count(args, 0)) return *bad;
    Section& s = section();
    const Column& column = s.fields[field_];
    switch (index) {
      case kFieldName:
        return returns(Variant::bstr_utf8(column.name));
      case kDataType:
        return returns(
            Variant::i4(s.is_nested(field_) ? kNestedDataSet : data_type_code(column.kind)));
      case kValue:
        // A nested field has no value of its own, and neither does any field at Eof.
        if (s.eof() || s.is_nested(field_)) return returns(Variant::null());
        return returns(field_variant(column.kind, s.rows[s.position][field_]));
      default: {
        // At Eof AsString gives empty text rather than null. A value that variant_to_text can't
        // convert also gives empty text.
        if (s.eof()) return returns(Variant::bstr(u""));
        auto text =
            platform::variant_to_text(field_variant(column.kind, s.rows[s.position][field_]));
        return returns(Variant::bstr(text.ok() ? text.value : std::u16string()));
      }
    }
  }

  InvokeOutcome put(std::size_t, const Variant& value) override {
    Section& s = section();
    // A put needs the record to be changing, the section to be editing and a current row; any one
    // missing raises the same error.
    if (!record_->changing() || !s.editing || s.eof()) return raises(kNotEditing);
    if (s.is_nested(field_)) return raises("Field " + s.fields[field_].name + " can't be modified");
    Result<Value> converted = put_value(s.fields[field_], value);
    if (!converted) return raises(converted.error().text());
    // kept_put may change the converted value before check_put sees it. The check runs before the
    // write, so a refused value leaves the row as it was.
    Value kept = kept_put(s, field_, std::move(*converted));
    if (Status fits = check_put(*record_, s, field_, kept); !fits) {
      return raises(fits.error().text());
    }
    // The old value is copied out before the write so that after_put can compare it with the new
    // one.
    Value before = s.rows[s.position][field_];
    s.rows[s.position][field_] = std::move(kept);
    after_put(*record_, s, field_, before);
    return returns_nothing();
  }

  std::shared_ptr<BizRecord> record_;
  std::size_t section_;
  std::size_t field_;
};

// These indexes must follow the order of kMembers.
enum Index : std::size_t {
  kName,
  kFields,
  kFindField,
  kRecordCount,
  kFirst,
  kNext,
  kEof,
  kAppend,
  kEdit,
  kIsStateEdit,
  kPost,
  kDelete,
  kCancel,
};
constexpr std::array<Member, 13> kMembers{{{"Name"},
                                           {"Fields"},
                                           {"FindField"},
                                           {"RecordCount"},
                                           {"First"},
                                           {"Next"},
                                           {"Eof"},
                                           {"Append"},
                                           {"Edit"},
                                           {"IsStateEdit"},
                                           {"Post"},
                                           {"Delete"},
                                           {"Cancel"}}};

class SectionDataset final : public DispatchObject {
 public:
  SectionDataset(std::shared_ptr<BizRecord> record, std::size_t section)
      : DispatchObject(record->session->owner, "Dataset", kMembers),
        record_(std::move(record)),
        section_(section) {
    // Field objects are made once per column. Fields and FindField hand out these same objects, so
    // the section's column set is taken as fixed for the dataset's lifetime.
    const auto count = record_->sections[section_].fields.size();
    for (std::size_t i = 0; i < count; ++i) {
      fields_.push_back(std::make_shared<SectionField>(record_, section_, i));
    }
    field_list_ = new_field_list(owner(), fields_);
  }

 private:
  Section& section() { return record_->sections[section_]; }

  // A row the application refuses stays being edited, as it was.
  Status post() {
    Section& s = section();
    if (!s.editing) return Ok{};
    // after_post runs before the check, so the check sees its adjustments. Its changes stay even
    // when the check refuses, and only a passed check clears editing.
    after_post(*record_, s);
    if (Status checked = check_posted_row(*record_, s); !checked) return checked;
    s.editing = false;
    return Ok{};
  }

  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    // FindField is the only member with an argument, so it is handled before the zero-argument
    // check.
    if (index == kFindField) {
      if (auto bad = check_arg_count(args, 1)) return *bad;
      const auto name = text_arg(args[0]);
      if (!name.ok()) return fails(name.hr);
      const int field = section().field(name.value);
      // An unknown field name returns Empty rather than raising.
      return returns(field < 0 ? Variant::empty()
                               : Variant::dispatch(fields_[static_cast<std::size_t>(field)]));
    }
    if (auto bad = check_arg_count(args, 0)) return *bad;
    Section& s = section();
    switch (index) {
      case kName:
        return returns(Variant::bstr_utf8(s.name));
      case kFields:
        return returns(Variant::dispatch(field_list_));
      case kRecordCount:
        return returns(Variant::i4(static_cast<std::int32_t>(s.rows.size())));
      case kFirst:
        // The edited row is posted before moving. If the post is refused, the call raises and the
        // position stays.
        if (Status done = post(); !done) return raises(done.error().text());
        s.position = 0;
        return returns_nothing();
      case kNext:
        if (Status done = post(); !done) return raises(done.error().text());
        // Next stops at rows.size(), which is Eof; Next at Eof does nothing more.
        if (s.position < s.rows.size()) ++s.position;
        return returns_nothing();
      case kEof:
        return returns(Variant::boolean(s.eof()));
      case kAppend:
        if (!record_->changing()) return raises(kNotEditing);
        if (Status done = post(); !done) return raises(done.error().text());
        // The new row has one default Value per field. It becomes current and is left in editing,
        // so field puts go into it.
        s.rows.emplace_back(s.fields.size());
        s.position = s.rows.size() - 1;
        s.editing = true;
        return returns_nothing();
      case kEdit:
        if (!record_->changing()) return raises(kNotEditing);
        if (s.eof()) return raises("Cannot perform this operation on an empty dataset");
        s.editing = true;
        return returns_nothing();
      case kIsStateEdit:
        return returns(Variant::boolean(s.editing));
      case kPost:
        if (Status done = post(); !done) return raises(done.error().text());
        return returns_nothing();
      case kDelete:
        if (!record_->changing()) return raises(kNotEditing);
        if (s.eof()) return raises("Cannot perform this operation on an empty dataset");
        // Delete removes the current row without posting it. If it was the last row, the position
        // moves back one: with three rows at position 2, two rows remain at position 1. Removing
        // the only row leaves position 0 on an empty section, which is Eof.
        s.rows.erase(s.rows.begin() + static_cast<std::ptrdiff_t>(s.position));
        s.editing = false;
        if (s.position > 0 && s.position >= s.rows.size()) s.position = s.rows.size() - 1;
        if (record_->type.family == BizFamily::kDocument) compute_totals(*record_);
        return returns_nothing();
      default:
        // Cancel is the only index left. It just clears editing; values already put are in the row
        // and stay.
        s.editing = false;
        return returns_nothing();
    }
  }

  std::shared_ptr<BizRecord> record_;
  std::size_t section_;
  std::vector<platform::ComRef> fields_;
  platform::ComRef field_list_;
};

}  // namespace

platform::ComRef new_section_dataset(std::shared_ptr<BizRecord> record, std::size_t section) {
  return std::make_shared<SectionDataset>(std::move(record), section);
}

}  // namespace tallyra::sim
