// Why the import dropped or left something unused, in words a CSS author
// understands: a table of causes, and a table of rules that give each finding
// of the explain report its cause from where it lies (selector, property
// name, value), its token and the text before it. First matching rule wins.
#pragma once

#include <string_view>

namespace cssfilter::tool {

// What the explain report found.
enum class FindingKind {
    droppedRule,           // error recovery dropped a rule
    skippedAtRule,         // an at-rule the dialect does not read
    unknownProperty,       // a property name the filter does not know
    valuelessDeclaration,  // a declaration whose value kept no text
    skippedBytes,          // bytes the scanner skipped
    unreadDeclaration,     // a declaration no conversion read
    functionValue,         // a declaration whose value is a function the dialect reads as its name alone
};

// Where in a rule a finding lies.
enum class Region { any, selector, propertyName, value, atRule, contextualRecord };

struct Cause {
    const char* key;       // stable, for JSON: "child-combinator"
    const char* what;      // what was written, as the author sees it
    const char* expected;  // what the dialect reads there instead
};

// The cause of a finding. `token` is the token at which a rule's error was
// found (or the skipped bytes, the at-rule, the property name); `before` the
// text of the same selector or declaration before it (for a dropped rule in
// a declaration: from its property name on).
const Cause& classifyFinding(FindingKind kind, Region region, std::string_view token,
                             std::string_view before);

// Whether `name` (ASCII case ignored) is a property of standard CSS: an
// unknown property that is one is a property the dialect lacks, not a
// misspelling.
bool isStandardProperty(std::string_view name);

// Every cause, in the order the report explains them.
const Cause* causesBegin();
const Cause* causesEnd();

}  // namespace cssfilter::tool
