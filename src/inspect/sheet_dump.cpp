/*
 * Flattens a parsed style sheet into text, walking its lists in stored order without sorting, so
 * the output reflects the order the sheet holds. Texts are copied as they are, without escaping.
 */
#include "inspect/sheet_dump.h"

namespace cssfilter {

namespace {

const char* kindName(SelectorKind kind) {
    switch (kind) {
        case SelectorKind::Simple:
            return "simple";
        case SelectorKind::Universal:
            return "universal";
        case SelectorKind::Class:
            return "class";
        case SelectorKind::Contextual:
            return "contextual";
        // Shares the return below, which also serves values outside the enumerators.
        case SelectorKind::None:
            break;
    }
    return "none";
}

}  // namespace

std::string dumpStyleSheet(const StyleSheet& styleSheet) {
    std::string dump;
    for (std::string_view text : styleSheet.imports()) dump.append("import ").append(text).append("\n");
    for (std::string_view text : styleSheet.fontDefinitions())
        dump.append("font-definition ").append(text).append("\n");
    for (const CssRule* rule : styleSheet.rules()) {
        dump += "rule\n";
        for (const Selector* selector : rule->selectors()) {
            // A null entry still gets a line, so the output shows its position in the list.
            if (selector == nullptr) {
                dump += "  selector (null)\n";
                continue;
            }
            dump += std::string("  selector ") + kindName(selector->kind()) + ": " + selector->text() + "\n";
        }
        for (const Declaration* declaration : rule->declarations()) {
            const PropertyId id = declaration->propertyId();
            const char* name = propertyNameOf(id);
            dump += "  declaration " + std::to_string(id);
            // propertyNameOf() may return null; the ID is then printed alone.
            if (name != nullptr) dump += std::string(" ") + name;
            dump.append(": ").append(declaration->valueText()).append("\n");
        }
    }
    return dump;
}

}  // namespace cssfilter
