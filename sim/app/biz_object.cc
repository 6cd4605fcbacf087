/*
 * Exposes a business record to COM callers as a small tree of dispatch objects that all hold one
 * shared BizRecord. BizObjects.Find makes a new BizObject on each call. The BizObject turns New,
 * Open, Edit, Save, Cancel, Close and Delete into calls on the fill, load and save functions, and
 * moves the record's mode between closed, browse, insert and edit. Params hands out two Param
 * objects that read and write the record's code_param and key_param, which Open then selects by,
 * and DataSets hands out one dataset per section. The section layout is read from the database on
 * the first member call other than FindKeyByRef, before any section is touched.
 */
#include "sim/app/biz_object.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "sim/app/args.h"
#include "sim/app/biz_fill.h"
#include "sim/app/biz_load.h"
#include "sim/app/biz_record.h"
#include "sim/app/biz_save.h"
#include "sim/app/dispatch_object.h"
#include "sim/app/field_values.h"
#include "sim/app/names.h"
#include "sim/app/outcomes.h"
#include "sim/app/put_value.h"
#include "sim/app/section_dataset.h"

namespace tallyra::sim {

using platform::InvokeOutcome;
using platform::Variant;

namespace {

// Turns a key back into a Variant: an integer DOCKEY as a 4-byte integer, a text CODE as a string,
// and anything else, such as the null for no match, as empty.
Variant key_variant(const Value& key) {
  if (const auto* number = std::get_if<std::int64_t>(&key)) {
    return Variant::i4(static_cast<std::int32_t>(*number));
  }
  if (const auto* text = std::get_if<std::string>(&key)) return Variant::bstr_utf8(*text);
  return Variant::empty();
}

// One parameter of Params: Name and a settable Value.
enum ParamIndex : std::size_t { kParamName, kParamValue };
// The order must follow ParamIndex, because call tells Name from Value by index alone.
constexpr std::array<Member, 2> kParamMembers{{{"Name"}, {"Value", true}}};

class Param final : public DispatchObject {
 public:
  Param(std::shared_ptr<BizRecord> record, bool dockey)
      : DispatchObject(record->session->owner, "Param", kParamMembers),
        record_(std::move(record)),
        dockey_(dockey) {}

 private:
  // The dockey flag, fixed at construction, picks which of the record's two parameters this object
  // reads and writes.
  Value& slot() { return dockey_ ? record_->key_param : record_->code_param; }

  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 0)) return *bad;
    if (index == kParamName) return returns(Variant::bstr_utf8(dockey_ ? "DocKey" : "Code"));
    return returns(key_variant(slot()));
  }

  InvokeOutcome put(std::size_t, const Variant& value) override {
    // The incoming Variant is converted as if for a DocKey BIGINT column or a Code text column, so
    // a DocKey gets a number and a Code a string. A failed conversion raises its message and
    // leaves the parameter unchanged.
    const Column column =
        dockey_ ? Column{"DocKey", ColumnKind::kBigInt, 0} : Column{"Code", ColumnKind::kText, 0};
    Result<Value> converted = put_value(column, value);
    if (!converted) return raises(converted.error().text());
    slot() = std::move(*converted);
    return returns_nothing();
  }

  std::shared_ptr<BizRecord> record_;
  bool dockey_;
};

constexpr std::array<Member, 1> kParamsMembers{{{"Find"}}};

class Params final : public DispatchObject {
 public:
  // Both Param objects are made once here, so every Find("Code") returns the same object, and so
  // does every Find("DocKey").
  explicit Params(std::shared_ptr<BizRecord> record)
      : DispatchObject(record->session->owner, "Params", kParamsMembers),
        code_(std::make_shared<Param>(record, false)),
        key_(std::make_shared<Param>(record, true)) {}

 private:
  InvokeOutcome call(std::size_t, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 1)) return *bad;
    const auto name = text_arg(args[0]);
    if (!name.ok()) return fails(name.hr);
    if (same_name(name.value, "Code")) return returns(Variant::dispatch(code_));
    if (same_name(name.value, "DocKey")) return returns(Variant::dispatch(key_));
    // Any other name gives an empty Variant rather than an error.
    return returns(Variant::empty());
  }

  platform::ComRef code_;
  platform::ComRef key_;
};

