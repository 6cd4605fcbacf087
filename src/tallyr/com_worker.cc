#include "tallyr/com_worker.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/com.h"
#include "platform/thread.h"
#include "platform/thread_name.h"

namespace tallyra {

// Shared by every copy of one ComWorker; the last copy to go closes the sending side.
struct ComWorker::Senders {
  explicit Senders(std::shared_ptr<JobChannel> c) : channel(std::move(c)) {}
  Senders(const Senders&) = delete;
  Senders& operator=(const Senders&) = delete;
  ~Senders() { channel->close_senders(); }
  std::shared_ptr<JobChannel> channel;
};

ComWorker::ComWorker(std::shared_ptr<JobChannel> channel)
    : senders_(channel ? std::make_shared<Senders>(std::move(channel)) : nullptr) {}

bool ComWorker::send(ComJob job) const {
  if (!senders_) return false;  // `job` is destroyed on return
  return !senders_->channel->send(std::move(job)).has_value();
}

void ComWorker::close_for_exit() const {
  if (senders_) senders_->channel->close_for_exit();
}

void com_thread_main(std::shared_ptr<JobChannel> channel) {
  platform::com_initialize_sta();
  AppSlot slot;
  while (std::optional<ComJob> job = channel->receive()) {
    try {
      const RunningJob running(job->control());
      std::move(*job).run(slot);
    } catch (...) {
      // The job's reply sender went with it, so its task is answered; the worker goes on.
    }
  }
  channel->close_receiver();
  slot.app.reset();
}

ComWorker spawn_com_worker() {
  auto channel = std::make_shared<JobChannel>();
  const auto failure = platform::start_detached_thread(kComThreadStackBytes, [channel] {
    platform::set_current_thread_name("tallyr-com");
    com_thread_main(channel);
  });
  if (failure) {
    std::fprintf(stderr, "spawn COM thread: %s\n", failure->c_str());
    std::fflush(stderr);
    std::exit(1);
  }
  return ComWorker(std::move(channel));
}

}  // namespace tallyra
