#include "cssread/parse_actions.h"

#include <cstring>

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

// Room for the declarations a rule usually has, so that the pending list
// grows rarely.
constexpr std::size_t kPendingRoom = 64;

}  // namespace

ParseActions::ParseActions(StyleSheet& styleSheet, ParsePool& pool, ParseObserver* observer,
                           bool textOutlivesSheet)
    : sheet_(styleSheet),
      factory_(styleSheet.arena(), styleSheet.valueTextArena()),
      pool_(pool),
      observer_(observer),
      textOutlivesSheet_(textOutlivesSheet),
      itemEnd_(styleSheet.arena().mark()),
      valueTextsEnd_(styleSheet.valueTextArena().mark()),
      scanner_(this) {
    pending_.reserve(kPendingRoom);
    if (observer_ != nullptr) {
        scanner_.listen(observer_->scanListener());
        observer_->scanning(scanner_);
    }
}

ParseActions::~ParseActions() = default;

int ParseActions::nextToken(const char** value) {
    *value = nullptr;
    return scanner_.nextToken();
}

void* ParseActions::allocateStack(std::size_t bytes) {
    void* block = pool_.allocate(bytes);
    if (observer_ != nullptr) observer_->stackGrown(bytes);
    return block;
}

const char* ParseActions::tokenText() {
    return pool_.copyText(scanner_.tokenText(), scanner_.tokenLength());
}

const char* ParseActions::idText() {
    const std::size_t length = scanner_.tokenLength();
    char* id = pool_.textRoom(length + 1);
    id[0] = '#';
    copyBytes(id + 1, scanner_.tokenText(), length);
    return id;
}

// Texts are never changed once made, so the copy the grammar asks for is
// the text itself.
const char* ParseActions::duplicate(const char* text) {
    return text;
}

void ParseActions::betweenItems() {
    pool_.releaseTexts();
    itemEnd_ = sheet_.arena().mark();
    valueTextsEnd_ = sheet_.valueTextArena().mark();
}

void ParseActions::addRule(const CssRule* rule) {
    sheet_.addRule(rule);
    betweenItems();
}

// The sheet copies the text into its arena.
void ParseActions::addImport(const char* text) {
    sheet_.addImport(text);
    betweenItems();
}

void ParseActions::addFontDefinition(const char* text) {
    sheet_.addFontDefinition(text);
    betweenItems();
}

// The rule takes the selectors and every pending declaration: nothing but
// declarations is made in the arena while a rule's block is read (their
// copied texts go to the other arena), so the rule usually views them as
// one run; else it takes a list of exactly their number. The declaration
// list symbol carries nothing.
const CssRule* ParseActions::ruleset(SelectorList* selectors) {
    const CssRule* rule =
        factory_.createRule(selectors, Span<const Declaration* const>(pending_.data(), pending_.size()));
    pending_.clear();
    return rule;
}

// The list lives with the token texts, since the rule or contextual selector
// that takes its elements copies them into an array of exactly their number
// in the sheet's arena; so the room a list grew through is given back after
// each item.
SelectorList* ParseActions::selectorList(const Selector* selector) {
    SelectorList* list = pool_.texts().make<SelectorList>(pool_.texts(), kSelectorListRoom);
    list->append(selector);
    return list;
}

SelectorList* ParseActions::appendSelector(SelectorList* list, const Selector* selector) {
    list->append(selector);
    return list;
}

const Selector* ParseActions::contextualSelector(SelectorList* leading, const Selector* last) {
    return factory_.createContextualSelector(leading, last);
}

// A name copied from one token stays in the parsed text when that outlives
// the sheet.
const Selector* ParseActions::simpleSelector(const char* name) {
    const std::string_view origin = keptOrigin(name);
    if (origin.data() != nullptr) return factory_.createSimpleSelectorInPlace(origin);
    return factory_.createSimpleSelector(name);
}

// The joined text stays in the parsed text when it lies there whole: the
// element name's token (if any), the dot right after it and the class
// name's token right after that.
const Selector* ParseActions::classSelector(const char* element, const char* className) {
    const std::string_view tail = keptOrigin(className);
    if (element != nullptr && tail.data() != nullptr) {
        const char* dot = tail.data() - 1;
        if (element[0] == '\0') {
            // The class name's token never starts the text: a dot comes first.
            if (*dot == '.') return factory_.createClassSelectorInPlace({dot, tail.size() + 1});
        } else {
            const std::string_view origin = keptOrigin(element);
            if (origin.data() != nullptr && origin.data() + origin.size() == dot && *dot == '.') {
                return factory_.createClassSelectorInPlace({origin.data(), origin.size() + 1 + tail.size()});
            }
        }
    }
    return factory_.createClassSelector(element, className);
}

