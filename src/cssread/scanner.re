/* scanner.re: breaks CSS text into the tokens of grammar.y. re2c turns the
 * rules into a direct-coded DFA, one condition per scanning context, that
 * reads the NUL-terminated text in place.
 *
 * Conditions, one per scanning context:
 *   TopLevel         outside blocks: start of input, after blanks, after most
 *                    selector punctuation, after a block
 *   AfterIdentifier  outside blocks, directly after an identifier (no blank
 *                    between): pseudo-classes and "." join the identifier
 *   InComment        inside a comment; its end resumes the interrupted context
 *   SkipAtRule       skipping an at-rule other than @import and @fontdef, up to
 *                    a ";" at depth 0 or the "}" that closes its block
 *   PropertyName     inside a block, where a declaration starts
 *   GenericValue     the value of a property without a context of its own
 *   BackgroundValue  the value of background
 *   FontValue        the value of font or font-family; font after its size
 *   LineHeightValue  after the slash in a font value
 *   ListStyleValue   the value of list-style (no identifiers: other words are
 *                    skipped byte by byte)
 *   BorderValue      the value of border
 *   FontSizeValue    the value of font-size, up to its first length
 *
 * Invariants:
 *   - The NUL that ends the text is the sentinel: no class below contains it,
 *     so every match stops before it and the DFA never reads beyond it. There
 *     is no buffer and no refill; a token may be as long as the text.
 *   - Within each condition the rules are listed in priority order: the
 *     longest match wins, the rule listed first wins a tie. Letters match in
 *     either case: keywords are '...' literals, and every class that names
 *     letters names both cases, negated classes included. Token texts keep
 *     the case of the input.
 *   - A unit form matches only when a unit end follows (r / s): the unit end
 *     counts for the longest match and is then given back.
 *   - Every condition ends with a rule for the byte no other rule takes:
 *     outside comments and skipped at-rules it is reported to the listener and
 *     skipped, and the context stays as it was.
 *   - Tokens carry no value: their text is the match inside the input.
 *   - At the NUL the end-of-input hook runs, the context returns to TopLevel
 *     and 0 is returned, as often as the parser asks.
 *   - No run of the text is rescanned from each of its bytes in turn. Two
 *     families of rules would read a long run and then fall back to a short
 *     token, and the next token would read the same run again:
 *     url( whose body never closes, and digits where no rule takes a bare
 *     number. A url is matched as its opening (a rule) and its body (a block
 *     of its own, urlEnd); a body that fails remembers where its run ends,
 *     and every later opening whose body starts inside that run fails too.
 *     A bare number in those contexts is matched whole, then cut back to the
 *     token the other rules give its first byte (shortNumberToken);
 *     later starts inside the same number, far enough from its end that no
 *     other rule could reach past it, take that token without the DFA.
 */

#include "cssread/grammar_parse.h"
#include "cssread/scanner.h"

