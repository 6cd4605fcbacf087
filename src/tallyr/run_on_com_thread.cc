/*
 * Builds the error given when a COM hand-off loses its worker.
 */
#include "tallyr/run_on_com_thread.h"

namespace tallyra {

ToolError worker_stopped_error() {
  return ToolError::internal("Internal error: Tallyra worker stopped.");
}

}  // namespace tallyra