// A name and its pseudo-class copied from tokens of a text that outlives the
// sheet stay there: as one name where they lie next to each other ("a" and
// ":link"), else as the two pieces (a skipped byte between them, as in
// ".x::before"). Any other pair is joined in the sheet's arena.
const Selector* ParseActions::joinedSelector(const char* first, const char* second) {
    const std::string_view head = keptOrigin(first);
    const std::string_view tail = keptOrigin(second);
    if (head.data() != nullptr && tail.data() != nullptr) {
        if (head.data() + head.size() == tail.data())
            return factory_.createSimpleSelectorInPlace({head.data(), head.size() + tail.size()});
        return factory_.createJoinedSelectorInPlace(head, tail);
    }
    return factory_.createJoinedSelector(first, second);
}

const Selector* ParseActions::universalSelector() {
    return factory_.createUniversalSelector();
}

void ParseActions::declaration(const char* name, const char* valueText) {
    addPendingDeclaration(name, valueText);
}

void ParseActions::tokenLonghand(PropertyId property) {
    addLonghand(property, tokenText());
}

const char* ParseActions::longhand(PropertyId property, const char* valueText) {
    addLonghand(property, valueText);
    return valueText;
}

const char* ParseActions::sideValue(PropertyId property, const char* first, const char* valueText) {
    addLonghand(property, valueText);
    return first;
}

// Adds font-size, line-height and font-family in this order, each only when
// its value is present.
void ParseActions::fontShorthand(const char* size, const char* lineHeight, const char* family) {
    addLonghand(prop::fontSize, size);
    addLonghand(prop::lineHeight, lineHeight);
    addLonghand(prop::fontFamily, family);
}

void ParseActions::addPendingDeclaration(const char* name, const char* valueText) {
    if (name == nullptr || valueText == nullptr || name[0] == '\0') {
        if (observer_ != nullptr && name != nullptr && name[0] != '\0') observer_->valuelessDeclaration(name);
        return;
    }
    const PropertyId property = lookupPropertyId(name);
    if (property != 0 || observer_ == nullptr) {
        addLonghand(property, valueText);
        return;
    }
    const std::size_t before = pending_.size();
    addLonghand(property, valueText);
    observer_->unknownProperty(name, pending_.size() > before ? pending_.back() : nullptr);
}

std::string_view ParseActions::keptOrigin(const char* poolText) const {
    if (!textOutlivesSheet_ || poolText == nullptr) return std::string_view();
    return ParsePool::originOf(poolText);
}

// A value text copied from one token can stay in the parsed text when that
// outlives the sheet; any other is copied into the sheet's arena.
void ParseActions::addLonghand(PropertyId property, const char* valueText) {
    const Declaration* declaration = nullptr;
    const std::string_view origin = keptOrigin(valueText);
    if (origin.data() != nullptr) {
        declaration = factory_.createDeclarationInPlace(property, origin);
    } else {
        declaration = factory_.createDeclaration(property, valueText);
    }
    if (declaration != nullptr) pending_.push_back(declaration);
}

// Only the broken rule's declarations can be pending: a completed rule took
// everything before it, and the drop happens at the token where the error was
// found, before any token after it is read. For the same reason everything
// the arena holds past the last item's end was made for the broken rule
// (the error token and everything popped lie above the sheet's symbol).
void ParseActions::dropPending() {
    const std::size_t discarded = pending_.size() + discardedAtEnd_;
    pending_.clear();
    discardedAtEnd_ = 0;
    sheet_.arena().rewind(itemEnd_);
    sheet_.valueTextArena().rewind(valueTextsEnd_);
    betweenItems();
    if (observer_ != nullptr && discarded != 0) observer_->declarationsDiscarded(discarded);
}

// Anything still pending belongs to a rule the end cuts off; the end of
// input then fails in it and its drop follows.
void ParseActions::endOfInput() {
    discardedAtEnd_ += pending_.size();
    pending_.clear();
}

}  // namespace cssfilter
