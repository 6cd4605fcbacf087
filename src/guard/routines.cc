#include "guard/routines.h"

#include <algorithm>
#include <string_view>

#include "guard/builtins.h"
#include "guard/names.h"

namespace tallyra::guard {
namespace {

// One level of parentheses (the statement itself is the outermost).
struct Frame {
  std::string opener;    // the upper-cased word before "(", if any
  bool in_from = false;  // inside this level's FROM clause, where a comma starts a table position
};

// Words that end a FROM clause at their level.
bool ends_from_clause(std::string_view word) {
  static constexpr std::string_view kEnders[] = {"WHERE",  "GROUP", "HAVING", "ORDER",
                                                 "PLAN",   "ROWS",  "UNION",  "FOR",
                                                 "OFFSET", "FETCH", "SELECT", "WITH"};
  return std::find(std::begin(kEnders), std::end(kEnders), word) != std::end(kEnders);
}

class Scanner {
 public:
  explicit Scanner(const std::vector<Token>& tokens) : t_(tokens) {}

  RoutineScan run() {
    bool table_next = false;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      const bool table_position = table_next;
      table_next = false;
      const Token& tok = t_[i];
      if (is_punct(tok, '(')) {
        const bool after_word = i > 0 && t_[i - 1].kind == TokenKind::kWord;
        frames_.push_back(Frame{after_word ? ascii_upper(t_[i - 1].text) : std::string(), false});
        continue;
      }
      if (is_punct(tok, ')')) {
        last_closed_.clear();
        if (frames_.size() > 1) {  // an unmatched ")" is left to Firebird's syntax error
          last_closed_ = frames_.back().opener;
          frames_.pop_back();
        }
        continue;
      }
      if (is_punct(tok, ',')) {
        table_next = frames_.back().in_from;
        continue;
      }
      if (!is_name(tok)) continue;
      if (table_position) {
        table_reference(i);
        continue;
      }
      if (tok.kind == TokenKind::kWord) table_next = clause_word(i);
      if (followed_by(i, '(')) call(i);
    }
    return std::move(out_);
  }

 private:
  bool followed_by(std::size_t i, char c) const {
    return i + 1 < t_.size() && is_punct(t_[i + 1], c);
  }
  bool preceded_by(std::size_t i, char c) const { return i > 0 && is_punct(t_[i - 1], c); }
  bool word_at(std::size_t i, std::string_view upper) const {
    return i < t_.size() && is_word(t_[i], upper);
  }

  // Updates the clause state for word `i`; true when the next token is a table position.
  bool clause_word(std::size_t i) {
    const std::string word = ascii_upper(t_[i].text);
    if (word == "JOIN") {
      frames_.back().in_from = true;
      return true;
    }
    if (word == "FROM") {
      if (is_inner_from(i)) return false;
      frames_.back().in_from = true;
      return true;
    }
    if (ends_from_clause(word)) frames_.back().in_from = false;
    return false;
  }

  // FROM inside EXTRACT, SUBSTRING, TRIM, OVERLAY or DATEDIFF, in IS [NOT] DISTINCT FROM, and in
  // NTH_VALUE(...) FROM FIRST | LAST.
  bool is_inner_from(std::size_t i) const {
    if (has_inner_from(frames_.back().opener)) return true;
    if (i > 0 && is_word(t_[i - 1], "DISTINCT")) return true;
    return preceded_by(i, ')') && last_closed_ == "NTH_VALUE" &&
           (word_at(i + 1, "FIRST") || word_at(i + 1, "LAST"));
  }

  // FROM P(...) runs procedure P, whatever its name; FROM PKG.P runs a packaged procedure
  // (Firebird 3 has no schemas, so a qualified table position is never a table). A plain name may
  // still be a procedure without parameters: the catalogue check decides.
  void table_reference(std::size_t i) {
    if (followed_by(i, '(') || followed_by(i, '.')) out_.calls_routine = true;
  }

  void call(std::size_t i) {
    if (preceded_by(i, '.')) {
      out_.calls_routine = true;  // PKG.FN(...)
      return;
    }
    if (is_column_list_of_cte(i) || is_column_list_of_derived_table(i)) return;
    if (t_[i].kind == TokenKind::kQuotedName) {
      out_.calls_routine = true;  // a quoted name is never a built-in
      return;
    }
    const std::string name = ascii_upper(t_[i].text);
    if (is_keyword_function(name) || is_keyword_before_parenthesis(name)) return;
    if (is_named_function(name)) return;  // unless the catalogue has a function of that name
    out_.calls_routine = true;
  }

  // Index after the ")" of "( name {, name} )" opened at `open`; 0 when the tokens differ.
  std::size_t name_list_end(std::size_t open) const {
    std::size_t i = open + 1;
    while (i < t_.size() && is_name(t_[i])) {
      if (i + 1 < t_.size() && is_punct(t_[i + 1], ')')) return i + 2;
      if (i + 1 >= t_.size() || !is_punct(t_[i + 1], ',')) return 0;
      i += 2;
    }
    return 0;
  }

  // WITH [RECURSIVE] name (a, b) AS ( ... ), or the same after a comma of the WITH list.
  bool is_column_list_of_cte(std::size_t i) const {
    const bool opens = i > 0 && (is_word(t_[i - 1], "WITH") || is_word(t_[i - 1], "RECURSIVE") ||
                                 is_punct(t_[i - 1], ','));
    if (!opens) return false;
    const std::size_t end = name_list_end(i + 1);
    return end != 0 && word_at(end, "AS") && end + 1 < t_.size() && is_punct(t_[end + 1], '(');
  }

  // ( SELECT ... ) [AS] alias (a, b): column names of a derived table.
  bool is_column_list_of_derived_table(std::size_t i) const {
    const bool after_table =
        preceded_by(i, ')') || (i > 1 && is_word(t_[i - 1], "AS") && is_punct(t_[i - 2], ')'));
    return after_table && name_list_end(i + 1) != 0;
  }

  const std::vector<Token>& t_;
  std::vector<Frame> frames_{Frame{}};
  std::string last_closed_;
  RoutineScan out_;
};

}  // namespace

RoutineScan scan_routines(const std::vector<Token>& tokens) { return Scanner(tokens).run(); }

}  // namespace tallyra::guard
