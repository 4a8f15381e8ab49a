/*
 * Exercises selectors, the rules made of them, and how a query finds a rule. Selectors come mostly
 * from the test factory; their other text forms are held against text(), and tables of queries
 * then check what matches. Matching compares whole texts, with one extension: a contextual
 * selector also matches what its last component matches. The null cases check what the factory
 * refuses and that it leaves the caller's lists alone. The last test uses arenas of its own,
 * because where declarations lie in memory decides how a rule holds them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/model_factory.h"
#include "support/model_builders.h"

namespace cssfilter {
namespace {

using test::factory;
using test::testArena;

const Selector* contextual(std::vector<const Selector*> leading, const Selector* last) {
    // The leading parts go into a list and the last one is passed apart, as the factory wants
    // them. The leading list may be empty but must exist, since a null list gives a null selector.
    SelectorList* list = factory().createSelectorList();
    for (const Selector* s : leading) list->append(s);
    return factory().createContextualSelector(list, last);
}

const Selector* simple(const char* name) {
    return factory().createSimpleSelector(name);
}

std::vector<const Selector*> one(const Selector* s) {
    return {s};
}

// The forms that build no string say what text() and matchTexts() say.
void expectFormsAgreeWithText(const Selector& s, std::size_t row) {
    // This string is the yardstick for the size, append, equality and hash checks below.
    const std::string text = s.text();
    EXPECT_EQ(s.textSize(), text.size()) << "row " << row;
    // Starting from a string that is not empty shows that appendText() adds to its argument and
    // does not replace it.
    std::string appended = "x";
    s.appendText(appended);
    EXPECT_EQ(appended, "x" + text) << "row " << row;
    EXPECT_TRUE(s.textEquals(text)) << "row " << row;
    // Near misses: one character too many at either end, then one too few at either end, then a
    // wrong last character. A comparison that ignored the length or the last character would
    // accept one of them. The guard matters because substr(1) throws on an empty string and back()
    // needs a character.
    std::vector<std::string> misses{text + " ", text + ".", "." + text};
    if (!text.empty()) {
        misses.push_back(text.substr(1));
        misses.push_back(text.substr(0, text.size() - 1));
        std::string changed = text;
        // A text that already ends in z gets y, so the changed text differs from the original in
        // every case.
        changed.back() = changed.back() == 'z' ? 'y' : 'z';
        misses.push_back(changed);
    }
    for (const std::string& miss : misses)
        EXPECT_FALSE(s.textEquals(miss)) << "row " << row << " [" << text << "] vs [" << miss << "]";
    // storedText() may have nothing to give; its result is held against the text only when there
    // is one.
    if (const std::optional<std::string_view> stored = s.storedText()) {
        EXPECT_EQ(*stored, text) << "row " << row;
    }
    // appendMatchTexts() writes the texts back to back into one string and records the offset
    // where each ends. For example, "liul li" with ends 2 and 7 is cut into "li" and "ul li".
    // Without the ends the pieces could not be told apart.
    std::string texts;
    std::vector<std::size_t> ends;
    s.appendMatchTexts(texts, ends);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end : ends) {
        pieces.push_back(texts.substr(start, end - start));
        start = end;
    }
    EXPECT_EQ(pieces, s.matchTexts()) << "row " << row;
    std::vector<std::uint32_t> expectedHashes;
    constexpr HashKey key{0x01234567u, 0x89abcdefu};
    // One hash is expected for each match text, in the same order as the texts.
    for (const std::string& piece : pieces) expectedHashes.push_back(keyedHash(key, piece));
    // The 7 is a marker: the hashes have to be added behind what the vector already holds. It is
    // checked and then removed before the comparison.
    std::vector<std::uint32_t> hashes{7};
    s.appendMatchTextHashes(key, hashes);
    EXPECT_EQ(hashes.front(), 7u) << "row " << row;
    hashes.erase(hashes.begin());
    EXPECT_EQ(hashes, expectedHashes) << "row " << row;
    // The hasher gets x first and the selector's text after it, and has to end at the hash of the
    // joined string. The result may therefore not depend on how the characters are split between
    // calls.
    KeyedHasher hasher{KeyedMix(key)};
    hasher.add("x");
    s.hashText(hasher);
    EXPECT_EQ(hasher.finish(), keyedHash(key, "x" + text)) << "row " << row;
}

TEST(SelectorText, TextAndKindOfEveryKind) {
    struct Case {
        // Rows hold functions, so a selector is made when its row runs and not while the table is
        // being built.
        std::function<const Selector*()> make;
        const char* text;
        SelectorKind kind;
    };
    // A null name reads as the empty text, and a null half of a joined selector adds nothing. A
    // class selector writes its own dot, so an empty element still gives .note. No leading
    // component means no blank, but an empty leading component keeps one: " li". Joined selectors
    // count as Simple whichever of the two factory calls made them.
    const Case cases[] = {
        {[] { return simple("p"); }, "p", SelectorKind::Simple},
        {[] { return simple(nullptr); }, "", SelectorKind::Simple},
        {[] { return factory().createJoinedSelector("a", ":link"); }, "a:link", SelectorKind::Simple},
        {[] { return factory().createJoinedSelector(nullptr, "note"); }, "note", SelectorKind::Simple},
        {[] { return factory().createJoinedSelector("p", nullptr); }, "p", SelectorKind::Simple},
        {[] { return factory().createJoinedSelectorInPlace("fa-pen", ":before"); }, "fa-pen:before",
         SelectorKind::Simple},
        {[] { return factory().createJoinedSelectorInPlace("", ":link"); }, ":link", SelectorKind::Simple},
        {[] { return factory().createJoinedSelectorInPlace("a", ""); }, "a", SelectorKind::Simple},
        {[] { return factory().createUniversalSelector(); }, "*", SelectorKind::Universal},
        {[] { return factory().createClassSelector("p", "note"); }, "p.note", SelectorKind::Class},
        {[] { return factory().createClassSelector("", "note"); }, ".note", SelectorKind::Class},
        {[] { return contextual(one(simple("a")), simple("b")); }, "a b", SelectorKind::Contextual},
        {[] { return contextual(one(simple("ul")), simple("li")); }, "ul li", SelectorKind::Contextual},
        {[] { return contextual({}, simple("li")); }, "li", SelectorKind::Contextual},
        {[] { return contextual(one(simple("")), simple("li")); }, " li", SelectorKind::Contextual},
        {[] { return contextual(one(simple("div")), factory().createClassSelector("p", "note")); },
         "div p.note", SelectorKind::Contextual},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Selector* s = cases[i].make();
        ASSERT_NE(s, nullptr) << "row " << i;
        EXPECT_EQ(s->text(), cases[i].text) << "row " << i;
        EXPECT_EQ(s->kind(), cases[i].kind) << "row " << i;
        expectFormsAgreeWithText(*s, i);
    }
}

// Contextual selectors with null, empty and nested components.
TEST(SelectorText, FormsAgreeWithTextForOddComponents) {
    auto build = [](std::vector<const Selector*> parts) -> const Selector* {
        // The factory gives null when the last part is null, so component lists that end in null
        // are handed to make() directly.
        SelectorList components(testArena());
        for (const Selector* part : parts) components.append(part);
        return ContextualSelector::make(testArena(), components.elements(), nullptr);
    };
    std::vector<const Selector*> rows;
    rows.push_back(build({}));
    {
        std::vector<const Selector*> v;
        v.push_back(nullptr);
        v.push_back(simple("a"));
        v.push_back(nullptr);
        rows.push_back(build(v));
    }
    {
        std::vector<const Selector*> v;
        v.push_back(simple("a"));
        v.push_back(simple(""));
        rows.push_back(build(v));
    }
    {
        std::vector<const Selector*> v;
        v.push_back(factory().createClassSelector("", ""));
        v.push_back(contextual(one(simple("b")), factory().createClassSelector("c", "d")));
        rows.push_back(build(v));
    }
    // No components give the empty text, and null components add neither characters nor a blank.
    // An empty component that is not null does keep its blank, hence "a " in row 2. In row 3 the
    // class selector with two empty parts leaves its lone dot, followed by the nested contextual
    // text.
    const char* texts[] = {"", "a", "a ", ". b c.d"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->text(), texts[i]) << "row " << i;
        expectFormsAgreeWithText(*rows[i], i);
    }
}

// Queries other than plain simple selectors compare whole texts too.
TEST(RuleMatching, QueriesOfEveryKindCompareTexts) {
    auto pNote = factory().createClassSelector("p", "note");
    EXPECT_TRUE(pNote->matches(factory().createClassSelector("p", "note")));
    // This query is of kind Simple, yet it reads p.note, and the text is what counts.
    EXPECT_TRUE(pNote->matches(factory().createJoinedSelector("p.", "note")));
    // The class selector adds its own dot to the one in its element, so this query reads p..note.
    EXPECT_FALSE(pNote->matches(factory().createClassSelector("p.", "note")));
    EXPECT_FALSE(pNote->matches(factory().createClassSelector("p", "not")));
    // A selector of two pieces compares its joined text, wherever the
    // other's text splits.
    auto joined = factory().createJoinedSelectorInPlace("a", ":link");
    EXPECT_TRUE(joined->matches(simple("a:link")));
    EXPECT_TRUE(joined->matches(factory().createJoinedSelectorInPlace("a:", "link")));
    EXPECT_TRUE(simple("a:link")->matches(joined));
    EXPECT_FALSE(joined->matches(simple("a:lin")));
    // The query reads a:links, which agrees with a:link up to the end of the shorter text and is
    // one character too long.
    EXPECT_FALSE(joined->matches(factory().createJoinedSelectorInPlace("a:l", "inks")));
    // This matches through the last component, because the contextual selector's own text is "p
    // a:link".
    EXPECT_TRUE(contextual(one(simple("p")), joined)->matches(simple("a:link")));
    auto ab = contextual(one(simple("a")), simple("b"));
    EXPECT_TRUE(ab->matches(contextual(one(simple("a")), simple("b"))));
    EXPECT_TRUE(simple("a b")->matches(ab));
    // The extension for the last component belongs to the selector being asked, not to the query:
    // here the contextual selector accepts plain b, while the line above needs the whole text "a
    // b".
    EXPECT_TRUE(ab->matches(simple("b")));
    // The query counts as its whole text "a c", which is neither "a b" nor b. The shared leading a
    // does not help.
    EXPECT_FALSE(ab->matches(contextual(one(simple("a")), simple("c"))));
}

TEST(SelectorText, ContextualSkipsNullComponentsAndTrailingBlank) {
    SelectorList components(testArena());
    components.append(simple("a"));
    components.append(nullptr);
    components.append(simple("b"));
    components.append(nullptr);
    const ContextualSelector& s = *ContextualSelector::make(testArena(), components.elements(), nullptr);
    EXPECT_EQ(s.text(), "a b");
    // A null last component matches nothing beyond the joined text.
    EXPECT_TRUE(s.matches(simple("a b")));
    EXPECT_FALSE(s.matches(simple("b")));
}

// The rule applies to a style exactly when one of its selectors matches the
// style name's query.
TEST(RuleMatching, MatchingTable) {
    struct Case {
        const char* what;
        // The list is made anew inside the loop, right before the rule that takes it.
        std::function<SelectorList*()> selectors;
        std::vector<const char*> matching;
        std::vector<const char*> notMatching;
    };
    auto listOf = [](std::vector<const Selector*> v) {
        auto list = factory().createSelectorList();
        for (auto& s : v) list->append(s);
        return list;
    };
    // Names are asked as simple selectors and compared exactly, so case and blanks count: P is not
    // found as p, nor "ul li" with two blanks. The universal selector is no wildcard here; it
    // matches the name * and not p. A class selector without an element matches .note but not
    // p.note.
    const Case cases[] = {
        {"simple P", [&] { return listOf(one(simple("P"))); }, {"P"}, {"p", " P", "P ", ""}},
        {"universal",
         [&] { return listOf(one(factory().createUniversalSelector())); },
         {"*"},
         {"p", "", "* "}},
        {"contextual ul li",
         [&] { return listOf(one(contextual(one(simple("ul")), simple("li")))); },
         {"li", "ul li"},
         {"ul", "ul  li", "LI"}},
        {"contextual div p.note",
         [&] {
             return listOf(one(contextual(one(simple("div")), factory().createClassSelector("p", "note"))));
         },
         {"p.note", "div p.note"},
         {"div", "note", "p"}},
        {"class .note",
         [&] { return listOf(one(factory().createClassSelector("", "note"))); },
         {".note"},
         {"p.note", "note"}},
        {"list em, strong",
         [&] {
             // The selectors of one list are alternatives. Either name alone finds the rule, but
             // the list written out as one text is not the text of either selector.
             std::vector<const Selector*> v;
             v.push_back(simple("em"));
             v.push_back(simple("strong"));
             return listOf(v);
         },
         {"em", "strong"},
         {"em, strong", "em strong"}},
        {"empty name", [&] { return listOf(one(simple(""))); }, {""}, {" "}},
        {"nested contextual a b c",
         [&] {
             // With two leading components the rule answers to the last component c and to the
             // full text "a b c". The partial tail "b c" is neither of these.
             std::vector<const Selector*> v;
             v.push_back(simple("a"));
             v.push_back(simple("b"));
             return listOf(one(contextual(v, simple("c"))));
         },
         {"c", "a b c"},
         {"b c", "a", "b"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SelectorList* selectors = cases[i].selectors();
        // The list may be empty but has to exist: with a null list createRule() makes a rule
        // without selectors, and the matching names below would all fail.
        DeclarationList* declarations = factory().createDeclarationList();
        const CssRule* rule = factory().createRule(selectors, declarations);
        for (const char* name : cases[i].matching)
            EXPECT_TRUE(rule->matches(simple(name)))
                << "row " << i << " (" << cases[i].what << ") [" << name << "]";
        for (const char* name : cases[i].notMatching)
            EXPECT_FALSE(rule->matches(simple(name)))
                << "row " << i << " (" << cases[i].what << ") [" << name << "]";
        // A null query is not the empty name. Even the row whose selector is the empty text has to
        // refuse it.
        EXPECT_FALSE(rule->matches(nullptr)) << "row " << i;
    }
}

TEST(RuleMatching, NullSelectorEntriesAreSkipped) {
    auto selectors = factory().createSelectorList();
    selectors->append(nullptr);
    selectors->append(simple("a"));
    auto declarations = factory().createDeclarationList();
    auto rule = factory().createRule(selectors, declarations);
    EXPECT_TRUE(rule->matches(simple("a")));
    // The null entry must not be taken for a selector with empty text, which would match here.
    EXPECT_FALSE(rule->matches(simple("")));
    EXPECT_FALSE(simple("a")->matches(nullptr));
}

TEST(FactoryNullCases, ContextualSelectorNeedsBothParts) {
    SelectorList* leading = factory().createSelectorList();
    leading->append(simple("ul"));
    const Selector* none = nullptr;
    // A refused call leaves its arguments usable: the list keeps its one entry and is passed again
    // further down, where the call succeeds.
    EXPECT_EQ(factory().createContextualSelector(leading, none), nullptr);
    ASSERT_NE(leading, nullptr);
    ASSERT_EQ(leading->size(), 1u);
    EXPECT_EQ((*leading)[0]->text(), "ul");

    SelectorList* noList = nullptr;
    const Selector* last = simple("li");
    EXPECT_EQ(factory().createContextualSelector(noList, last), nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "li");

    // The pointers are kept so that the components can be compared by identity. The new selector
    // refers to the same objects, the leading ones first and the last one at the end.
    const Selector* lastRaw = last;
    const Selector* firstRaw = (*leading)[0];
    auto joined = factory().createContextualSelector(leading, last);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->components().size(), 2u);
    EXPECT_EQ(joined->components()[0], firstRaw);
    EXPECT_EQ(joined->components()[1], lastRaw);
}

TEST(FactoryNullCases, RuleWithAMissingListIsEmptyAndLeavesTheOther) {
    SelectorList* selectors = factory().createSelectorList();
    selectors->append(simple("p"));
    DeclarationList* none = nullptr;
    // One missing list empties the rule on both sides: the selector p is not taken into it, so the
    // rule does not match p, while the caller's list keeps its entry.
    auto rule = factory().createRule(selectors, none);
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->selectors().empty());
    EXPECT_TRUE(rule->declarations().empty());
    EXPECT_FALSE(rule->matches(simple("p")));
    ASSERT_NE(selectors, nullptr);
    EXPECT_EQ(selectors->size(), 1u);

    SelectorList* noSelectors = nullptr;
    DeclarationList* declarations = factory().createDeclarationList();
    declarations->append(factory().createDeclaration(24, "red"));
    rule = factory().createRule(noSelectors, declarations);
    // The same holds the other way round: the declaration given here does not reach the rule and
    // stays in the caller's list.
    EXPECT_TRUE(rule->declarations().empty());
    ASSERT_NE(declarations, nullptr);
    EXPECT_EQ(declarations->size(), 1u);
}

TEST(FactoryNullCases, RuleTakesOverBothListsInOrder) {
    auto selectors = factory().createSelectorList();
    selectors->append(simple("em"));
    selectors->append(simple("strong"));
    auto declarations = factory().createDeclarationList();
    declarations->append(factory().createDeclaration(24, "red"));
    declarations->append(factory().createDeclaration(39, "bold"));
    // Taken before the rule is made, so the check below shows that the rule gives this very object
    // and not an equal copy.
    const Declaration* first = (*declarations)[0];
    auto rule = factory().createRule(selectors, declarations);
    ASSERT_EQ(rule->selectors().size(), 2u);
    EXPECT_EQ(rule->selectors()[1]->text(), "strong");
    ASSERT_EQ(rule->declarations().size(), 2u);
    EXPECT_EQ(rule->declarations()[0], first);
    EXPECT_EQ(rule->declarations()[1]->valueText(), "bold");
}

// Declarations made one right after the other are viewed as a run; any
// other order or a gap (a text copied between them) gives a list. Either
// way the rule gives the same declarations in the same order, and a rule
// of one selector gives that selector.
TEST(RuleDeclarations, ARunWhereTheyLieTogetherElseAList) {
    Arena arena;
    Arena texts;
    // With a second arena the texts go there, and the declarations in the first one follow each
    // other without a gap. With a single arena each text is copied into the same memory and
    // separates the declarations.
    const ModelFactory separate(arena, texts);
    const ModelFactory shared(arena);
    struct Case {
        const char* what;
        const ModelFactory* factory;
        bool reversed;
        bool run;
    };
    const Case cases[] = {
        {"texts copied elsewhere", &separate, false, true},
        {"texts copied between them", &shared, false, false},
        {"not in the order made", &separate, true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The selectors first, as a parse makes them.
        const ModelFactory& make = *cases[i].factory;
        SelectorList* selectors = make.createSelectorList();
        selectors->append(make.createSimpleSelector("p"));
        std::vector<const Declaration*> made;
        for (const char* value : {"red", "bold", "1pt 2pt"})
            made.push_back(make.createDeclaration(24, value));
        // The three declarations still lie side by side, but a run would give them in the order
        // made, with red first. The rule has to keep the order it was passed, 1pt 2pt, bold, red,
        // and so needs a list.
        if (cases[i].reversed) std::swap(made[0], made[2]);
        const CssRule* rule =
            make.createRule(selectors, Span<const Declaration* const>(made.data(), made.size()));
        // A null list() is the sign that the rule views a run. This is the one check that depends
        // on the form; those after it must hold for both.
        EXPECT_EQ(rule->declarations().list() == nullptr, cases[i].run)
            << "row " << i << " (" << cases[i].what << ")";
        ASSERT_EQ(rule->declarations().size(), made.size()) << "row " << i;
        // Walking and indexing are checked separately, since each has to find the next declaration
        // in both forms.
        std::vector<const Declaration*> walked(rule->declarations().begin(), rule->declarations().end());
        EXPECT_EQ(walked, made) << "row " << i << " (" << cases[i].what << ")";
        for (std::size_t k = 0; k < made.size(); ++k)
            EXPECT_EQ(rule->declarations()[k], made[k]) << "row " << i;
        ASSERT_EQ(rule->selectors().size(), 1u) << "row " << i;
        EXPECT_EQ(rule->selectors()[0]->text(), "p") << "row " << i;
    }
    SelectorList* selectors = shared.createSelectorList();
    selectors->append(shared.createSimpleSelector("p"));
    // An empty span has no first declaration at which a run could start; the rule simply has none.
    EXPECT_TRUE(shared.createRule(selectors, Span<const Declaration* const>())->declarations().empty());
}

}  // namespace
}  // namespace cssfilter
