// The SELECT statements of the searches. The caller's text enters only through like_pattern.
#pragma once

#include <string>
#include <string_view>

#include "tools/search_params.h"

namespace tallyra {

// The customer or supplier search over `table` (AR_CUSTOMER or AP_SUPPLIER), ordered by CODE.
std::string party_search_sql(std::string_view table, const SearchParams& params);

// The stock-item search over ST_ITEM, ordered by CODE.
std::string item_search_sql(const SearchParams& params);

}  // namespace tallyra
