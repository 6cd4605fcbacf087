// The guard's goal, as a table: no statement that passes can change data, advance a sequence, or
// read a credential table, a SEC$ or MON$ table, or SY_PROFILE — plain, quoted, in a CTE or in a
// subquery — and the ordinary read-only statements still pass.
#include "guard/sql_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyra::guard {
namespace {

// Each message is compared whole with the guard's own text, so a change of wording on either side
// makes every case that uses it fail.
const char kSingle[] = "Only a single statement is allowed.";
const char kSelect[] = "Only SELECT (or WITH ... SELECT) queries are allowed.";
const char kSide[] =
    "Sequences and stored procedures can change data, so they are not allowed in read-only "
    "queries.";
const char kProfile[] = "Use the company_info tool instead of querying SY_PROFILE directly.";
const char kUnterminated[] = "The SQL has an unterminated string, quoted name or comment.";
// The byte count in this text matches kMaxSqlBytes, which LengthAndComplexityBounds pins to
// 1048576.
const char kTooLong[] = "The SQL is too long: at most 1048576 bytes (1 MiB) are allowed.";
// The 500 levels named here are kMaxExpressionDepth, pinned below, which LengthAndComplexityBounds
// tests on both sides of the limit.
const char kTooComplex[] =
    "The SQL is too complex: its expressions, brackets or subqueries nest more than 500 levels "
    "deep (a chain of operators such as 1+1+1 counts one level per operator). Simplify the query "
    "or split it into several.";

// Builds the refusal for a forbidden word. The word is given in capitals because the guard reports
// it that way whatever case the SQL uses.
std::string keyword(const char* word) {
  return std::string("Keyword ") + word + " is not allowed in read-only queries.";
}
std::string system_table(const char* table) {
  return std::string("System table ") + table + " is not available.";
}
std::string credentials(const char* table) {
  return std::string("Table ") + table + " holds credentials and cannot be queried.";
}
// Builds the refusal for a character that is not a blank. The name is the code point as the guard
// prints it, for example "U+00A0".
std::string character(const char* name) {
  return std::string("Character ") + name +
         " is not allowed outside string literals, quoted names and comments.";
}

struct Refused {
  std::string sql, message;
};

// Goes through check_read_only_sql, the Status entry. A statement that passes shows as "(passed)"
// in the failure output, so error() is never called on an ok Status.
void expect_refused(const std::vector<Refused>& cases) {
  for (const auto& c : cases) {
    const Status checked = check_read_only_sql(c.sql);
    EXPECT_EQ(checked.ok() ? std::string("(passed)") : checked.error().text(), c.message) << c.sql;
  }
}

struct Passed {
  std::string sql, statement;
};

void expect_passed(const std::vector<Passed>& cases) {
  for (const auto& c : cases) {
    const GuardVerdict v = guard_read_only_sql(c.sql);
    EXPECT_EQ(v.refusal.value_or("(passed)"), "(passed)") << c.sql;
    EXPECT_EQ(v.checked.statement, c.statement) << c.sql;
  }
}

// Pins both the members and their order. When a statement names two credential tables, the one
// reported is the one first in this list, not the one first in the text: "SY_TOKEN, SY_USER"
// reports SY_USER.
TEST(SqlGuardTest, CredentialTablesInOrder) {
  const std::vector<std::string_view> expected = {"SY_USER",     "SY_PASSKEY",   "SY_TOKEN",
                                                  "SY_SESSION",  "REGUSER",      "REGDATA",
                                                  "USERS_RIGHT", "SY_USER_RIGHT"};
  // Copies the range into a vector of string_view so that gtest can compare it with expected and
  // print both on failure.
  EXPECT_EQ(std::vector<std::string_view>(CREDENTIAL_TABLES.begin(), CREDENTIAL_TABLES.end()),
            expected);
}

// Input with no statement at all is refused with the SELECT message, however its semicolons lie.
TEST(SqlGuardTest, EmptyInput) {
  // A lone semicolon, or several, gets the SELECT refusal rather than the single-statement
  // refusal: with no statement at all, only the SELECT check has anything to say.
  expect_refused({
      {"", kSelect},
      {" \t\r\n", kSelect},
      {";", kSelect},
      {";;", kSelect},
      {"; ;", kSelect},
      {"/* only */ -- a comment\n ; /* x */ ;", kSelect},
      {"\xC2\xA0\xE3\x80\x80", kSelect},  // Unicode white space alone
  });
}

TEST(SqlGuardTest, SemicolonsAndComments) {
  // Semicolons right after one another are trailing noise: ";;; " passes. Comments after the last
  // semicolon are dropped, and so is the Unicode white space at either edge, while UnicodeTricks
  // refuses the same character between words.
  expect_passed({
      {"SELECT 1 FROM RDB$DATABASE;", "SELECT 1 FROM RDB$DATABASE"},
      {"  SELECT 1 FROM RDB$DATABASE ;;; \n", "SELECT 1 FROM RDB$DATABASE"},
      {"SELECT 1 FROM RDB$DATABASE; -- done", "SELECT 1 FROM RDB$DATABASE"},
      {"SELECT 1 FROM RDB$DATABASE /* a */ ; /* b */", "SELECT 1 FROM RDB$DATABASE"},
      {"SELECT ';' FROM RDB$DATABASE", "SELECT ';' FROM RDB$DATABASE"},
      {"SELECT 1 /* ; */ FROM RDB$DATABASE", "SELECT 1   FROM RDB$DATABASE"},
      {"SELECT A -- first\nFROM T", "SELECT A  \nFROM T"},
      {"/* lead */ SELECT 1 FROM RDB$DATABASE", "SELECT 1 FROM RDB$DATABASE"},
      {"\xC2\xA0SELECT 1 FROM RDB$DATABASE\xE3\x80\x80;\xC2\xA0", "SELECT 1 FROM RDB$DATABASE"},
      // Comment markers inside literals are data and run as written.
      {"SELECT * FROM T WHERE CODE = 'A--B' AND NOTE <> '/*'",
       "SELECT * FROM T WHERE CODE = 'A--B' AND NOTE <> '/*'"},
  });
  expect_refused({
      {"SELECT 1 FROM RDB$DATABASE; ;", kSingle},
      {"SELECT 1 FROM RDB$DATABASE;/* x */;", kSingle},
      {"SELECT 1 FROM RDB$DATABASE; DELETE FROM SY_USER", kSingle},
      {"SELECT 1 FROM RDB$DATABASE; SELECT 2 FROM RDB$DATABASE", kSingle},
      {"; SELECT 1 FROM RDB$DATABASE", kSingle},
      // A carriage return ends a line comment in Firebird, so what follows is code.
      {"SELECT 1 FROM RDB$DATABASE -- x\r; DELETE FROM T", kSingle},
      {"SELECT 1 FROM RDB$DATABASE /* ; */ ; DROP TABLE T", kSingle},
  });
}

// The first significant word must be SELECT or WITH, unbracketed and unquoted, and a comment in
// front cannot supply it. EXECUTE BLOCK with a semicolon inside is reported as more than one
// statement, because that check runs before the SELECT check.
TEST(SqlGuardTest, StatementMustBeASelect) {
  expect_refused({
      {"(SELECT 1 FROM RDB$DATABASE)", kSelect},
      {"SELECTX 1 FROM RDB$DATABASE", kSelect},
      {"\"SELECT\" 1 FROM RDB$DATABASE", kSelect},
      {"INSERT INTO T VALUES (1)", kSelect},
      {"UPDATE T SET A = 1", kSelect},
      {"DELETE FROM T", kSelect},
      {"MERGE INTO T USING U ON 1 = 1 WHEN MATCHED THEN DELETE", kSelect},
      {"UPDATE OR INSERT INTO T (A) VALUES (1)", kSelect},
      {"EXECUTE BLOCK AS BEGIN END", kSelect},
      {"EXECUTE BLOCK AS BEGIN DELETE FROM T; END", kSingle},  // the semicolon is seen first
      {"EXECUTE PROCEDURE P", kSelect},
      {"CREATE TABLE X (A INT)", kSelect},
      {"SET TRANSACTION READ WRITE", kSelect},
      {"COMMIT", kSelect},
      {"-- SELECT\nDELETE FROM T", kSelect},
      {"/* SELECT */ DELETE FROM T", kSelect},
  });
}

// Words are matched in any case and also as the parts of a name split at $: X$DELETE is refused,
// but RDB$DELETE_RULE passes because DELETE_RULE is another word. SET counts only when it does not
// follow CHARACTER, and the comma in "CHARACTER, SET" breaks that pair. WITH LOCK is found across
// a comment.
TEST(SqlGuardTest, ForbiddenKeywords) {
  expect_refused({
      {"SELECT * FROM T for update", keyword("UPDATE")},
      {"select * from t for update of a with lock", keyword("UPDATE")},
      {"SELECT 1 AS DELETE FROM RDB$DATABASE", keyword("DELETE")},
      {"SELECT X$DELETE FROM T", keyword("DELETE")},
      {"SELECT SET FROM T", keyword("SET")},
      {"SELECT CHARACTER, SET FROM T", keyword("SET")},
      {"SELECT * FROM T WHERE EXISTS (EXECUTE BLOCK AS BEGIN END)", keyword("EXECUTE")},
      {"WITH X AS (SELECT 1 A FROM RDB$DATABASE) DELETE FROM T", keyword("DELETE")},
      {"WITH X AS (SELECT 1 A FROM RDB$DATABASE) UPDATE OR INSERT INTO T (A) VALUES (1)",
       keyword("UPDATE")},
      {"WITH X AS (SELECT 1 A FROM RDB$DATABASE) MERGE INTO T USING X ON 1 = 1", keyword("MERGE")},
      {"WITH X AS (SELECT 1 A FROM RDB$DATABASE) INSERT INTO T SELECT * FROM X", keyword("INSERT")},
      {"SELECT 1 FROM RDB$DATABASE RETURNING A", keyword("RETURNING")},
      {"SELECT A FROM T WHERE B = 1 AND GRANT = 2 OR REVOKE = 3", keyword("GRANT")},
      {"SELECT * FROM T WITH LOCK", keyword("WITH LOCK")},
      {"select * from t with /* x */ lock", keyword("WITH LOCK")},
      // Keywords hidden by the quoting tricks that fool a text-based guard.
      {"SELECT \"a'\" FROM T WHERE 'b' = 'c' OR 1 = 1 FOR UPDATE", keyword("UPDATE")},
      {"SELECT q'{'}' FROM T FOR UPDATE", keyword("UPDATE")},
      {"SELECT '/*' FROM T /* */ FOR UPDATE -- */", keyword("UPDATE")},
      {"SELECT 1 /* /* */ FOR UPDATE */ FROM T", keyword("UPDATE")},
  });
  // A forbidden word inside a longer word, a literal (including a q'{...}' literal), a quoted name
  // or a comment passes. CHARACTER SET passes even with a comment between the two words, and that
  // comment is turned into one blank in the statement that runs.
  expect_passed({
      {"SELECT UPDATED, LASTUPDATE, DELETED, CREATEDATE, RDB$DELETE_RULE FROM T",
       "SELECT UPDATED, LASTUPDATE, DELETED, CREATEDATE, RDB$DELETE_RULE FROM T"},
      {"SELECT 'DROP' FROM RDB$DATABASE", "SELECT 'DROP' FROM RDB$DATABASE"},
      {"SELECT 'DELETE; -- /* x */' AS NOTE FROM RDB$DATABASE",
       "SELECT 'DELETE; -- /* x */' AS NOTE FROM RDB$DATABASE"},
      {"SELECT q'{it's -- no comment; DROP}' FROM RDB$DATABASE",
       "SELECT q'{it's -- no comment; DROP}' FROM RDB$DATABASE"},
      {"SELECT 1 /* UPDATE */ FROM RDB$DATABASE -- DELETE", "SELECT 1   FROM RDB$DATABASE"},
      {"SELECT * FROM T WITH_LOCK", "SELECT * FROM T WITH_LOCK"},
      // A quoted name is a name, never a keyword; SET after CHARACTER names a character set.
      {"SELECT \"Last update\", \"Price set\" FROM T",
       "SELECT \"Last update\", \"Price set\" FROM T"},
      {"SELECT \"DROP\", \"my drop column\", \"A DELETE\" FROM RDB$DATABASE",
       "SELECT \"DROP\", \"my drop column\", \"A DELETE\" FROM RDB$DATABASE"},
      {"SELECT CAST(A AS VARCHAR(5) CHARACTER SET UTF8) FROM T",
       "SELECT CAST(A AS VARCHAR(5) CHARACTER SET UTF8) FROM T"},
      {"SELECT CAST(A AS CHAR(2) character /* x */ set WIN1252) FROM T",
       "SELECT CAST(A AS CHAR(2) character   set WIN1252) FROM T"},
  });
}

// Covers GEN_ID, NEXT VALUE FOR and RDB$SET_CONTEXT, even quoted or split by comments. It also
// covers any name with a bracket after it in a table position, a packaged name there with or
// without arguments, and any call that is not a built-in in an expression, subqueries and CTEs
// included. A built-in's name followed by a bracket in a table position still counts as a
// procedure, and the stray ")" in the NTH_VALUE case does not hide HASH(1).
TEST(SqlGuardTest, SequencesAndRoutines) {
  expect_refused({
      {"SELECT GEN_ID(G, 1) FROM RDB$DATABASE", kSide},
      {"select gen_id /* x */ (g, 1) from rdb$database", kSide},
      {"SELECT \"GEN_ID\"(G, 1) FROM RDB$DATABASE", kSide},
      {"SELECT NEXT VALUE FOR G FROM RDB$DATABASE", kSide},
      {"SELECT next /* x */ value\nfor g FROM RDB$DATABASE", kSide},
      {"SELECT RDB$SET_CONTEXT('USER_SESSION', 'A', '1') FROM RDB$DATABASE", kSide},
      {"SELECT \"RDB$SET_CONTEXT\" FROM RDB$DATABASE", kSide},
      // Selectable procedures in every table position.
      {"SELECT * FROM MY_PROC(1)", kSide},
      {"SELECT * FROM MY_PROC (1)", kSide},
      {"SELECT * FROM \"MyProc\"(1)", kSide},
      {"SELECT * FROM T JOIN P(1) ON 1 = 1", kSide},
      {"SELECT * FROM T LEFT OUTER JOIN P(T.A) X ON 1 = 1", kSide},
      {"SELECT * FROM T, P(1)", kSide},
      {"SELECT * FROM T A JOIN U B ON A.X = B.X, P(1)", kSide},
      {"SELECT * FROM (SELECT 1 FROM RDB$DATABASE) D (X), P(1)", kSide},
      {"SELECT * FROM PKG.P", kSide},
      {"SELECT * FROM PKG.P(1)", kSide},
      // A built-in's name in a table position is a procedure of that name.
      {"SELECT * FROM HASH(1)", kSide},
      {"SELECT * FROM T, LPAD(1)", kSide},
      {"SELECT * FROM T JOIN ABS(1) ON 1 = 1", kSide},
      {"SELECT COUNT(*) FROM FIRST, HASH(1)", kSide},
      {"SELECT NTH_VALUE(A, 1)) FROM FIRST, HASH(1)", kSide},
      // Stored functions anywhere in an expression, plain, quoted or packaged.
      {"SELECT MY_FN(A) FROM T", kSide},
      {"SELECT A FROM T WHERE B = MY_FN(1)", kSide},
      {"SELECT A FROM T WHERE B IS DISTINCT FROM MY_FN(1)", kSide},
      {"SELECT \"ABS\"(1) FROM RDB$DATABASE", kSide},
      {"SELECT PKG.F(1) FROM RDB$DATABASE", kSide},
      {"SELECT A FROM T ORDER BY F(A)", kSide},
      {"SELECT A FROM T GROUP BY A HAVING F(A) > 0", kSide},
      {"SELECT EXTRACT(YEAR FROM P(1)) FROM RDB$DATABASE", kSide},
      {"SELECT A FROM T WHERE A IN (1, P(2))", kSide},
      {"SELECT NTILE(2) OVER (ORDER BY A) FROM T", kSide},  // not a built-in of Firebird 3
      // ... and inside subqueries and CTEs.
      {"SELECT (SELECT Y FROM P(1)) FROM T", kSide},
      {"SELECT A FROM T WHERE A IN (SELECT Y FROM P(1))", kSide},
      {"WITH C AS (SELECT * FROM P(1)) SELECT * FROM C", kSide},
      {"SELECT * FROM T WHERE EXISTS (SELECT 1 FROM U, P(U.A))", kSide},
  });
}

// The reported name is the upper-case form even when a quoted name is written in lower case. A
// trailing blank inside quotes is dropped, but a doubled quote gives another name: "SY_""USER"
// passes that check and REGDATA is reported instead. SY_PROFILE has a message of its own that
// points to the company_info tool. Literals and comments cannot hide a table, and a carriage
// return ends a line comment, so the JOIN after it is read.
TEST(SqlGuardTest, SystemAndCredentialTables) {
  expect_refused({
      {"select * from mon$attachments", system_table("MON$ATTACHMENTS")},
      {"SELECT * FROM \"MON$STATEMENTS\"", system_table("MON$STATEMENTS")},
      {"SELECT * FROM SEC$USERS", system_table("SEC$USERS")},
      {"SELECT (SELECT COUNT(*) FROM sec$users) FROM RDB$DATABASE", system_table("SEC$USERS")},
      {"SELECT * FROM T WHERE EXISTS (SELECT 1 FROM MON$ATTACHMENTS)",
       system_table("MON$ATTACHMENTS")},
      {"select * from sy_user", credentials("SY_USER")},
      {"SELECT * FROM SY_USER_RIGHT", credentials("SY_USER_RIGHT")},
      {"SELECT * FROM SY_TOKEN, SY_USER", credentials("SY_USER")},
      {"SELECT * FROM \"SY_USER\"", credentials("SY_USER")},
      {"SELECT * FROM \"sy_user\"", credentials("SY_USER")},
      {"SELECT * FROM \"SY_USER \"", credentials("SY_USER")},  // Firebird drops the blank
      {"SELECT * FROM \"SY_\"\"USER\" , \"REGDATA\"", credentials("REGDATA")},
      {"SELECT U.PW FROM RDB$DATABASE, SY_PASSKEY U", credentials("SY_PASSKEY")},
      {"WITH U AS (SELECT * FROM SY_SESSION) SELECT * FROM U", credentials("SY_SESSION")},
      {"SELECT (SELECT MAX(PW) FROM reguser) FROM RDB$DATABASE", credentials("REGUSER")},
      {"SELECT * FROM T WHERE A IN (SELECT A FROM USERS_RIGHT)", credentials("USERS_RIGHT")},
      {"SELECT * FROM SY_PROFILE", kProfile},
      {"SELECT * FROM \"SY_PROFILE\"", kProfile},
      {"WITH P AS (SELECT * FROM sy_profile) SELECT * FROM P", kProfile},
      // Quoting and comment tricks that hide a name from a text-based guard.
      {"SELECT \"a'\" FROM SY_USER WHERE 'b' = 'c'", credentials("SY_USER")},
      {"SELECT q'{'}' FROM SY_USER WHERE 'x' = 'x'", credentials("SY_USER")},
      {"SELECT '/*' FROM SY_USER WHERE '*/' = ''", credentials("SY_USER")},
      {"SELECT '--' FROM SY_USER", credentials("SY_USER")},
      {"SELECT 1 /* /* */ FROM SY_USER */ FROM RDB$DATABASE", credentials("SY_USER")},
      {"SELECT 1 FROM RDB$DATABASE -- x\rJOIN SY_TOKEN ON 1 = 1", credentials("SY_TOKEN")},
  });
  // Only whole names match: the names as literals, other RDB$ tables and SY_USERS_LOG, which
  // starts with a credential table's name, all pass.
  expect_passed({
      {"SELECT 'SY_USER', 'MON$ATTACHMENTS' FROM RDB$DATABASE",
       "SELECT 'SY_USER', 'MON$ATTACHMENTS' FROM RDB$DATABASE"},
      {"select * from rdb$relations where rdb$system_flag = 0",
       "select * from rdb$relations where rdb$system_flag = 0"},
      {"SELECT * FROM SY_USERS_LOG", "SELECT * FROM SY_USERS_LOG"},
  });
}

// Characters that Firebird does not read as blanks cannot stand between the words.
TEST(SqlGuardTest, UnicodeTricks) {
  // Each refusal names the first such character by code point, the vertical tab included. A
  // literal, quoted name, q'{ literal or block comment left open gives the unterminated refusal
  // instead.
  expect_refused({
      {"SELECT 1 FROM\xC2\xA0SY_USER", character("U+00A0")},
      {"SELECT 1 FROM RDB$DATABASE\xC2\xA0; DELETE FROM T", character("U+00A0")},
      {"SELECT * FROM \xEF\xBC\xB3Y_USER", character("U+FF33")},  // full-width S
      {"SELECT * FROM SY\xE2\x80\x8B_USER", character("U+200B")},
      {"\xEF\xBB\xBFSELECT 1 FROM RDB$DATABASE", character("U+FEFF")},
      {"SELECT 1\vFROM RDB$DATABASE", character("U+000B")},
      {"SELECT 'DROP", kUnterminated},
      {"SELECT 1 FROM RDB$DATABASE /* DROP", kUnterminated},
      {"SELECT \"SY_USER FROM RDB$DATABASE", kUnterminated},
      {"SELECT q'{ FROM SY_USER", kUnterminated},
  });
}

// None of these has a comment or semicolon, so the statement that runs must equal the input byte
// for byte.
TEST(SqlGuardTest, OrdinaryQueriesPass) {
  const std::vector<std::string> queries = {
      "SELECT FIRST 5 CODE, COMPANYNAME FROM AR_CUSTOMER ORDER BY CODE",
      "SELECT FIRST (5) SKIP (10) * FROM T",
      "SELECT DISTINCT A FROM T ORDER BY A DESC NULLS LAST",
      "select a, b from t where c = 1",
      "WITH T AS (SELECT 1 AS X FROM RDB$DATABASE) SELECT X FROM T",
      "WITH T (A, B) AS (SELECT 1, 2 FROM RDB$DATABASE) SELECT A, B FROM T",
      "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE "
      "N < 5) SELECT N FROM R",
      "SELECT A FROM T UNION ALL SELECT B FROM U UNION SELECT C FROM V",
      "SELECT C.CODE, SUM(L.AMT) FROM AR_CUSTOMER C LEFT JOIN GL_TRANS L ON L.CODE = C.CODE "
      "GROUP BY C.CODE HAVING SUM(L.AMT) <> 0",
      "SELECT * FROM A INNER JOIN B ON A.X = B.X CROSS JOIN C NATURAL JOIN D FULL JOIN E USING "
      "(Y, Z)",
      "SELECT * FROM T WHERE EXISTS (SELECT 1 FROM U WHERE U.ID = T.ID) AND A IN (SELECT A FROM "
      "V) AND B > ALL (SELECT B FROM W) AND C = ANY (SELECT C FROM W) AND SINGULAR (SELECT 1 "
      "FROM W)",
      "SELECT (SELECT MAX(X) FROM U WHERE U.ID = T.ID) AS M FROM T",
      "SELECT X FROM (SELECT 1 AS Q FROM RDB$DATABASE) AS D (X)",
      "SELECT X FROM (SELECT 1 AS Q FROM RDB$DATABASE) D (X)",
      "SELECT IIF(A > 0, 'P', 'N'), CAST(D AS VARCHAR(10)), EXTRACT(YEAR FROM D), COALESCE(X, "
      "0), NULLIF(A, B), DECODE(A, 1, 'x', 'y'), LIST(CODE, ','), POSITION('a' IN NAME), "
      "SUBSTRING(NAME FROM 1 FOR 3), TRIM(BOTH ' ' FROM NAME), OVERLAY(NAME PLACING 'x' FROM 2), "
      "DATEADD(1 DAY TO D), DATEADD(DAY, 1, D), DATEDIFF(DAY FROM D TO CURRENT_DATE), "
      "DATEDIFF(DAY, D, CURRENT_DATE), UPPER(NAME), LOWER(NAME), CHAR_LENGTH(NAME), LEFT(NAME, "
      "2), RIGHT(NAME, 2), CURRENT_TIMESTAMP(3) FROM T",
      "SELECT EXTRACT(YEAR FROM CAST(DOCDATE AS DATE)), TRIM(LEADING '0' FROM UPPER(CODE)) FROM T",
      "SELECT CASE WHEN A > 0 THEN (1) ELSE (2) END, CASE A WHEN 1 THEN 'x' END FROM T",
      "SELECT CAST(X AS CHARACTER VARYING (10)), CAST(Y AS NUMERIC(10, 2)), CAST(Z AS "
      "DECIMAL(18,4)), CAST(W AS NATIONAL CHARACTER(3)), CAST(V AS BLOB SUB_TYPE TEXT) FROM T",
      "SELECT ROW_NUMBER() OVER (PARTITION BY A ORDER BY B), RANK() OVER (ORDER BY B), LAG(B) "
      "OVER (ORDER BY B), SUM(B) OVER () FROM T",
      "SELECT NTH_VALUE(A, 2) FROM FIRST OVER (ORDER BY A) FROM T",
      "SELECT * FROM T WHERE A IS NOT DISTINCT FROM UPPER(B)",
      "SELECT * FROM T WHERE NAME CONTAINING 'x' AND NAME STARTING WITH 'A' AND NAME LIKE 'A%' "
      "ESCAPE '\\' AND NAME SIMILAR TO 'A%' AND A BETWEEN 1 AND 2 AND B IS NOT NULL",
      "SELECT * FROM T ORDER BY A OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
      "SELECT * FROM T ROWS 1 TO 10",
      "SELECT 0x1F, 1.5e3, .5, -1, _UTF8 'x', X'41', :P, ? FROM RDB$DATABASE",
      "SELECT \"Code\", \"My Name\" FROM \"AR_CUSTOMER\" WHERE \"Code\" <> ''",
      "SELECT A || ' ' || B, A * (B + 1) / 2, A <> B, A != B, A >= B FROM T",
      "SELECT 1 FROM RDB$DATABASE PLAN (RDB$DATABASE NATURAL)",
      "SELECT COUNT(DISTINCT A), AVG(B), MIN(C), MAX(D) FROM T",
      "SELECT A FROM T WHERE NOT (A = 1) OR (B = 2)",
  };
  for (const std::string& q : queries) {
    const GuardVerdict v = guard_read_only_sql(q);
    EXPECT_EQ(v.refusal.value_or("(passed)"), "(passed)") << q;
    EXPECT_EQ(v.checked.statement, q);
  }
}

// The catalogue check looks up every name of the statement (each once, sorted), wherever it stands:
// a procedure without parameters reads like a table in any table position, bracketed joins
// included.
TEST(SqlGuardTest, ReportsEveryNameForTheCatalogue) {
  // The names in each case are sorted and unique. Keywords such as FROM and SELECT are among them,
  // so every word token is reported and not only table names.
  const struct {
    std::string sql;
    std::vector<std::string> names;
  } cases[] = {
      {"SELECT P FROM (PEEK LEFT JOIN RDB$DATABASE ON 1=1)",
       {"FROM", "JOIN", "LEFT", "ON", "P", "PEEK", "RDB$DATABASE", "SELECT"}},
      {"select \"MyTable\".x, \"V \".y from \"MyTable\", \"V \"",
       {"FROM", "MyTable", "SELECT", "V", "X", "Y"}},
      {"WITH C AS (SELECT ABS(A) FROM T) SELECT * FROM C WHERE EXISTS (SELECT 1 FROM (Q))",
       {"A", "ABS", "AS", "C", "EXISTS", "FROM", "Q", "SELECT", "T", "WHERE", "WITH"}},
      {"SELECT 'SY_USER', 1 FROM RDB$DATABASE -- PEEK", {"FROM", "RDB$DATABASE", "SELECT"}},
  };
  // Going by the cases, unquoted names come back in capitals (x gives X), quoted names keep their
  // case and lose a trailing blank ("V " gives V), and nothing inside a literal or comment
  // appears: the fourth case reports neither SY_USER nor PEEK.
  for (const auto& c : cases) {
    const GuardVerdict v = guard_read_only_sql(c.sql);
    ASSERT_FALSE(v.refusal) << c.sql << ": " << *v.refusal;
    EXPECT_EQ(v.checked.names, c.names) << c.sql;
  }
}

// Concatenates n copies of piece; with n zero the result is empty.
std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The inputs that overflowed the engine's stack, and the edges of the length and depth bounds.
TEST(SqlGuardTest, LengthAndComplexityBounds) {
  // Pins the two bounds whose numbers the kTooLong and kTooComplex messages spell out.
  EXPECT_EQ(kMaxSqlBytes, 1048576u);
  EXPECT_EQ(kMaxExpressionDepth, 500u);
  const std::string from = " FROM RDB$DATABASE";
  const std::size_t n = kMaxExpressionDepth;
  // Refused before it is read: an unterminated literal past the bound is not even seen.
  const std::string fill = "SELECT 1" + from + " -- ";
  // Pads a trailing line comment with x so that the whole input is exactly kMaxSqlBytes long. It
  // passes, and its statement is the bare SELECT because the comment is dropped. One byte more is
  // refused as too long.
  const std::string longest = fill + std::string(kMaxSqlBytes - fill.size(), 'x');
  expect_passed({{longest, "SELECT 1" + from}});
  // The case with 4 MiB after an open quote gets the length refusal, not the unterminated one, so
  // length is checked before lexing. Two-character operators count twice: 251 copies of " || 'a'"
  // give 502 levels, over 500. Each JOIN ... ON 1=1 adds two levels, so 251 joins give 502.
  // Brackets, calls, CASE, nested SELECT and UNION ALL each refuse one level past n.
  expect_refused({
      {longest + "x", kTooLong},
      {"SELECT '" + std::string(4u << 20, 'x'), kTooLong},
      // 30,000 terms, about 60 KB: the statement that crashed the server.
      {"SELECT 1" + repeat("+1", 29999) + from, kTooComplex},
      {"SELECT 1" + repeat("+1", n) + "+1" + from, kTooComplex},
      {"SELECT 'a'" + repeat(" || 'a'", n / 2 + 1) + from, kTooComplex},
      {"SELECT 1" + from + " WHERE 1=1" + repeat(" AND 1=1", n / 2), kTooComplex},
      {"SELECT " + repeat("- ", n + 1) + "1" + from, kTooComplex},
      {"SELECT 1" + from + " WHERE " + repeat("NOT ", n + 1) + "1=1", kTooComplex},
      {"SELECT " + repeat("(", n + 1) + "1" + repeat(")", n + 1) + from, kTooComplex},
      {"SELECT " + repeat("ABS(", n + 1) + "1" + repeat(")", n + 1) + from, kTooComplex},
      {"SELECT " + repeat("CASE WHEN 1=1 THEN ", n) + "1" + repeat(" END", n) + from, kTooComplex},
      {"SELECT " + repeat("(SELECT ", n + 1) + "1" + repeat(from + ")", n + 1) + from, kTooComplex},
      {"SELECT 1, 2" + from + repeat(" UNION ALL SELECT 1, 2" + from, n + 1), kTooComplex},
      {"SELECT 1 FROM T" + repeat(" JOIN T ON 1=1", n / 2 + 1), kTooComplex},
  });
  // Exactly n operators or n brackets pass, which together with the refusals above puts the limit
  // at 500 itself. Commas reset the count, so 3000 short expressions and an IN list of 1401 items
  // stay shallow.
  expect_passed({
      {"SELECT 1" + repeat("+1", n) + from, "SELECT 1" + repeat("+1", n) + from},
      {"SELECT " + repeat("(", n) + "1" + repeat(")", n) + from,
       "SELECT " + repeat("(", n) + "1" + repeat(")", n) + from},
      // A comma ends a chain: many short expressions side by side are shallow.
      {"SELECT " + repeat("1+1, ", 3000) + "1" + from,
       "SELECT " + repeat("1+1, ", 3000) + "1" + from},
      {"SELECT 1" + from + " WHERE 0 IN (" + repeat("1, ", 1400) + "1)",
       "SELECT 1" + from + " WHERE 0 IN (" + repeat("1, ", 1400) + "1)"},
  });
}

// Checks run in a fixed order; the first refusal names what it found first.
TEST(SqlGuardTest, OrderOfChecks) {
  // Read in order, these cases give the order of checks: length, unterminated text, single
  // statement, SELECT, complexity, keywords, sequences and routines, system tables, credential
  // tables, then SY_PROFILE. Within the keyword check, the first unquoted word in the text is the
  // one reported, so quoting DROP moves the refusal to DELETE.
  expect_refused({
      {"SELECT 'x; DELETE FROM SY_USER WHERE GEN_ID(G,1) > 0", kUnterminated},
      {"DELETE FROM SY_USER; SELECT 1 FROM RDB$DATABASE", kSingle},
      {"DELETE FROM SY_USER", kSelect},
      {"SELECT GEN_ID(G, 1) FROM SY_USER FOR UPDATE", keyword("UPDATE")},
      {"SELECT GEN_ID(G, 1) FROM MON$ATTACHMENTS", kSide},
      {"SELECT * FROM SY_USER, MON$ATTACHMENTS", system_table("MON$ATTACHMENTS")},
      {"SELECT * FROM SY_PROFILE, SY_USER", credentials("SY_USER")},
      {"SELECT DROP, DELETE FROM T", keyword("DROP")},
      {"SELECT \"DROP\", DELETE FROM T", keyword("DELETE")},
      {"DELETE FROM T WHERE " + std::string(2000, '(') + "1", kSelect},
      {"SELECT DELETE FROM T WHERE " + std::string(2000, '(') + "1", kTooComplex},
      {"SELECT '" + std::string(kMaxSqlBytes, ' ') + "'", kTooLong},
  });
}

}  // namespace
}  // namespace tallyra::guard
