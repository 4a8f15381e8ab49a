/* grammar.y: the LALR(1) grammar of the CSS dialect the import reads.
 *
 * The productions are listed one by one in their fixed order, so that the
 * parser's rule numbers are the numbers the rest of the front end (and its
 * tests) use. The grammar has no conflicts and one error production
 * (stylesheet: stylesheet error), so a syntax error drops at most the rule or
 * at-rule it occurs in, with the declarations already made for it, and parsing
 * goes on to the end of the input.
 *
 * Values are borrowed pointers, one type per symbol (%union, %type): a text
 * (a ParsePool copy, or null), a selector, a list of selectors or a rule (in
 * the style sheet's arena, under construction). Symbols without a type carry
 * nothing, and bison refuses an action that reads them. Nothing on the stack
 * is owned, so whatever error recovery pops needs no destructor: the actions
 * give the dropped rule's memory back. A union of pointers is trivially
 * copyable, as the skeleton needs when it relocates its stacks in C++, and no
 * wider than one pointer.
 * Every token's value is a null text; actions that need a token's text ask
 * the scanner, which is safe because each of them is reduced in a state whose
 * only action is that reduction, before any look-ahead is read. Each action is
 * one call into ParseActions (parse_actions.h); the grammar holds no logic.
 *
 * Bison details this file relies on: the yacc.c skeleton (its stacks start at
 * YYINITDEPTH entries and double up to YYMAXDEPTH, through YYMALLOC), default
 * reductions in every state that cannot shift the error token, and yyerrok /
 * yyclearin in the error production. The location hook is the only place the
 * skeleton runs code at every reduction; locations themselves are not used
 * (the location type is empty, so its stack costs nothing to keep in step),
 * the hook reports the rule number to an optional observer.
 */

%require "3.8"
%define api.prefix {cssread_}
%define api.pure full
%define api.token.prefix {TOK_}
%define parse.error simple
%locations
%define api.location.type {cssfilter::NoLocation}
%token-table
%expect 0
%param {cssfilter::ParseActions& act}

%code requires {
#include "model/css_rule.h"
#include "model/selector.h"

namespace cssfilter {
class ParseActions;
// The parser's location: nothing; the location hook only counts reductions.
struct NoLocation {};
}
}

%union {
    const char* text;
    const cssfilter::Selector* selector;
    cssfilter::SelectorList* selectors;
    const cssfilter::CssRule* rule;
}

%code {
#include <type_traits>

#include "cssread/parse_actions.h"

static_assert(std::is_trivially_copyable<CSSREAD_STYPE>::value, "the skeleton relocates its stacks bytewise");
static_assert(sizeof(CSSREAD_STYPE) == sizeof(void*), "a stack value is one pointer");

using cssfilter::ParseActions;
namespace prop = cssfilter::prop;

// The parse stacks: 200 entries on the parser's own frame, doubled through
// the parse's pool up to 10,000 entries; beyond that the parse returns 2.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
#define YYMALLOC(size) act.allocateStack(size)
#define YYFREE(block) act.releaseStack(block)

// Runs at every reduction (Current is then yyloc, and yyn is the rule number
// plus one: bison counts its own start rule first) and when the error token is
// shifted, which is not a reduction. Locations stay zero.
#define YYLLOC_DEFAULT(Current, Rhs, N) \
    ((Current) = CSSREAD_LTYPE(), act.noteReduction(&(Current) == &yyloc ? yyn - 1 : 0))

static int cssread_lex(CSSREAD_STYPE* value, CSSREAD_LTYPE*, ParseActions& act) { return act.nextToken(&value->text); }

// Syntax errors are repaired by the error production and never reported.
static void cssread_error(CSSREAD_LTYPE*, ParseActions&, const char*) {}
}

%token <text> NUMBER STRING PERCENTAGE LENGTH EMS EXS IDENT HEXCOLOR URL COLOR
%token <text> COMMENT_OPEN COMMENT_CLOSE IMPORTANT_SYM IMPORT_SYM
%token <text> DOT_AFTER_IDENT DOT
%token <text> LINK_PSCLASS VISITED_PSCLASS ACTIVE_PSCLASS BEFORE_PSCLASS
%token <text> LEADING_LINK_PSCLASS LEADING_VISITED_PSCLASS LEADING_ACTIVE_PSCLASS LEADING_BEFORE_PSCLASS
%token <text> FIRST_LINE FIRST_LETTER WILD
%token <text> BACKGROUND BG_COLOR BG_IMAGE BG_REPEAT BG_ATTACHMENT BG_POSITION
%token <text> FONT FONT_FAMILY FONT_STYLE FONT_VARIANT FONT_WEIGHT FONT_SIZE FONT_NORMAL LINE_HEIGHT
%token <text> LIST_STYLE LS_TYPE LS_NONE LS_POSITION
%token <text> BORDER BORDER_STYLE BORDER_WIDTH
%token <text> FONT_SIZE_PROPERTY FONTDEF BORDER_WIDTH_PROPERTY MARGIN_PROPERTY PADDING_PROPERTY TEXT_DECO_PROPERTY
// The single-byte tokens, in the order the productions first use them, so
// that their symbol numbers (and the parser's tables) stay those the
// productions alone would give.
%token <text> ';' '-' '+' '/' ',' '{' '}' '#' ':'

