// The sending end of the COM job channel. The worker thread and its jobs arrive with the bridge;
// until then the server holds an empty handle.
#pragma once

namespace tallyra {

struct ComWorker {};

inline ComWorker spawn_com_worker() { return ComWorker{}; }

}  // namespace tallyra
