/*
 * Gives every writing tool one commit sequence. commit_and_read sets the write mark before Save or
 * Delete, settles the object on success, and falls back to a partial summary with a note when
 * reading the record back fails. run_write_job wraps a job's work in with_app_writing and turns a
 * lost connection after the mark into maybe_done_message. run_write hands that body to the COM
 * worker and awaits it.
 */
#include "tallyr/write_path.h"

#include <utility>

#include "tallyr/business_object.h"
#include "tallyr/login.h"
#include "tallyr/member_calls.h"
#include "tallyr/run_on_com_thread.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

struct VerbWords {
  const char* sent;
  const char* done;
};

// The return after the switch is reached only by a value outside the enumerators.
VerbWords words_of(WriteVerb verb) {
  switch (verb) {
    case WriteVerb::kSave:
      return {"saved", "stored"};
    case WriteVerb::kChange:
      return {"changed", "changed"};
    case WriteVerb::kCancel:
      return {"cancelled", "cancelled"};
    case WriteVerb::kReinstate:
      return {"reinstated", "reinstated"};
    case WriteVerb::kDelete:
      return {"deleted", "deleted"};
  }
  return {"saved", "stored"};
}

}  // namespace

// For kDelete the text reads "...was sent to be deleted, so it may have been deleted. Before
// trying again, ...", with where.how_to_look ending it.
std::string maybe_done_message(const WhereToLook& where, WriteVerb verb) {
  const VerbWords words = words_of(verb);
  return "The connection to Tallyra was lost after the " + where.record + " was sent to be " +
         words.sent + ", so it may have been " + words.done + ". Before trying again, " +
         where.how_to_look + ".";
}

std::string look_up_with_get_record(std::string_view type, std::string_view reference,
                                    bool by_number) {
  return std::string("look for it by its ") + (by_number ? "number" : "code") +
         " with get_record (record_type " + std::string(type) + ", reference " +
         std::string(reference) + ")";
}

bool no_number_given(std::string_view given) {
  // Only the exact, untrimmed "<<New>>" counts, while blanks alone count through the trim.
  return text::trim(given).empty() || given == "<<New>>";
}

std::string shown_reference(std::string_view reference) {
  const std::string_view trimmed = text::trim(reference);
  // " IV-7" has blanks around it and is dumped with its quotes, while "IV-7" is returned bare; an
  // all-blank reference trims to empty and gives "".
  const bool blanks_around = !trimmed.empty() && trimmed.size() != reference.size();
  if (!blanks_around && trimmed.find_first_of("\"\\") == std::string_view::npos) {
    return std::string(trimmed);
  }
  // Text that is not UTF-8 can't arrive in a JSON argument; were it there, it is replaced rather
  // than thrown on.
  return Json(std::string(reference)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

WriteObject::~WriteObject() {
  if (!object_) return;
  if (!settled_) (void)call_method(*object_, "Cancel");
  (void)call_method(*object_, "Close");
}

Status WriteObject::cancel() {
  // Settled before calling, so even when this Cancel fails the destructor only closes.
  settled_ = true;
  return call_method(*object_, "Cancel");
}

Result<WriteObject> find_write_object(platform::ComObject& app, std::string_view code) {
  Result<platform::ComRef> found = find_business_object(app, code);
  if (!found) return std::move(found).error();
  return WriteObject(std::move(*found));
}

Json with_summary_note(Json answer, const ToolError& reason, std::string_view how_to_look) {
  answer["summary_unavailable"] = "The record was saved, but reading it back failed (" +
                                  reason.text() +
                                  "). Do not write it again: " + std::string(how_to_look) + ".";
  return answer;
}

Result<Json> commit_and_read(WriteObject& object, Commit step, WriteMark& mark,
                             const ReadBack& read_back, const ReadWhatCan& read_what_can,
                             std::string_view how_to_look) {
  // Set before the call: once Save or Delete has been asked for, a lost connection must not lead
  // with_app_writing to run the work again.
  mark.sent = true;
  if (Status done = call_method(*object, step == Commit::kSave ? "Save" : "Delete"); !done) {
    return std::move(done).error();
  }
  // After a successful Save or Delete the destructor must only Close, not Cancel.
  object.settle();
  Result<Json> read = read_back(*object);
  if (read) return read;
  // Keeping the code lets with_app_writing drop the application object while the answer still
  // succeeds.
  if (is_lost_connection(read.error())) mark.lost_after = read.error().hresult();
  return with_summary_note(read_what_can(*object), read.error(), how_to_look);
}

Result<Json> run_write_job(AppSlot& slot, const WriteJob& job) {
  return with_app_writing(slot, [&](platform::ComObject& app, WriteMark& mark) -> Result<Json> {
    Result<Json> done = job.work(app, mark);
    // Successes, failures before the mark, and refusals that are not lost connections are answered
    // unchanged.
    if (done || !mark.sent || !is_lost_connection(done.error())) return done;
    // Keeping the code keeps it a lost connection: the slot is emptied, nothing runs again.
    return ToolError::com(maybe_done_message(job.where, job.verb), done.error().hresult());
  });
}

asio::awaitable<Result<Json>> run_write(const ComWorker& worker, WriteJob job) {
  // The job is moved into the body, so the body owns the work it runs.
  auto body = [job = std::move(job)](AppSlot& slot) { return run_write_job(slot, job); };
  co_return co_await run_write_on_com_thread(worker, std::move(body), asio::use_awaitable);
}

}  // namespace tallyra
