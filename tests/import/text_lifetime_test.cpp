// The import parses with declarations and selectors that refer into its
// text instead of copies: their texts must be the same, unquoted alike, and
// lie inside the text when they came from it whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cssread/style_sheet_parser.h"
#include "model/style_sheet.h"

namespace cssfilter::test {
namespace {

std::vector<const Declaration*> declarationsOf(const StyleSheet& sheet) {
    std::vector<const Declaration*> all;
    for (const CssRule* rule : sheet.rules()) {
        for (const Declaration* declaration : rule->declarations()) all.push_back(declaration);
    }
    return all;
}

bool within(std::string_view inner, std::string_view outer) {
    return !inner.empty() && inner.data() >= outer.data() &&
           inner.data() + inner.size() <= outer.data() + outer.size();
}

TEST(TextLifetime, TextsInPlaceMatchTheCopiesAndLieInTheText) {
    const std::string text =
        "p { color: red; font-family: 'Times New Roman'; margin: 1pt 2pt; background: #ff0000 }\n"
        "h1 { font: bold 12pt/14pt \"Arial\"; border: thin solid blue; x-unknown: 3em }\n"
        "h2 { broken: ; } h3 { list-style: disc inside; text-decoration: underline }\n"
        "p.note, .x, #top, a:link, div em.y, q./**/z, .fa:before, b.c:visited, a/**/:active { color: red }";
    StyleSheet copied;
    StyleSheet inPlace;
    ASSERT_EQ(parseStyleSheet(std::string_view(text), copied), 0);
    ASSERT_EQ(parseStyleSheet(std::string_view(text), inPlace, nullptr, TextLifetime::OutlivesSheet), 0);

    const std::vector<const Declaration*> expected = declarationsOf(copied);
    const std::vector<const Declaration*> actual = declarationsOf(inPlace);
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_GE(actual.size(), 14u);
    std::size_t referring = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(actual[i]->equals(*expected[i])) << i << ": " << actual[i]->valueText();
        EXPECT_EQ(actual[i]->kind(), expected[i]->kind()) << i;
        EXPECT_FALSE(within(expected[i]->valueText(), text)) << i;
        if (within(actual[i]->valueText(), text)) ++referring;
    }
    // Every value here is one token; quotes are dropped where it lies.
    EXPECT_EQ(referring, actual.size());

    // The selectors' texts are the same; the names and classes lie in the
    // text, the id (made with its "#") and the parts split by a comment or a
    // dropped class do not.
    std::vector<std::string> names;
    std::vector<std::string> inText;
    for (std::size_t r = 0; r < inPlace.rules().size(); ++r) {
        const auto selectors = inPlace.rules()[r]->selectors();
        const auto copies = copied.rules()[r]->selectors();
        ASSERT_EQ(selectors.size(), copies.size());
        for (std::size_t i = 0; i < selectors.size(); ++i) {
            std::string name;
            std::string copy;
            selectors[i]->appendText(name);
            copies[i]->appendText(copy);
            EXPECT_EQ(name, copy);
            names.push_back(name);
            const std::optional<std::string_view> stored = selectors[i]->storedText();
            if (stored && within(*stored, text)) inText.push_back(name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"p", "h1", "h3", "p.note", ".x", "#top", "a:link", "div em.y",
                                               "q.z", "fa:before", "bc", "a:active"}));
    // Joined names lie in the text when their parts lie next to each other.
    EXPECT_EQ(inText, (std::vector<std::string>{"p", "h1", "h3", "p.note", ".x", "a:link", "fa:before"}));
}

}  // namespace
}  // namespace cssfilter::test
