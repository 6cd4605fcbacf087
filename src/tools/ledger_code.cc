#include "tools/ledger_code.h"

#include "text/unicode.h"

namespace tallyra {

// Trims before upper-casing, so " c001 " compares as "C001".
std::string compared_code(std::string_view code) { return text::to_upper(text::trim(code)); }

}  // namespace tallyra