// A symbol's value: a text, a selector, a list of selectors or a rule; the
// symbols not listed carry nothing.
%type <rule> ruleset
%type <selectors> selector_list contextual_selector_list
%type <selector> selector contextual_selector simple_selector
%type <text> import fontdef import_value unary_operator
%type <text> property font_size_property background_property font_property font_family_property
%type <text> list_style_property border_property border_width_property margin_property padding_property
%type <text> text_deco_property
%type <text> element_name class id pseudo_class leading_pseudo_class
%type <text> expr term numeric_const unsigned_numeric_const numeric_unit unsigned_numeric_unit
%type <text> unsigned_symbol url color_code background_position_keyword
%type <text> font_family_value font_family_expr font_size_value line_height_value
%type <text> border_width_val1 border_width_val2 border_width_val3 border_width_val4 borderwidthvalue
%type <text> margin_val1 margin_val2 margin_val3 margin_val4
%type <text> padding_val1 padding_val2 padding_val3 padding_val4

%start stylesheet

%%

stylesheet
    : %empty
    | stylesheet COMMENT_OPEN
    | stylesheet atrule
    | stylesheet ruleset                        { act.addRule($2); }
    | stylesheet COMMENT_CLOSE
    | stylesheet error                          { yyerrok; yyclearin; act.dropPending(); }
    ;

atrule
    : import                                    { act.addImport($1); }
    | fontdef                                   { act.addFontDefinition($1); }
    ;

import
    : IMPORT_SYM import_value ';'               { $$ = $2; }
    ;

fontdef
    : FONTDEF import_value ';'                  { $$ = $2; }
    ;

import_value
    : STRING                                    { $$ = act.tokenText(); }
    | url
    ;

unary_operator
    : '-'
    | '+'
    ;

operator
    : %empty
    | '/'
    | ','
    ;

property
    : IDENT                                     { $$ = act.tokenText(); }
    ;

font_size_property
    : FONT_SIZE_PROPERTY                        { $$ = act.tokenText(); }
    ;

background_property
    : BACKGROUND                                { $$ = act.tokenText(); }
    ;

font_property
    : FONT                                      { $$ = act.tokenText(); }
    ;

font_family_property
    : FONT_FAMILY                               { $$ = act.tokenText(); }
    ;

list_style_property
    : LIST_STYLE                                { $$ = act.tokenText(); }
    ;

border_property
    : BORDER                                    { $$ = act.tokenText(); }
    ;

border_width_property
    : BORDER_WIDTH_PROPERTY                     { $$ = act.tokenText(); }
    ;

margin_property
    : MARGIN_PROPERTY                           { $$ = act.tokenText(); }
    ;

padding_property
    : PADDING_PROPERTY                          { $$ = act.tokenText(); }
    ;

text_deco_property
    : TEXT_DECO_PROPERTY                        { $$ = act.tokenText(); }
    ;

ruleset
    : selector_list '{' declaration_list '}'    { $$ = act.ruleset($1); }
    ;

selector_list
    : selector                                  { $$ = act.selectorList($1); }
    | selector_list ',' selector                { $$ = act.appendSelector($1, $3); }
    ;

selector
    : simple_selector
    | simple_selector pseudo_element
    | contextual_selector
    | contextual_selector pseudo_element
    ;

contextual_selector
    : contextual_selector_list simple_selector  { $$ = act.contextualSelector($1, $2); }
    ;

contextual_selector_list
    : simple_selector                           { $$ = act.selectorList($1); }
    | contextual_selector_list simple_selector  { $$ = act.appendSelector($1, $2); }
    ;

