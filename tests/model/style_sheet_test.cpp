/*
 * Checks how a sheet turns its rules into the style of a name. Rules go in through addRule();
 * collectDeclarations() gives the declarations of the matching rules in order, and computeStyle()
 * lets the last value of each property win and keeps the result for later requests. A test with
 * generated rules holds the sheet's indexed lookup against a plain walk over the rules. The last
 * two tests count matches() calls to show how few selectors a request asks.
 */
#include "model/style_sheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/model_factory.h"
#include "support/model_builders.h"

namespace cssfilter {
namespace {

// A rule in the sheet's arena from selector texts ("ul li" becomes a
// contextual selector) and (property id, value) pairs.
const CssRule* rule(StyleSheet& sheet, std::vector<std::string> selectorTexts,
                    std::vector<std::pair<PropertyId, const char*>> declarations) {
    return test::ruleOf(sheet, selectorTexts, declarations);
}

TEST(Cascade, LastDeclarationWinsWithinAndAcrossRules) {
    StyleSheet sheet;
    sheet.addRule(rule(sheet, {"A"}, {{24, "red"}, {39, "bold"}}));
    sheet.addRule(rule(sheet, {"B"}, {{24, "green"}}));
    sheet.addRule(rule(sheet, {"A"}, {{24, "blue"}, {0, "x"}, {0, "y"}, {39, "normal"}, {39, "bolder"}}));
    sheet.addRule(rule(sheet, {"B", "A"}, {{34, "12pt"}}));
    // A null rule is ignored: five calls leave the four rules counted at the end of the test.
    sheet.addRule(nullptr);

    // The first, third and fourth rules name A. Property 24 goes from red to blue, 39 from bold
    // over normal to bolder, and 34 comes in through the list B, A. Id 0 is kept like any other
    // and ends at y, which makes four properties.
    const ComputedStyle& a = sheet.computeStyle("A");
    EXPECT_EQ(a.name(), "A");
    EXPECT_EQ(a.propertyCount(), 4u);
    EXPECT_EQ(a.getValueText(24), "blue");
    EXPECT_EQ(a.getValueText(39), "bolder");
    EXPECT_EQ(a.getValueText(0), "y");
    EXPECT_EQ(a.getValueText(34), "12pt");

    BorrowedDeclarationList collected = sheet.collectDeclarations("A");
    std::vector<std::string> texts;
    for (const Declaration* d : collected) texts.emplace_back(d->valueText());
    // Overridden declarations stay in this list: eight entries for four properties, rule by rule
    // and in written order within each rule.
    EXPECT_EQ(texts, (std::vector<std::string>{"red", "bold", "blue", "x", "y", "normal", "bolder", "12pt"}));
    EXPECT_EQ(collected[0], sheet.rules()[0]->declarations()[0]);
    EXPECT_EQ(sheet.rules().size(), 4u);
}

TEST(Cascade, CacheReturnsTheSameObject) {
    StyleSheet sheet;
    sheet.addRule(rule(sheet, {"A"}, {{24, "red"}}));
    const ComputedStyle* first = &sheet.computeStyle("A");
    // A name without rules is cached as well, as an empty style, so the rule added for it below
    // comes too late.
    const ComputedStyle* none = &sheet.computeStyle("nothing");
    EXPECT_EQ(none->propertyCount(), 0u);
    // Rules added later do not change what was cached.
    sheet.addRule(rule(sheet, {"A"}, {{24, "blue"}}));
    sheet.addRule(rule(sheet, {"nothing"}, {{24, "blue"}}));
    EXPECT_EQ(&sheet.computeStyle("A"), first);
    EXPECT_EQ(first->getValueText(24), "red");
    EXPECT_EQ(&sheet.computeStyle("nothing"), none);
    EXPECT_EQ(none->propertyCount(), 0u);
    // The cache covers computed styles only. Collecting looks at the rules again and finds both
    // red and blue.
    EXPECT_EQ(sheet.collectDeclarations("A").size(), 2u);
}

TEST(Cascade, MatchesByExactText) {
    StyleSheet sheet;
    sheet.addRule(rule(sheet, {"P"}, {{24, "red"}}));
    sheet.addRule(rule(sheet, {"ul li"}, {{39, "bold"}}));
    sheet.addRule(rule(sheet, {""}, {{37, "italic"}}));
    struct Case {
        const char* name;
        std::size_t count;
    };
    // Each rule has one declaration, so the count is also the number of rules matched. The
    // contextual rule is reached by "ul li" and by its last part li, but not by ul. The empty name
    // has a rule of its own, which a single blank does not reach.
    const Case cases[] = {{"P", 1}, {"p", 0}, {"li", 1}, {"ul li", 1}, {"ul", 0}, {"", 1}, {" ", 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(sheet.computeStyle(cases[i].name).propertyCount(), cases[i].count) << "row " << i;
        EXPECT_EQ(sheet.collectDeclarations(cases[i].name).size(), cases[i].count) << "row " << i;
    }
}

TEST(ComputedStyleAccess, AbsentPropertyGivesIdZeroAndEmptyText) {
    Arena arena;
    ComputedStyle style(arena, "p");
    std::string text = "red";
    style.setValue(24, text);
    // The caller's string is overwritten after each setValue(), so the style has to keep its own
    // copy. Setting 24 again replaces the value and adds no second property.
    text = "blue";
    style.setValue(24, text);
    text = "gone";
    EXPECT_EQ(style.propertyCount(), 1u);
    const Declaration present = style.getDeclaration(24);
    EXPECT_EQ(present.propertyId(), 24);
    EXPECT_EQ(present.valueText(), "blue");
    EXPECT_STREQ(present.valueCString(), "blue");
    const Declaration absent = style.getDeclaration(39);
    EXPECT_EQ(absent.propertyId(), 0);
    EXPECT_EQ(absent.valueText(), "");
    EXPECT_EQ(style.getValueText(39), "");
}

TEST(Cascade, AtRuleTextsAreRecordedAndGiveNoStyles) {
    StyleSheet sheet;
    sheet.addImport("url(a.css)");
    sheet.addImport(nullptr);
    sheet.addImport("'b.css'");
    sheet.addFontDefinition("url(f.ttf)");
    sheet.addFontDefinition(nullptr);
    // Texts are kept as given, with their quotes and url(), in the order added. The null ones
    // leave no entry.
    EXPECT_EQ(std::vector<std::string_view>(sheet.imports().begin(), sheet.imports().end()),
              (std::vector<std::string_view>{"url(a.css)", "'b.css'"}));
    EXPECT_EQ(std::vector<std::string_view>(sheet.fontDefinitions().begin(), sheet.fontDefinitions().end()),
              (std::vector<std::string_view>{"url(f.ttf)"}));
    EXPECT_TRUE(sheet.rules().empty());
    EXPECT_EQ(sheet.computeStyle("url(a.css)").propertyCount(), 0u);
}

// The walk over every rule, as the cascade is defined; the sheet's indexed
// answers must equal it.
std::vector<const Declaration*> walk(const StyleSheet& sheet, const std::string& name) {
    const SimpleSelector query(name);
    // This goes through CssRule::matches() alone and uses nothing of the index, so the two answers
    // are found independently.
    std::vector<const Declaration*> result;
    for (const CssRule* r : sheet.rules()) {
        if (!r->matches(&query)) continue;
        // A rule is asked once and gives its declarations once, however many of its selectors fit
        // the name.
        for (const Declaration* d : r->declarations()) result.push_back(d);
    }
    return result;
}

TEST(Cascade, IndexedAnswersEqualTheFullWalk) {
    StyleSheet sheet;
    // The names overlap: a request for b is answered by b, and also by "a b" and "c a b" through
    // their last part. One request thus has to merge rules found under different selector texts
    // and keep them in rule order.
    const char* names[] = {"a", "b", "c", "a b", "b a", "c a b", "*", "p.x", ""};
    unsigned seed = 12345;
    // A fixed seed gives the same rules in every run. The unsigned arithmetic wraps by definition,
    // and the shift drops the low bits, which repeat with short periods in this kind of generator.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int r = 0; r < 300; ++r) {
        std::vector<std::string> selectors;
        // One to three names are drawn, and the same one may come up twice. The index must still
        // give such a rule's declarations once, as the walk does.
        for (unsigned n = 1 + next() % 3; n > 0; --n) selectors.push_back(names[next() % std::size(names)]);
        const std::string value = "v" + std::to_string(r);
        std::vector<std::pair<PropertyId, const char*>> declarations;
        for (unsigned n = next() % 3; n > 0; --n)
            declarations.push_back({static_cast<PropertyId>(next() % 4), value.c_str()});
        sheet.addRule(rule(sheet, selectors, declarations));
        // Asking between additions indexes the rules in several batches.
        if (r % 60 == 7) {
            for (const char* query : {"a", "c a b", ""}) {
                EXPECT_EQ(sheet.collectDeclarations(query), walk(sheet, query))
                    << "rule " << r << " [" << query << "]";
            }
        }
    }
    const char* queries[] = {"a", "b", "c", "a b", "b a", "c a b", "*", "p.x", "", "x", "a  b"};
    for (std::size_t i = 0; i < std::size(queries); ++i) {
        std::vector<const Declaration*> expected = walk(sheet, queries[i]);
        BorrowedDeclarationList got = sheet.collectDeclarations(queries[i]);
        EXPECT_EQ(got, expected) << "row " << i << " [" << queries[i] << "]";
        Arena arena;
        // Replaying the walk's declarations in order rebuilds the cascade without the sheet, since
        // a later value for an id replaces the earlier one.
        ComputedStyle reference(arena, queries[i]);
        for (const Declaration* d : expected) reference.setValue(d->propertyId(), d->valueText());
        EXPECT_EQ(sheet.computeStyle(queries[i]).properties(), reference.properties())
            << "row " << i << " [" << queries[i] << "]";
    }
}

// Counts how often rules are asked; the index keeps a request to the rules
// whose selectors can match it.
class CountingSelector final : public SimpleSelector {
  public:
    CountingSelector(std::string_view name, int* calls) : SimpleSelector(name), calls_(calls) {}
    bool matches(const Selector* query) const override {
        // The count lies outside the object, which is why this const method can raise it.
        ++*calls_;
        return SimpleSelector::matches(query);
    }