namespace cssfilter {

// The enumeration in the header is the one re2c numbers its conditions by.
/*!conditions:re2c format = "static_assert(static_cast<int>(@@) == @@{num});\n"; */

int Scanner::nextToken() {
    const unsigned char* cursor = cursor_;
    const unsigned char* marker = cursor;
    // The cursor is never passed by reference, so that it can stay in a
    // register while the DFA runs.
    const auto emit = [&](int kind) {
        cursor_ = cursor;
        return kind;
    };
    const auto emitUpTo = [&](const unsigned char* end, int kind) {
        cursor_ = end;
        return kind;
    };
    for (;;) {
        token_ = cursor;
        if (insideLongNumber(cursor)) goto number_start;
        /*!re2c
        re2c:api = custom;
        re2c:api:style = free-form;
        re2c:define:YYCTYPE = "unsigned char";
        re2c:define:YYPEEK = "*cursor";
        re2c:define:YYSKIP = "++cursor;";
        re2c:define:YYBACKUP = "marker = cursor;";
        re2c:define:YYRESTORE = "rescanned_ += static_cast<std::size_t>(cursor - marker); cursor = marker;";
        re2c:define:YYSHIFT = "cursor += @@;";
        re2c:define:YYGETCONDITION = "static_cast<int>(context_)";
        re2c:define:YYSETCONDITION = "context_ = @@;";
        re2c:condenumprefix = "ScanContext::";
        re2c:yyfill:enable = 0;
        re2c:sentinel = 0;
        re2c:indent:top = 2;

        h          = [0-9a-fA-F];
        high       = [\x80-\xff];
        escape     = "\\" h{1,4} | "\\" ([\x20-\x7e] | high);
        nmstart    = [a-zA-Z] | high | escape;
        nmchar     = [a-zA-Z0-9_-] | high | escape;
        ident      = nmstart nmchar* | nmchar{3};
        num        = "-"? ([0-9]+ | [0-9]* "." [0-9]+);
        w          = [ \t\n]*;
        blank      = [\t\n\v\f\r ]+;
        string     = ["] ([\x20\x21\x23-\x7e] | high | escape)* ["]
                   | ['] ([\x20-\x26\x28-\x7e] | high | escape)* ['];
        urlchar    = [^\x00\n "')] | "\\" [ "')];
        urlopen    = 'url(';
        urlbody    = w (string | urlchar+) w ")";
        rgb        = 'rgb(' w num "%"? w "," w num "%"? w "," w num "%"? w ")";
        hexcolor   = "#" (h{3} | h{6});
        important  = "!" w 'important';
        lengthunit = 'pt' | 'mm' | 'cm' | 'pc' | 'in' | 'px';
        unitend    = [^\x00a-zA-Z0-9\\-];
        fontsize   = 'xx-small' | 'x-small' | 'small' | 'medium' | 'large' | 'x-large' | 'xx-large'
                   | 'larger' | 'smaller';
        anybyte    = [^\x00];
        end        = "\x00";

        <*> end                                     { return endOfInput(); }

        <TopLevel, AfterIdentifier> "<!--"          => TopLevel { return emit(TOK_COMMENT_OPEN); }
        <TopLevel, AfterIdentifier> "-->"           => TopLevel { return emit(TOK_COMMENT_CLOSE); }
        <AfterIdentifier> ':link'                   => TopLevel { return emit(TOK_LINK_PSCLASS); }
        <AfterIdentifier> ':visited'                => TopLevel { return emit(TOK_VISITED_PSCLASS); }
        <AfterIdentifier> ':active'                 => TopLevel { return emit(TOK_ACTIVE_PSCLASS); }
        <AfterIdentifier> ':before'                 => TopLevel { return emit(TOK_BEFORE_PSCLASS); }
        <AfterIdentifier> "."                       => TopLevel { return emit(TOK_DOT_AFTER_IDENT); }
        <TopLevel, AfterIdentifier> ident           => AfterIdentifier { return emit(TOK_IDENT); }
        <TopLevel> ':link'                          { return emit(TOK_LEADING_LINK_PSCLASS); }
        <TopLevel> ':visited'                       { return emit(TOK_LEADING_VISITED_PSCLASS); }
        <TopLevel> ':active'                        { return emit(TOK_LEADING_ACTIVE_PSCLASS); }
        <TopLevel> ':before'                        { return emit(TOK_LEADING_BEFORE_PSCLASS); }
        <TopLevel, AfterIdentifier> ':first-line'   => TopLevel { return emit(TOK_FIRST_LINE); }
        <TopLevel, AfterIdentifier> ':first-letter' => TopLevel { return emit(TOK_FIRST_LETTER); }
        <TopLevel> "."                              { return emit(TOK_DOT); }
        <TopLevel, AfterIdentifier> [#,;]           => TopLevel { return emit(*token_); }
        <TopLevel, AfterIdentifier> blank           => TopLevel { continue; }
        <TopLevel, AfterIdentifier> '@import'       => TopLevel { return emit(TOK_IMPORT_SYM); }
        <TopLevel, AfterIdentifier> '@fontdef'      => TopLevel { return emit(TOK_FONTDEF); }
        <TopLevel, AfterIdentifier> urlopen         { if (const auto* end = urlEnd(cursor)) return emitUpTo(end, TOK_URL);
                                                    cursor = giveBack(cursor, 3); context_ = ScanContext::AfterIdentifier; return emit(TOK_IDENT); }
        <TopLevel, AfterIdentifier> string          { return emit(TOK_STRING); }
        <TopLevel, AfterIdentifier> "@" ident       { startAtRule(); continue; }
        <TopLevel, AfterIdentifier> "/*"            { openComment(); continue; }
        <TopLevel, AfterIdentifier> "{"             => PropertyName { return emit('{'); }
        <TopLevel, AfterIdentifier> "*"             { return emit(TOK_WILD); }
        <TopLevel, AfterIdentifier> anybyte         { unmatchedByte(); continue; }

        // Comments do not nest: "/*" inside one is skipped like any text.
        <InComment> "/*"                            { continue; }
        <InComment> "*"+ "/"                        { context_ = commentReturn_; continue; }
        <InComment> [^\x00*/]+                      { continue; }
        <InComment> "*"+                            { continue; }
        <InComment> "/"                             { continue; }

        // Strings protect braces and semicolons; comments are not recognised
        // (braces inside them count); a quote that opens no string is skipped.
        <SkipAtRule> string                         { continue; }
        <SkipAtRule> [^\x00;{}"']+                  { continue; }
        <SkipAtRule> ";"                            { if (skipDepth_ == 0) endAtRule(cursor); continue; }
        <SkipAtRule> "{"                            { openSkippedBlock(); continue; }
        <SkipAtRule> "}"                            { if (closeSkippedBlock()) endAtRule(cursor); continue; }
        <SkipAtRule> ["']                           { continue; }

        // Shared by PropertyName and every value context, before their own rules.
        <PropertyName, GenericValue, BackgroundValue, FontValue, LineHeightValue, ListStyleValue, BorderValue, FontSizeValue> "/*"
                                                    { openComment(); continue; }
        <PropertyName, GenericValue, BackgroundValue, FontValue, LineHeightValue, ListStyleValue, BorderValue, FontSizeValue> blank
                                                    { continue; }
        <PropertyName, GenericValue, BackgroundValue, FontValue, LineHeightValue, ListStyleValue, BorderValue, FontSizeValue> "}"
                                                    => TopLevel { return emit('}'); }
        <GenericValue, BackgroundValue, FontValue, LineHeightValue, ListStyleValue, BorderValue, FontSizeValue> ";"
                                                    => PropertyName { return emit(';'); }
        <GenericValue, BackgroundValue, FontValue, LineHeightValue, ListStyleValue, BorderValue, FontSizeValue> important
                                                    { return emit(TOK_IMPORTANT_SYM); }

        <PropertyName> ":"                          => GenericValue { return emit(':'); }
        <PropertyName> [#+,\-/;]                    { return emit(*token_); }
        <PropertyName> 'background'                 => BackgroundValue { return emit(TOK_BACKGROUND); }
        <PropertyName> 'font'                       => FontValue { return emit(TOK_FONT); }
        <PropertyName> 'font-family'                => FontValue { return emit(TOK_FONT_FAMILY); }
        <PropertyName> 'list-style'                 => ListStyleValue { return emit(TOK_LIST_STYLE); }
        <PropertyName> 'border'                     => BorderValue { return emit(TOK_BORDER); }
        <PropertyName> 'font-size'                  => FontSizeValue { return emit(TOK_FONT_SIZE_PROPERTY); }
        <PropertyName> 'border-width'               { return emit(TOK_BORDER_WIDTH_PROPERTY); }
        <PropertyName> 'margin'                     { return emit(TOK_MARGIN_PROPERTY); }
        <PropertyName> 'padding'                    { return emit(TOK_PADDING_PROPERTY); }
        <PropertyName> 'text_decoration'            { return emit(TOK_TEXT_DECO_PROPERTY); }
        <PropertyName> ident                        { return emit(TOK_IDENT); }
        <PropertyName> anybyte                      { unmatchedByte(); continue; }

        <BackgroundValue> 'transparent'             { return emit(TOK_BG_COLOR); }
        <BackgroundValue> 'none'                    { return emit(TOK_BG_IMAGE); }
        <BackgroundValue> 'repeat' | 'repeat-x' | 'repeat-y' | 'no-repeat'
                                                    { return emit(TOK_BG_REPEAT); }
        <BackgroundValue> 'fixed' | 'scroll'        { return emit(TOK_BG_ATTACHMENT); }
        <BackgroundValue> 'top' | 'left' | 'right' | 'bottom' | 'center'
                                                    { return emit(TOK_BG_POSITION); }
        <GenericValue, BackgroundValue> [#+,\-/:]   { return emit(*token_); }
        <GenericValue, BackgroundValue> ident       { return emit(TOK_IDENT); }
        <GenericValue> [()]                         { return emit(TOK_IDENT); }
        <GenericValue, BackgroundValue> string      { return emit(TOK_STRING); }
        <GenericValue, BackgroundValue> hexcolor    { return emit(TOK_HEXCOLOR); }
        <GenericValue, BackgroundValue> rgb         { return emit(TOK_COLOR); }
        <GenericValue, BackgroundValue> urlopen     { if (const auto* end = urlEnd(cursor)) return emitUpTo(end, TOK_URL);
                                                    cursor = giveBack(cursor, 3); return emit(TOK_IDENT); }
        <GenericValue, BackgroundValue> num "%"     { return emit(TOK_PERCENTAGE); }
        <GenericValue, BackgroundValue> "0"         { return emit(TOK_LENGTH); }
        <GenericValue, BackgroundValue> num lengthunit / unitend
                                                    { return emit(TOK_LENGTH); }
        <GenericValue, BackgroundValue> num 'em' / unitend
                                                    { return emit(TOK_EMS); }
        <GenericValue, BackgroundValue> num 'ex' / unitend
                                                    { return emit(TOK_EXS); }
        <GenericValue> num                          { return emit(TOK_NUMBER); }
        <BackgroundValue> num                       { rememberNumber(cursor); goto number_start; }
        <GenericValue, BackgroundValue> anybyte     { unmatchedByte(); continue; }

        <FontValue> 'italic' | 'oblique'            { return emit(TOK_FONT_STYLE); }
        <FontValue> 'small-caps'                    { return emit(TOK_FONT_VARIANT); }
        <FontValue> 'bold' | 'bolder' | 'lighter' | [1-9] "00"
                                                    { return emit(TOK_FONT_WEIGHT); }
        <FontValue> 'normal'                        { return emit(TOK_FONT_NORMAL); }
        <FontValue> fontsize                        { return emit(TOK_FONT_SIZE); }
        <FontValue> num "%"                         { return emit(TOK_PERCENTAGE); }
        <FontValue> "0"                             { return emit(TOK_LENGTH); }
        <FontValue> num lengthunit / unitend        { return emit(TOK_LENGTH); }
        <FontValue> num 'em' / unitend              { return emit(TOK_EMS); }
        <FontValue> num 'ex' / unitend              { return emit(TOK_EXS); }
        <FontValue> "/"                             => LineHeightValue { return emit('/'); }
        <FontValue> ident                           { return emit(TOK_IDENT); }
        <FontValue> string                          { return emit(TOK_STRING); }
        <FontValue> [+,:]                           { return emit(*token_); }
        <FontValue> num                             { rememberNumber(cursor); goto number_start; }
        <FontValue> anybyte                         { unmatchedByte(); continue; }

        <LineHeightValue> num "%"                   => FontValue { return emit(TOK_PERCENTAGE); }
        <LineHeightValue> num lengthunit / unitend  => FontValue { return emit(TOK_LENGTH); }
        <LineHeightValue> num 'em' / unitend        => FontValue { return emit(TOK_EMS); }
        <LineHeightValue> num 'ex' / unitend        => FontValue { return emit(TOK_EXS); }
        <LineHeightValue> [+\-]                     { return emit(*token_); }
        <LineHeightValue> num                       => FontValue { return emit(TOK_NUMBER); }
        <LineHeightValue> 'normal'                  => FontValue { return emit(TOK_LINE_HEIGHT); }
        <LineHeightValue> anybyte                   { unmatchedByte(); continue; }

        <ListStyleValue> [+,:]                      { return emit(*token_); }
        <ListStyleValue> 'disc' | 'circle' | 'square' | 'decimal' | 'lower-alpha' | 'lower-roman'
            | 'upper-alpha' | 'upper-roman'         { return emit(TOK_LS_TYPE); }
        <ListStyleValue> 'none'                     { return emit(TOK_LS_NONE); }
        <ListStyleValue> 'inside' | 'outside'       { return emit(TOK_LS_POSITION); }
        <ListStyleValue> urlopen                    { if (const auto* end = urlEnd(cursor)) return emitUpTo(end, TOK_URL);
                                                    cursor = giveBack(cursor, 1); unmatchedByte(); continue; }
        <ListStyleValue> anybyte                    { unmatchedByte(); continue; }

        <BorderValue> [#+,\-/:]                     { return emit(*token_); }
        <BorderValue> hexcolor                      { return emit(TOK_HEXCOLOR); }
        <BorderValue> rgb                           { return emit(TOK_COLOR); }
        <BorderValue> num "%"                       { return emit(TOK_PERCENTAGE); }
        <BorderValue> "0"                           { return emit(TOK_LENGTH); }
        <BorderValue> num lengthunit / unitend      { return emit(TOK_LENGTH); }
        <BorderValue> num 'em' / unitend            { return emit(TOK_EMS); }
        <BorderValue> num 'ex' / unitend            { return emit(TOK_EXS); }
        <BorderValue> 'none' | 'solid' | 'dashed' | 'dotted' | 'double' | 'inset' | 'ridge' | 'groove'
            | 'outset'                              { return emit(TOK_BORDER_STYLE); }
        <BorderValue> 'thin' | 'thick' | 'medium'   { return emit(TOK_BORDER_WIDTH); }
        <BorderValue> ident                         { return emit(TOK_IDENT); }
        <BorderValue> num                           { rememberNumber(cursor); goto number_start; }
        <BorderValue> anybyte                       { unmatchedByte(); continue; }

        <FontSizeValue> fontsize                    { return emit(TOK_FONT_SIZE); }
        <FontSizeValue> num "%"                     => FontValue { return emit(TOK_PERCENTAGE); }
        <FontSizeValue> "0"                         => FontValue { return emit(TOK_LENGTH); }
        <FontSizeValue> num lengthunit / unitend    => FontValue { return emit(TOK_LENGTH); }
        <FontSizeValue> num 'em' / unitend          => FontValue { return emit(TOK_EMS); }
        <FontSizeValue> num 'ex' / unitend          => FontValue { return emit(TOK_EXS); }
        <FontSizeValue> [+,:]                       { return emit(*token_); }
        <FontSizeValue> num                         { rememberNumber(cursor); goto number_start; }
        <FontSizeValue> anybyte                     { unmatchedByte(); continue; }
        */
    number_start:
        const int kind = shortNumberToken();
        if (kind != 0) return kind;
        cursor = cursor_;
        unmatchedByte();
    }
}

// The token the rules other than the number rules give a bare number's first
// byte, in the number's context: only rules that can start with a digit, a
// dot or a minus, and none of them reaches past the number (else it would
// have been the longest match). Moves the scan past that token; 0 for a byte
// no rule takes (the scan is then past that byte).
int Scanner::shortNumberToken() {
    const unsigned char* cursor = token_;
    const auto emit = [&](int kind) {
        cursor_ = cursor;
        return kind;
    };
    const unsigned char* marker = cursor;
    switch (context_) {
        case ScanContext::BackgroundValue:
        case ScanContext::BorderValue:
            /*!local:re2c
            "-"     { return emit('-'); }
            ident   { return emit(TOK_IDENT); }
            "0"     { return emit(TOK_LENGTH); }
            end     { return emit(0); }
            anybyte { return emit(0); }
            */
        case ScanContext::FontValue:
            /*!local:re2c
            [1-9] "00" { return emit(TOK_FONT_WEIGHT); }
            ident      { return emit(TOK_IDENT); }
            "0"        { return emit(TOK_LENGTH); }
            end        { return emit(0); }
            anybyte    { return emit(0); }
            */
        default:  // FontSizeValue: a length ends the font size
            /*!local:re2c
            "0"     { context_ = ScanContext::FontValue; return emit(TOK_LENGTH); }
            end     { return emit(0); }
            anybyte { return emit(0); }
            */
    }
}

// A url's body from `cursor` (after "url("): on a match returns the byte
// after its ")", otherwise null. A body that fails has no end anywhere in the run of url characters after its
// blanks, so neither has a later body whose blanks end inside that run (the
// tabs among them are url characters of the same run).
const unsigned char* Scanner::urlEnd(const unsigned char* cursor) {
    const unsigned char* body = urlBlanksEnd(cursor);
    rescanned_ += static_cast<std::size_t>(body - cursor);
    if (body < urlRunEnd_) return nullptr;
    if (const unsigned char* end = urlBodyEnd(cursor)) return end;
    urlRunEnd_ = urlRunEnd(body);
    rescanned_ += static_cast<std::size_t>(urlRunEnd_ - body);
    return nullptr;
}

// The end of the blanks a url body may start with.
const unsigned char* Scanner::urlBlanksEnd(const unsigned char* cursor) {
    const unsigned char* start = cursor;
    /*!local:re2c
    [ \t\n]+ { return cursor; }
    end      { return start; }
    anybyte  { return start; }
    */
}

// The end of the longest url body at `cursor`, or null.
const unsigned char* Scanner::urlBodyEnd(const unsigned char* cursor) {
    const unsigned char* marker = cursor;
    /*!local:re2c
    urlbody { return cursor; }
    end     { return nullptr; }
    anybyte { return nullptr; }
    */
}

// The end of the longest run of url characters at `cursor` (`cursor` itself
// when none starts there).
const unsigned char* Scanner::urlRunEnd(const unsigned char* cursor) {
    const unsigned char* start = cursor;
    /*!local:re2c
    urlchar+ { return cursor; }
    end      { return start; }
    anybyte  { return start; }
    */
}

}  // namespace cssfilter
