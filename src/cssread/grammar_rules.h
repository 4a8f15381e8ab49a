// Numbers of the grammar's rules that a parse observer looks for: the rule
// numbers grammar.y gives them (its productions stand in a fixed order).
#pragma once

namespace cssfilter::grammarRule {

// stylesheet: stylesheet COMMENT_OPEN | atrule | ruleset | COMMENT_CLOSE;
// each completes one item at the top level.
constexpr int sheetCommentOpen = 2;
constexpr int sheetAtRule = 3;
constexpr int sheetRuleset = 4;
constexpr int sheetCommentClose = 5;
// stylesheet: stylesheet error, reduced once for every syntax error: the
// look-ahead that caused it is then dropped.
constexpr int sheetError = 6;
// property: IDENT up to text_deco_property: TEXT_DECO_PROPERTY, each reduced
// while the property name is the current token.
constexpr int firstPropertyName = 18;
constexpr int lastPropertyName = 28;

}  // namespace cssfilter::grammarRule
