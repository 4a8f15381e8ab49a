// Bytes per tiny rule, by owner: sheets of N rules of one distinct class
// selector and two declarations (the rules of dll_bench's distinct-selector
// rows) are parsed as the import parses them, and the heap each part of the
// import keeps is counted: the arena's objects (rule, selector, the rule's
// two lists, the declarations, value texts not viewed in the parsed text),
// the arenas' room left unused, the sheet's rule list, the cascade index
// (kept and at its peak while it is built), the name set, and the whole
// import's peak beyond the returned block. It prints one table; it times
// nothing.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "cssread/style_sheet_parser.h"
#include "generated_documents.h"
#include "heap_counter.h"
#include "import/name_set.h"
#include "model/style_sheet.h"

namespace cssfilter::bench {
namespace {

std::string readFile(const char* path) {
    std::string text;
    if (std::FILE* file = std::fopen(path, "rb")) {
        char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) != 0;)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// The arena's objects of the sheet's rules, counted from their layout.
struct ModelBytes {
    std::size_t rules = 0;
    std::size_t selectors = 0;
    std::size_t selectorLists = 0;
    std::size_t declarationLists = 0;
    std::size_t declarations = 0;
    std::size_t copiedTexts = 0;
};

bool inside(std::string_view part, std::string_view whole) {
    return !whole.empty() && part.data() >= whole.data() && part.data() <= whole.data() + whole.size();
}

// A selector's object, and a contextual one's components.
std::size_t selectorBytes(const Selector* selector) {
    if (selector == nullptr) return 0;
    if (selector->kind() == SelectorKind::Contextual) {
        const auto* contextual = static_cast<const ContextualSelector*>(selector);
        std::size_t bytes =
            sizeof(ContextualSelector) + contextual->components().size() * sizeof(const Selector*);
        for (const Selector* component : contextual->components()) bytes += selectorBytes(component);
        return bytes;
    }
    return selector->storedText() ? sizeof(SimpleSelector) : sizeof(JoinedSelector);
}

ModelBytes modelBytes(const StyleSheet& sheet, std::string_view text) {
    ModelBytes bytes;
    for (const CssRule* rule : sheet.rules()) {
        bytes.rules += sizeof(CssRule);
        // A rule views a run of declarations without a list.
        bytes.selectorLists += rule->selectors().size() * sizeof(const Selector*);
        if (rule->declarations().list() != nullptr)
            bytes.declarationLists += rule->declarations().size() * sizeof(const Declaration*);
        for (const Selector* selector : rule->selectors()) {
            bytes.selectors += selectorBytes(selector);
            const std::optional<std::string_view> stored = selector->storedText();
            if (stored && !inside(*stored, text)) bytes.copiedTexts += stored->size() + 1;
        }
        for (const Declaration* declaration : rule->declarations()) {
            bytes.declarations += sizeof(Declaration);
            if (!inside(declaration->valueText(), text))
                bytes.copiedTexts += declaration->valueText().size() + 1;
        }
    }
    return bytes;
}

void measure(const std::string& text, std::size_t count) {
    const double n = static_cast<double>(count);
    auto perRule = [n](std::size_t bytes) { return static_cast<double>(bytes) / n; };

    importOnce(text);  // one-time set-up of the tables
    const std::size_t block = importOnce(text);
    HeapCount before = heapCount();
    restartHeapPeak();
    importOnce(text);
    const std::size_t importPeak = heapPeak() - before.liveBytes;

    before = heapCount();
    restartHeapPeak();
    StyleSheet sheet(static_cast<std::size_t>(-1), Arena::firstChunkFor(text.size()), HashKey{1, 2});
    parseStyleSheet(text, sheet, nullptr, TextLifetime::OutlivesSheet);
    const std::size_t parsePeak = heapPeak() - before.liveBytes;
    const std::size_t parsed = heapCount().liveBytes - before.liveBytes;
    const std::size_t arena = sheet.arena().reservedBytes() + sheet.valueTextArena().reservedBytes();
    const ModelBytes model = modelBytes(sheet, text);
    const std::size_t objects = model.rules + model.selectors + model.selectorLists + model.declarationLists +
                                model.declarations + model.copiedTexts;

    before = heapCount();
    restartHeapPeak();
    BorrowedDeclarationList collected;
    sheet.collectDeclarations(".c0", collected);
    const std::size_t indexKept = heapCount().liveBytes - before.liveBytes;
    const std::size_t indexPeak = heapPeak() - before.liveBytes;

    before = heapCount();
    restartHeapPeak();
    std::size_t namesKept = 0;
    std::size_t namesPeak = 0;
    {
        NameSet names(HashKey{3, 4});
        std::vector<std::vector<WCHAR>> units(count);
        std::size_t unitBytes = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = ".c" + std::to_string(i);
            units[i].assign(name.begin(), name.end());
            units[i].push_back(0);
            unitBytes += units[i].capacity() * sizeof(WCHAR);
        }
        unitBytes += units.capacity() * sizeof(units[0]);
        const std::size_t unitsLive = heapCount().liveBytes - before.liveBytes;
        const auto equals = [&units](std::uint32_t entry, NameSet::Name name) {
            return NameSet::Name(units[entry].data(), units[entry].size()) == name;
        };
        for (std::size_t i = 0; i < count; ++i)
            names.insert(NameSet::Name(units[i].data(), units[i].size()), static_cast<std::uint32_t>(i),
                         equals);
        namesKept = heapCount().liveBytes - before.liveBytes - unitsLive;
        namesPeak = heapPeak() - before.liveBytes - unitsLive;
        static_cast<void>(unitBytes);
    }