  private:
    // Not owned. The counter has to outlive the last call of matches().
    int* calls_;
};

TEST(Cascade, ARequestTouchesOnlyRulesThatCanMatch) {
    int calls = 0;
    StyleSheet sheet;
    const int rules = 2000;
    const ModelFactory factory(sheet.arena());
    for (int i = 0; i < rules; ++i) {
        auto selectors = factory.createSelectorList();
        const std::string name = "s" + std::to_string(i);
        // The name is copied into the sheet's arena first, because the local string ends with this
        // pass of the loop while the selector lives on.
        selectors->append(sheet.arena().make<CountingSelector>(sheet.arena().copyText(name), &calls));
        auto declarations = factory.createDeclarationList();
        declarations->append(factory.createDeclaration(24, "red"));
        sheet.addRule(factory.createRule(selectors, declarations));
    }
    for (int i = 0; i < rules; ++i) {
        const std::string name = "s" + std::to_string(i);
        EXPECT_EQ(sheet.computeStyle(name).propertyCount(), 1u);
        EXPECT_EQ(sheet.collectDeclarations(name).size(), 1u);
    }
    // Each name is requested twice, once computed and once collected, and each request may ask a
    // single selector: 2 * 2000 = 4000 calls. Asking every rule would take 2000 calls for one
    // request.
    EXPECT_EQ(calls, 2 * rules);
}

// A long selector list: each request asks only the selector named like it,
// not the selectors before it in the list.
TEST(Cascade, ARequestAsksOneSelectorOfALongList) {
    int calls = 0;
    StyleSheet sheet;
    const int names = 2000;
    const ModelFactory factory(sheet.arena());
    auto selectors = factory.createSelectorList();
    for (int i = 0; i < names; ++i) {
        const std::string name = "s" + std::to_string(i);
        selectors->append(sheet.arena().make<CountingSelector>(sheet.arena().copyText(name), &calls));
    }
    auto declarations = factory.createDeclarationList();
    declarations->append(factory.createDeclaration(24, "red"));
    declarations->append(factory.createDeclaration(39, "bold"));
    sheet.addRule(factory.createRule(selectors, declarations));
    for (int i = 0; i < names; ++i) {
        EXPECT_EQ(sheet.collectDeclarations("s" + std::to_string(i)).size(), 2u) << "name " << i;
    }
    // The text s begins every name in the list but equals none. This request must not ask any
    // selector, because the count below leaves room for just one call for each of the 2000 names.
    EXPECT_EQ(sheet.collectDeclarations("s").size(), 0u);
    EXPECT_EQ(calls, names);
}

}  // namespace
}  // namespace cssfilter
