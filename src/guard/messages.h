// The refusal messages of the SQL guard, word for word.
#pragma once

#include <string>
#include <string_view>

namespace tallyra::guard {

inline constexpr std::string_view kSingleStatementMessage = "Only a single statement is allowed.";
inline constexpr std::string_view kSelectOnlyMessage =
    "Only SELECT (or WITH ... SELECT) queries are allowed.";
inline constexpr std::string_view kSideEffectMessage =
    "Sequences and stored procedures can change data, so they are not allowed in read-only "
    "queries.";
inline constexpr std::string_view kProfileMessage =
    "Use the company_info tool instead of querying SY_PROFILE directly.";
inline constexpr std::string_view kUnterminatedMessage =
    "The SQL has an unterminated string, quoted name or comment.";
inline constexpr std::string_view kQuoteDelimiterMessage =
    "The SQL has a q'...' string whose delimiter is not allowed.";
inline constexpr std::string_view kTooLongMessage =
    "The SQL is too long: at most 1048576 bytes (1 MiB) are allowed.";
inline constexpr std::string_view kTooComplexMessage =
    "The SQL is too complex: its expressions, brackets or subqueries nest more than 500 levels "
    "deep (a chain of operators such as 1+1+1 counts one level per operator). Simplify the query "
    "or split it into several.";

// "Keyword {} is not allowed in read-only queries."
std::string keyword_message(std::string_view keyword);
// "System table {} is not available."
std::string system_table_message(std::string_view table);
// "Table {} holds credentials and cannot be queried."
std::string credential_table_message(std::string_view table);
// "Character {} is not allowed outside string literals, quoted names and comments.", the
// character written as U+XXXX, or as "byte 0xXX" when the bytes are not UTF-8.
std::string character_message(std::string_view character_name);

}  // namespace tallyra::guard
