#include "support/model_builders.h"

namespace cssfilter::test {

Arena& testArena() {
    static Arena arena;
    return arena;
}

ModelFactory factory() {
    return ModelFactory(testArena());
}

namespace {

// The blank-separated parts of a selector text.
std::vector<std::string> partsOf(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1) {
        parts.push_back(text.substr(start, blank - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

const CssRule* ruleOf(StyleSheet& sheet, const std::vector<std::string>& selectorTexts,
                      const std::vector<std::pair<PropertyId, const char*>>& declarations) {
    const ModelFactory sheetFactory(sheet.arena());
    SelectorList* selectors = sheetFactory.createSelectorList();
    for (const std::string& text : selectorTexts) {
        const std::vector<std::string> parts = partsOf(text);
        if (parts.size() == 1) {
            selectors->append(sheetFactory.createSimpleSelector(text.c_str()));
            continue;
        }
        SelectorList* leading = sheetFactory.createSelectorList();
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            leading->append(sheetFactory.createSimpleSelector(parts[i].c_str()));
        }
        const Selector* last = sheetFactory.createSimpleSelector(parts.back().c_str());
        selectors->append(sheetFactory.createContextualSelector(leading, last));
    }
    DeclarationList* list = sheetFactory.createDeclarationList();
    for (const auto& [id, text] : declarations) list->append(sheetFactory.createDeclaration(id, text));
    return sheetFactory.createRule(selectors, list);
}

}  // namespace cssfilter::test
