// How deep the expression trees of a statement can go, read from its tokens.
//
// Firebird's parser and compiler recurse once per level of a statement's expression tree, and a
// deep enough tree overflows the stack of the thread that prepares the statement: in the stand-in
// that is our COM worker thread, in production the accounting application's own engine. A chain
// of binary operators (1+1+1...) is as deep as it is long; so are chains of unary operators
// (- - 1, NOT NOT ...), of UNION and of JOIN. Nesting (brackets, CASE ... END) adds its depth to
// the depth at which it opens.
#pragma once

#include <cstddef>
#include <vector>

#include "guard/lexer.h"

namespace tallyra::guard {

// The deepest level that `tokens` (the significant tokens of one statement) can reach, counted
// generously: every operator character (so <= counts two), every AND, OR, NOT, IS, LIKE, IN,
// BETWEEN, CONTAINING, STARTING, SIMILAR, UNION and JOIN adds one level to its bracket level, and
// every bracket or CASE opens a level one deeper than the one it stands in. A comma ends the
// operator chain of its bracket level, except for the levels that UNION and JOIN added.
std::size_t expression_depth(const std::vector<Token>& tokens);

}  // namespace tallyra::guard
