// Process-wide set-up of the embedded Firebird client, done once before the first attachment.
#pragma once

namespace Firebird {
class IMaster;
}

namespace tallyra::sim {

// Prepares the environment (see firebird_env.cc) on the first call, then returns the client's
// master interface. Safe from any thread.
Firebird::IMaster* firebird_master();

}  // namespace tallyra::sim