enum DataSetsIndex : std::size_t { kCount, kItems, kFind };
constexpr std::array<Member, 3> kDataSetsMembers{{{"Count"}, {"Items"}, {"Find"}}};

class DataSets final : public DispatchObject {
 public:
  DataSets(std::shared_ptr<BizRecord> record, std::vector<platform::ComRef> datasets)
      : DispatchObject(record->session->owner, "DataSets", kDataSetsMembers),
        record_(std::move(record)),
        datasets_(std::move(datasets)) {}

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    if (index == kCount) {
      if (auto bad = check_arg_count(args, 0)) return *bad;
      return returns(Variant::i4(static_cast<std::int32_t>(datasets_.size())));
    }
    if (auto bad = check_arg_count(args, 1)) return *bad;
    if (index == kItems) {
      const auto item = int_arg(args[0]);
      if (!item.ok()) return fails(item.hr);
      // Items takes a zero-based index: with three sections, 0 to 2 are valid and 3 raises the
      // list-bounds message.
      if (item.value < 0 || static_cast<std::size_t>(item.value) >= datasets_.size()) {
        return raises("List index out of bounds (" + std::to_string(item.value) + ")");
      }
      return returns(Variant::dispatch(datasets_[static_cast<std::size_t>(item.value)]));
    }
    const auto name = text_arg(args[0]);
    if (!name.ok()) return fails(name.hr);
    // datasets_ was built in section order, so a section's index is also its dataset's index.
    for (std::size_t i = 0; i < record_->sections.size(); ++i) {
      if (same_name(record_->sections[i].name, name.value)) {
        return returns(Variant::dispatch(datasets_[i]));
      }
    }
    return returns(Variant::empty());
  }

  std::shared_ptr<BizRecord> record_;
  std::vector<platform::ComRef> datasets_;
};

enum Index : std::size_t {
  kNew,
  kOpen,
  kEdit,
  kSave,
  kCancel,
  kClose,
  kDelete,
  kFindKeyByRef,
  kParams,
  kDataSets,
};
constexpr std::array<Member, 10> kMembers{{{"New"},
                                           {"Open"},
                                           {"Edit"},
                                           {"Save"},
                                           {"Cancel"},
                                           {"Close"},
                                           {"Delete"},
                                           {"FindKeyByRef"},
                                           {"Params"},
                                           {"DataSets"}}};

class BizObject final : public DispatchObject {
 public:
  BizObject(const BizType& type, std::shared_ptr<Session> session)
      : DispatchObject(session->owner, "BizObject", kMembers),
        record_(std::make_shared<BizRecord>(type, std::move(session))) {}