    std::printf("%zu rules, %zu bytes of text (%.1f per rule), block %.1f per rule\n", count, text.size(),
                perRule(text.size()), perRule(block));
    std::printf("  %-44s %8.1f\n", "arena: rule objects", perRule(model.rules));
    std::printf("  %-44s %8.1f\n", "arena: selector objects", perRule(model.selectors));
    std::printf("  %-44s %8.1f\n", "arena: selector lists", perRule(model.selectorLists));
    std::printf("  %-44s %8.1f\n", "arena: declaration lists", perRule(model.declarationLists));
    std::printf("  %-44s %8.1f\n", "arena: declaration objects", perRule(model.declarations));
    std::printf("  %-44s %8.1f\n", "arena: texts copied (not viewed in the text)",
                perRule(model.copiedTexts));
    std::printf("  %-44s %8.1f\n", "arenas: the rest of their chunks", perRule(arena - objects));
    std::printf("  %-44s %8.1f\n", "sheet's rule list (kept after the parse)", perRule(parsed - arena));
    std::printf("  %-44s %8.1f\n", "parse peak (all of it)", perRule(parsePeak));
    std::printf("  %-44s %8.1f\n", "cascade index: kept", perRule(indexKept));
    std::printf("  %-44s %8.1f\n", "cascade index: peak while built", perRule(indexPeak));
    std::printf("  %-44s %8.1f\n", "name set: kept", perRule(namesKept));
    std::printf("  %-44s %8.1f\n", "name set: peak", perRule(namesPeak));
    std::printf("  %-44s %8.1f\n", "import: peak beyond the block", perRule(importPeak - block));
    std::printf("  %-44s %8.1f\n", "import: peak beyond the block / text bytes",
                static_cast<double>(importPeak - block) / static_cast<double>(text.size()));
}

}  // namespace
}  // namespace cssfilter::bench

// With file names: each file repeated ten times instead, per rule of it.
int main(int argc, char** argv) {
    using namespace cssfilter::bench;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const std::string once = readFile(argv[i]) + "\n";
            std::string text;
            for (int k = 0; k < 10; ++k) text += once;
            cssfilter::StyleSheet sheet;
            cssfilter::parseStyleSheet(text, sheet, nullptr, cssfilter::TextLifetime::OutlivesSheet);
            std::printf("%s x 10: ", argv[i]);
            measure(text, sheet.rules().size());
        }
        return 0;
    }
    for (std::size_t count : {3333, 33333, 63000}) measure(tinyRules(count), count);
    return 0;
}
