/*
 * Holds four fixed lists of upper-case names and answers, by a linear search, whether a name is on
 * one of them. Each public predicate wraps one list through the shared contains template, so the
 * lists decide everything and the predicates add no logic of their own. Callers must pass names
 * already upper-cased, because the comparison is exact byte for byte and "abs" is not found. A
 * name may sit on more than one list: EXTRACT, for instance, is both a keyword function and a
 * construct with an inner FROM.
 */
#include "guard/builtins.h"

#include <algorithm>
#include <iterator>

namespace tallyra::guard {
namespace {

constexpr std::string_view kKeywordFunctions[] = {
    // aggregates and window functions
    "AVG", "COUNT", "LIST", "MAX", "MIN", "SUM", "CORR", "COVAR_POP", "COVAR_SAMP", "STDDEV_POP",
    "STDDEV_SAMP", "VAR_POP", "VAR_SAMP", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT",
    "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SXY", "REGR_SYY", "ROW_NUMBER", "RANK", "DENSE_RANK",
    "LAG", "LEAD", "FIRST_VALUE", "LAST_VALUE", "NTH_VALUE",
    // text
    "BIT_LENGTH", "CHAR_LENGTH", "CHARACTER_LENGTH", "OCTET_LENGTH", "LEFT", "RIGHT", "LOWER",
    "UPPER", "TRIM", "POSITION", "SUBSTRING", "OVERLAY",
    // dates and times
    "EXTRACT", "DATEADD", "DATEDIFF", "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME",
    "LOCALTIMESTAMP",
    // conversion and choice
    "CAST", "COALESCE", "DECODE", "IIF", "NULLIF", "CASE"};

// A match here does not settle the question by itself, since a database routine of the same name
// would be called instead. RDB$GET_CONTEXT is an exact entry, so RDB$SET_CONTEXT fails the search.
constexpr std::string_view kNamedFunctions[] = {
    // numbers
    "ABS", "ACOS", "ACOSH", "ASIN", "ASINH", "ATAN", "ATAN2", "ATANH", "CEIL", "CEILING", "COS",
    "COSH", "COT", "EXP", "FLOOR", "LN", "LOG", "LOG10", "MOD", "PI", "POWER", "RAND", "ROUND",
    "SIGN", "SIN", "SINH", "SQRT", "TAN", "TANH", "TRUNC", "MAXVALUE", "MINVALUE",
    // bits
    "BIN_AND", "BIN_NOT", "BIN_OR", "BIN_SHL", "BIN_SHR", "BIN_XOR",
    // text and identifiers
    "ASCII_CHAR", "ASCII_VAL", "CHAR_TO_UUID", "GEN_UUID", "HASH", "LPAD", "REPLACE", "REVERSE",
    "RPAD", "UUID_TO_CHAR",
    // context (reading only; RDB$SET_CONTEXT writes)
    "RDB$GET_CONTEXT"};

// Type names belong here because in CAST(x AS VARCHAR(10)) the parenthesis after VARCHAR holds a
// length, not arguments.
constexpr std::string_view kKeywordsBeforeParenthesis[] = {
    // clauses, predicates and operators
    "ALL", "AND", "ANY", "AS", "BETWEEN", "BOTH", "BY", "CONTAINING", "DISTINCT", "ELSE", "ESCAPE",
    "EXISTS", "FIRST", "FOR", "FROM", "HAVING", "IN", "INDEX", "JOIN", "LEADING", "LIKE", "NEXT",
    "NOT", "OFFSET", "ON", "OR", "OVER", "PLACING", "PLAN", "ROWS", "SELECT", "SINGULAR", "SKIP",
    "SOME", "SORT", "STARTING", "THEN", "TO", "TRAILING", "UNION", "USING", "WHEN", "WHERE", "WITH",
    // type names in CAST
    "CHAR", "CHARACTER", "VARCHAR", "VARYING", "NCHAR", "NATIONAL", "DECIMAL", "DEC", "NUMERIC",
    "FLOAT", "BLOB"};

// Every entry is also in kKeywordFunctions; this list only tells a FROM scanner that a FROM inside
// these parentheses belongs to the arguments.
constexpr std::string_view kInnerFrom[] = {"EXTRACT", "SUBSTRING", "TRIM", "OVERLAY", "DATEDIFF"};

// Taking the array by reference keeps its length N in the type, so std::begin and std::end need no
// separate count.
template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

}  // namespace

bool is_keyword_function(std::string_view upper_name) {
  return contains(kKeywordFunctions, upper_name);
}

bool is_named_function(std::string_view upper_name) {
  return contains(kNamedFunctions, upper_name);
}

bool is_keyword_before_parenthesis(std::string_view upper_name) {
  return contains(kKeywordsBeforeParenthesis, upper_name);
}

bool has_inner_from(std::string_view upper_name) { return contains(kInnerFrom, upper_name); }

}  // namespace tallyra::guard
