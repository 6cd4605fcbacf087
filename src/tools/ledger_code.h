// How a caller's code (an account, customer, supplier or account-type code) is compared with the
// stored codes, which are upper case: trimmed of white space, then upper-cased.
#pragma once

#include <string>
#include <string_view>

namespace tallyra {

// `code` trimmed of white space at both ends and upper-cased (full Unicode mapping).
std::string compared_code(std::string_view code);

}  // namespace tallyra