simple_selector
    : element_name                              { $$ = act.simpleSelector($1); }
    | DOT class                                 { $$ = act.classSelector("", $2); }
    | id                                        { $$ = act.simpleSelector($1); }
    | element_name DOT_AFTER_IDENT class        { $$ = act.classSelector($1, $3); }
    | element_name pseudo_class                 { $$ = act.joinedSelector($1, $2); }
    | element_name DOT_AFTER_IDENT class pseudo_class
                                                { $$ = act.joinedSelector($1, $3); }
    | DOT class pseudo_class                    { $$ = act.joinedSelector($2, $3); }
    | leading_pseudo_class                      { $$ = act.simpleSelector($1); }
    | WILD                                      { $$ = act.universalSelector(); }
    ;

element_name
    : IDENT                                     { $$ = act.tokenText(); }
    ;

class
    : IDENT                                     { $$ = act.tokenText(); }
    ;

id
    : '#' IDENT                                 { $$ = act.idText(); }
    ;

pseudo_class
    : LINK_PSCLASS                              { $$ = act.tokenText(); }
    | VISITED_PSCLASS                           { $$ = act.tokenText(); }
    | ACTIVE_PSCLASS                            { $$ = act.tokenText(); }
    | BEFORE_PSCLASS                            { $$ = act.tokenText(); }
    ;

leading_pseudo_class
    : LEADING_LINK_PSCLASS                      { $$ = act.tokenText(); }
    | LEADING_VISITED_PSCLASS                   { $$ = act.tokenText(); }
    | LEADING_ACTIVE_PSCLASS                    { $$ = act.tokenText(); }
    | LEADING_BEFORE_PSCLASS                    { $$ = act.tokenText(); }
    ;

pseudo_element
    : FIRST_LINE
    | FIRST_LETTER
    ;

declaration_list
    : declaration
    | declaration_list ';' declaration
    ;

declaration
    : %empty
    | property ':' expr optional_priority       { act.declaration($1, $3); }
    | font_size_property ':' font_size_value optional_priority
                                                { act.declaration($1, $3); }
    | background_property ':' background_values_list optional_priority
    | font_property ':' font_values_list
    | list_style_property ':' list_style_values_list optional_priority
    | border_property ':' border_values_list optional_priority
    | font_family_property ':' font_family_value optional_priority
                                                { act.declaration($1, $3); }
    | border_width_property ':' border_widthlist
    | margin_property ':' marginlist
    | padding_property ':' paddinglist
    | text_deco_property ':' expr               { act.declaration($1, $3); }
    ;

optional_priority
    : %empty
    | prio
    ;

prio
    : IMPORTANT_SYM
    ;

expr
    : term                                      { $$ = act.duplicate($1); }
    | expr operator term
    ;

term
    : unsigned_symbol
    | color_code
    | url
    | numeric_unit
    | numeric_const
    ;

numeric_const
    : unsigned_numeric_const
    | unary_operator unsigned_numeric_const
    ;

unsigned_numeric_const
    : NUMBER
    ;

numeric_unit
    : unsigned_numeric_unit
    | unary_operator unsigned_numeric_unit
    ;

unsigned_numeric_unit
    : PERCENTAGE                                { $$ = act.tokenText(); }
    | LENGTH                                    { $$ = act.tokenText(); }
    | EMS                                       { $$ = act.tokenText(); }
    | EXS                                       { $$ = act.tokenText(); }
    ;

unsigned_symbol
    : STRING                                    { $$ = act.tokenText(); }
    | IDENT                                     { $$ = act.tokenText(); }
    ;

url
    : URL                                       { $$ = act.tokenText(); }
    ;

color_code
    : HEXCOLOR                                  { $$ = act.tokenText(); }
    | COLOR                                     { $$ = act.tokenText(); }
    ;

background_values_list
    : background_values
    | background_position_value
    | background_values background_position_value
    | background_position_value background_values
    | background_values background_position_value background_values
    ;

background_values
    : background_value
    | background_values background_value
    ;

background_value
    : URL                                       { act.tokenLonghand(prop::backgroundImage); }
    | BG_IMAGE                                  { act.tokenLonghand(prop::backgroundImage); }
    | color_code                                { act.longhand(prop::backgroundColor, $1); }
    | IDENT
    | BG_COLOR                                  { act.tokenLonghand(prop::backgroundColor); }
    | BG_REPEAT                                 { act.tokenLonghand(prop::backgroundRepeat); }
    | BG_ATTACHMENT                             { act.tokenLonghand(prop::backgroundAttachment); }
    ;

background_position_value
    : background_position_expr
    ;

background_position_expr
    : numeric_unit                              { act.longhand(prop::backgroundPosition, $1); }
    | numeric_unit numeric_unit                 { act.longhand(prop::backgroundPosition, $1); }
    | background_position_keyword               { act.longhand(prop::backgroundPosition, $1); }
    | background_position_keyword background_position_keyword
                                                { act.longhand(prop::backgroundPosition, $1); }
    ;

