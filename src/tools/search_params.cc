/*
 * Reads the search arguments; a null arguments value yields all the defaults.
 */
#include "tools/search_params.h"

namespace tallyra {

Result<SearchParams> parse_search_params(const Json& arguments) {
  if (arguments.is_null()) return SearchParams{};
  return params::read<SearchParams>(arguments);
}

}  // namespace tallyra
