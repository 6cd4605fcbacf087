// The one write path of the tools that change the company: the hand-off as a write job, the
// connection guard, the business object that ends itself, the mark set as Save or Delete is
// called, and the one answer after them.
//
// After Save or Delete there are three answers, the same for every writing tool:
//   - Save or Delete reports a lost connection: the change may have been made; never run again,
//     answered with `maybe_done_message` (a Com error keeping the code);
//   - Save or Delete succeeds and a later read fails: success, with what could be read and a
//     "summary_unavailable" note (a lost connection there still lets the application object go);
//   - the application refuses Save or Delete: its own error; nothing was stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "tallyr/com_worker.h"
#include "tallyr/write_guard.h"

namespace tallyra {

// What a write does to its record, as the answer after a lost connection says it.
enum class WriteVerb { kSave, kChange, kCancel, kReinstate, kDelete };

// How the answer names a record whose write may have gone through, and how to look for it.
struct WhereToLook {
  std::string record;       // "sales invoice IV-00012"
  std::string how_to_look;  // "look for it by its number with get_record (...)"
};

// "The connection to Tallyra was lost after the {record} was sent to be {saved | changed |
// cancelled | reinstated | deleted}, so it may have been {stored | changed | cancelled |
// reinstated | deleted}. Before trying again, {how_to_look}."
std::string maybe_done_message(const WhereToLook& where, WriteVerb verb);

// "look for it by its {number | code} with get_record (record_type {type}, reference {reference})"
std::string look_up_with_get_record(std::string_view type, std::string_view reference,
                                    bool by_number);

// True when the caller gave no number or code for a new record (nothing but white space), or
// "<<New>>", the application's own "number it for me". Anything else, " <<New>> " included, is
// stored as given.
bool no_number_given(std::string_view given);

// A number or code as an answer shows it, told apart from every other: trimmed, or as given and
// written as a JSON string (in quotes, its quote marks, backslashes and control characters
// escaped) when it has white space around it, since the record it names may not be the one its
// trimmed form names, or holds a quote mark or backslash, so that "\" IV-7\"" never reads as
// " IV-7".
std::string shown_reference(std::string_view reference);

// A business object had for one write. It ends itself on every path: Cancel then Close (their
// failures ignored), or Close alone once `settled`.
class WriteObject {
 public:
  explicit WriteObject(platform::ComRef object) : object_(std::move(object)) {}
  WriteObject(WriteObject&& other) noexcept = default;
  WriteObject& operator=(WriteObject&&) = delete;
  WriteObject(const WriteObject&) = delete;
  WriteObject& operator=(const WriteObject&) = delete;
  ~WriteObject();

  platform::ComObject& operator*() const { return *object_; }

  // Nothing is left to cancel: Save or Delete went through, or the object was only read.
  void settle() { settled_ = true; }
  // Cancels the unsaved changes now, answering Cancel's own failure; afterwards only Close.
  Status cancel();

 private:
  platform::ComRef object_;
  bool settled_ = false;
};

// BizObjects.Find(code) as a WriteObject (errors as find_business_object's).
Result<WriteObject> find_write_object(platform::ComObject& app, std::string_view code);

enum class Commit { kSave, kDelete };

// Reads the record after a successful Save or Delete; its failure is the note's reason.
using ReadBack = std::function<Result<Json>(platform::ComObject& business_object)>;
// What can still be read once ReadBack failed: each part that fails is left out.
using ReadWhatCan = std::function<Json(platform::ComObject& business_object)>;

// How the "summary_unavailable" note sends the caller to the record when the caller knows it by
// its own key fields.
inline constexpr std::string_view kLookItUpWithGetRecord = "look it up with get_record";

// The one answer after Save or Delete. Sets the mark, calls the member; its failure is the answer
// (the job turns a lost connection into `maybe_done_message`). On success the object is settled
// and `read_back` is the answer; when it fails, `read_what_can` with "summary_unavailable": "The
// record was saved, but reading it back failed ({reason}). Do not write it again: {how_to_look}."
// A lost connection in that read is kept in the mark.
Result<Json> commit_and_read(WriteObject& object, Commit step, WriteMark& mark,
                             const ReadBack& read_back, const ReadWhatCan& read_what_can,
                             std::string_view how_to_look = kLookItUpWithGetRecord);

// `answer` with the "summary_unavailable" note of `reason` added last.
Json with_summary_note(Json answer, const ToolError& reason,
                       std::string_view how_to_look = kLookItUpWithGetRecord);

// The COM work of one write: everything from the logged-in application to the answer.
using WriteWork = std::function<Result<Json>(platform::ComObject& app, WriteMark& mark)>;

struct WriteJob {
  WriteVerb verb = WriteVerb::kSave;
  WhereToLook where;
  WriteWork work;
};

// The job body: `with_app_writing` around the work; a lost connection after the mark is answered
// with `maybe_done_message` (a Com error keeping its code, so the slot is let go).
Result<Json> run_write_job(AppSlot& slot, const WriteJob& job);

// Hands `job` to the COM worker as a write (it runs to its end once started) and awaits it.
asio::awaitable<Result<Json>> run_write(const ComWorker& worker, WriteJob job);

}  // namespace tallyra