background_position_keyword
    : BG_POSITION
    ;

font_values_list
    : font_optional_values_list font_size_value font_family_value
                                                { act.fontShorthand($2, nullptr, $3); }
    | font_optional_values_list font_size_value '/' line_height_value font_family_value
                                                { act.fontShorthand($2, $4, $5); }
    ;

font_family_operator
    : %empty
    | ','
    ;

font_family_value
    : font_family_expr
    ;

font_family_expr
    : unsigned_symbol
    | font_family_expr font_family_operator unsigned_symbol
    ;

font_optional_values_list
    : %empty
    | font_optional_values_list font_optional_value
    ;

font_optional_value
    : FONT_STYLE                                { act.tokenLonghand(prop::fontStyle); }
    | FONT_VARIANT                              { act.tokenLonghand(prop::fontVariant); }
    | FONT_WEIGHT                               { act.tokenLonghand(prop::fontWeight); }
    | FONT_NORMAL
    ;

font_size_value
    : unsigned_numeric_unit
    | FONT_SIZE                                 { $$ = act.tokenText(); }
    | '+' unsigned_numeric_unit                 { $$ = $2; }
    ;

line_height_value
    : numeric_unit
    | numeric_const
    | LINE_HEIGHT
    ;

list_style_values_list
    : list_style_value
    | list_style_values_list list_style_value
    ;

list_style_value
    : LS_TYPE                                   { act.tokenLonghand(prop::listStyleType); }
    | LS_NONE                                   { act.tokenLonghand(prop::listStyleImage); }
    | LS_POSITION                               { act.tokenLonghand(prop::listStylePosition); }
    | url                                       { act.longhand(prop::listStyleImage, $1); }
    ;

border_values_list
    : border_value
    | border_values_list border_value
    ;

border_value
    : BORDER_STYLE                              { act.tokenLonghand(prop::borderStyle); }
    | BORDER_WIDTH                              { act.tokenLonghand(prop::borderTopWidth); }
    | numeric_unit                              { act.longhand(prop::borderTopWidth, $1); }
    | color_code                                { act.longhand(prop::borderColor, $1); }
    | IDENT                                     { act.tokenText(); }
    ;

border_widthlist
    : border_width_val1
    | border_width_val2
    | border_width_val3
    | border_width_val4
    ;

border_width_val1
    : borderwidthvalue                          { $$ = act.longhand(prop::borderTopWidth, $1); }
    ;

border_width_val2
    : border_width_val1 borderwidthvalue        { $$ = act.sideValue(prop::borderLeftWidth, $1, $2); }
    ;

border_width_val3
    : border_width_val2 borderwidthvalue        { $$ = act.sideValue(prop::borderRightWidth, $1, $2); }
    ;

border_width_val4
    : border_width_val3 borderwidthvalue        { $$ = act.sideValue(prop::borderBottomWidth, $1, $2); }
    ;

borderwidthvalue
    : numeric_unit
    | BORDER_WIDTH                              { $$ = act.tokenText(); }
    ;

marginlist
    : margin_val1
    | margin_val2
    | margin_val3
    | margin_val4
    ;

margin_val1
    : numeric_unit                              { $$ = act.longhand(prop::marginTop, $1); }
    ;

margin_val2
    : margin_val1 numeric_unit                  { $$ = act.sideValue(prop::marginLeft, $1, $2); }
    ;

margin_val3
    : margin_val2 numeric_unit                  { $$ = act.sideValue(prop::marginRight, $1, $2); }
    ;

margin_val4
    : margin_val3 numeric_unit                  { $$ = act.sideValue(prop::marginBottom, $1, $2); }
    ;

paddinglist
    : padding_val1
    | padding_val2
    | padding_val3
    | padding_val4
    ;

padding_val1
    : numeric_unit                              { $$ = act.longhand(prop::paddingTop, $1); }
    ;

padding_val2
    : padding_val1 numeric_unit                 { $$ = act.sideValue(prop::paddingLeft, $1, $2); }
    ;

padding_val3
    : padding_val2 numeric_unit                 { $$ = act.sideValue(prop::paddingRight, $1, $2); }
    ;

padding_val4
    : padding_val3 numeric_unit                 { $$ = act.sideValue(prop::paddingBottom, $1, $2); }
    ;

%%

namespace cssfilter {

int runParser(ParseActions& act) { return cssread_parse(act); }

const char* tokenKindName(int kind) { return yytname[YYTRANSLATE(kind)]; }

}  // namespace cssfilter
