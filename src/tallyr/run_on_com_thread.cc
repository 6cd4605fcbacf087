#include "tallyr/run_on_com_thread.h"

namespace tallyra {

ToolError worker_stopped_error() {
  return ToolError::message("Internal error: Tallyra worker stopped.");
}

}  // namespace tallyra