 private:
  InvokeOutcome call(std::size_t index, const std::vector<Variant>& args) override {
    // FindKeyByRef is handled before the layout check and takes two arguments; every other member
    // takes none.
    if (index == kFindKeyByRef) {
      if (auto bad = check_arg_count(args, 2)) return *bad;
      const auto field = text_arg(args[0]);
      const auto text = text_arg(args[1]);
      if (!field.ok()) return fails(field.hr);
      if (!text.ok()) return fails(text.hr);
      Result<Value> key = find_key_by_ref(*record_, field.value, text.value);
      if (!key) return raises(key.error().text());
      return returns(key_variant(*key));
    }
    if (auto bad = check_arg_count(args, 0)) return *bad;
    // Reading the layout here means every case below, and main(), sees at least the main section.
    // A database that can't be reached raises its message instead.
    if (Status laid_out = ensure_layout(*record_); !laid_out) {
      return raises(laid_out.error().text());
    }
    BizRecord& record = *record_;
    switch (index) {
      case kNew:
        start_new(record);
        return returns_nothing();
      case kOpen: {
        // A missing record is not an error: found is false and the call still returns nothing.
        Result<bool> found = load_record(record);
        if (!found) return raises(found.error().text());
        return returns_nothing();
      }
      case kEdit:
        if (record.mode == RecordMode::kClosed) return raises("There is no record to edit.");
        // A new record stays in insert mode and only a browsed one switches to edit, while the
        // main section is marked editing in both cases.
        if (record.mode == RecordMode::kBrowse) record.mode = RecordMode::kEdit;
        record.main().editing = true;
        return returns_nothing();
      case kSave: {
        // Each section whose row is still being edited is posted first, so its pending values are
        // final before save_record checks and stores them.
        for (Section& s : record.sections) {
          if (s.editing) {
            s.editing = false;
            after_post(record, s);
          }
        }
        if (Status saved = save_record(record); !saved) return raises(saved.error().text());
        return returns_nothing();
      }
      case kCancel:
        return cancel();
      case kClose:
        clear_sections(record);
        record.mode = RecordMode::kClosed;
        return returns_nothing();
      case kDelete:
        if (Status deleted = delete_record(record); !deleted) {
          return raises(deleted.error().text());
        }
        return returns_nothing();
      case kParams:
        // Made on first request and kept, so later calls return the same Params object.
        if (!params_) params_ = std::make_shared<Params>(record_);
        return returns(Variant::dispatch(params_));
      default:
        // Every remaining index, kDataSets among them, returns the shared DataSets object.
        return returns(Variant::dispatch(data_sets()));
    }
  }

  // Unsaved changes go: a new record is dropped, an edited one loaded again as stored.
  InvokeOutcome cancel() {
    BizRecord& record = *record_;
    if (record.mode == RecordMode::kInsert) {
      clear_sections(record);
      record.mode = RecordMode::kClosed;
    } else if (record.mode == RecordMode::kEdit) {
      // The record is reloaded by the key its type uses: CODE for code-keyed types, DOCKEY for the
      // rest, read from the main section's current row.
      const bool by_code = !keyed_by_dockey(record.type);
      const Value key = record.main().get(by_code ? "CODE" : "DOCKEY");
      Result<bool> found = load_by_key(record, key);
      if (!found) return raises(found.error().text());
    }
    // Browse and closed records have nothing unsaved, so Cancel leaves them as they are.
    return returns_nothing();
  }

  platform::ComRef data_sets() {
    // Built once, on first use. By then ensure_layout has fixed the sections, so the dataset list
    // keeps matching them.
    if (!data_sets_) {
      std::vector<platform::ComRef> datasets;
      for (std::size_t i = 0; i < record_->sections.size(); ++i) {
        datasets.push_back(new_section_dataset(record_, i));
      }
      data_sets_ = std::make_shared<DataSets>(record_, std::move(datasets));
    }
    return data_sets_;
  }

  std::shared_ptr<BizRecord> record_;
  platform::ComRef params_;
  platform::ComRef data_sets_;
};

constexpr std::array<Member, 1> kBizObjectsMembers{{{"Find"}}};

class BizObjects final : public DispatchObject {
 public:
  explicit BizObjects(std::shared_ptr<Session> session)
      : DispatchObject(session->owner, "BizObjects", kBizObjectsMembers),
        session_(std::move(session)) {}

 private:
  // Each Find makes a new BizObject with its own record, so two objects of one type never share a
  // cursor or a mode. An unknown code gives an empty Variant.
  InvokeOutcome call(std::size_t, const std::vector<Variant>& args) override {
    if (auto bad = check_arg_count(args, 1)) return *bad;
    const auto code = text_arg(args[0]);
    if (!code.ok()) return fails(code.hr);
    const BizType* type = find_biz_type(code.value);
    if (type == nullptr) return returns(Variant::empty());
    return returns(Variant::dispatch(new_biz_object(*type, session_)));
  }

  std::shared_ptr<Session> session_;
};

}  // namespace

platform::ComRef new_biz_object(const BizType& type, std::shared_ptr<Session> session) {
  return std::make_shared<BizObject>(type, std::move(session));
}

platform::ComRef new_biz_objects(std::shared_ptr<Session> session) {
  return std::make_shared<BizObjects>(std::move(session));
}

}  // namespace tallyra::sim
