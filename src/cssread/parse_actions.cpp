#include "cssread/parse_actions.h"

#include <cstring>
#include <memory>
#include <utility>

#include "model/model_factory.h"

namespace cssfilter {

namespace {

const ModelFactory& factory() {
    return ModelFactory::instance();
}

const char* text(const void* value) {
    return static_cast<const char*>(value);
}

}  // namespace

ParseActions::ParseActions(StyleSheet& styleSheet, ParsePool& pool, ParseObserver* observer)
    : sheet_(styleSheet), pool_(pool), observer_(observer), scanner_(this) {
    if (observer_ != nullptr) {
        scanner_.listen(observer_->scanListener());
        observer_->scanning(scanner_);
    }
}

ParseActions::~ParseActions() = default;

int ParseActions::nextToken(void** value) {
    *value = nullptr;
    return scanner_.nextToken();
}

void* ParseActions::allocateStack(std::size_t bytes) {
    void* block = pool_.allocate(bytes);
    if (observer_ != nullptr) observer_->stackGrown(bytes);
    return block;
}

void* ParseActions::tokenText() {
    return pool_.copyText(scanner_.tokenText(), scanner_.tokenLength());
}

void* ParseActions::idText() {
    const std::size_t length = scanner_.tokenLength();
    char* id = pool_.textRoom(length + 1);
    id[0] = '#';
    if (length != 0) std::memcpy(id + 1, scanner_.tokenText(), length);
    return id;
}

void* ParseActions::duplicate(void* value) {
    if (value == nullptr) return nullptr;
    return pool_.copyText(text(value), std::strlen(text(value)));
}

void ParseActions::addRule(void* rule) {
    sheet_.addRule(values_.take<CssRule>(rule));
}

void ParseActions::addImport(void* value) {
    sheet_.addImport(text(value));
}

void ParseActions::addFontDefinition(void* value) {
    sheet_.addFontDefinition(text(value));
}

// The rule takes the selectors and every pending declaration; the
// placeholder list (always empty) is destroyed.
void* ParseActions::ruleset(void* selectors, void* placeholder) {
    values_.discard(placeholder);
    std::unique_ptr<SelectorList> selectorList = values_.take<SelectorList>(selectors);
    auto declarations = factory().createDeclarationList();
    declarations->appendAll(pending_);
    return values_.adopt(factory().createRule(selectorList, declarations));
}

void* ParseActions::selectorList(void* selector) {
    auto list = factory().createSelectorList();
    list->append(values_.take<Selector>(selector));
    return values_.adopt(std::move(list));
}

void* ParseActions::appendSelector(void* list, void* selector) {
    SelectorList* selectors = values_.borrow<SelectorList>(list);
    if (selectors != nullptr) selectors->append(values_.take<Selector>(selector));
    return list;
}

void* ParseActions::contextualSelector(void* leading, void* last) {
    std::unique_ptr<SelectorList> leadingList = values_.take<SelectorList>(leading);
    std::unique_ptr<Selector> lastSelector = values_.take<Selector>(last);
    std::unique_ptr<Selector> selector = factory().createContextualSelector(leadingList, lastSelector);
    return values_.adopt(std::move(selector));
}

void* ParseActions::simpleSelector(void* name) {
    std::unique_ptr<Selector> selector = factory().createSimpleSelector(text(name));
    return values_.adopt(std::move(selector));
}

void* ParseActions::classSelector(const void* element, void* className) {
    std::unique_ptr<Selector> selector = factory().createClassSelector(text(element), text(className));
    return values_.adopt(std::move(selector));
}

void* ParseActions::joinedSelector(void* first, void* second) {
    std::unique_ptr<Selector> selector = factory().createJoinedSelector(text(first), text(second));
    return values_.adopt(std::move(selector));
}

void* ParseActions::universalSelector() {
    std::unique_ptr<Selector> selector = factory().createUniversalSelector();
    return values_.adopt(std::move(selector));
}

void* ParseActions::declarationList() {
    return values_.adopt(factory().createDeclarationList());
}

void* ParseActions::declaration(void* name, void* valueText) {
    addPendingDeclaration(text(name), text(valueText));
    return nullptr;
}

void* ParseActions::tokenLonghand(PropertyId property) {
    addLonghand(property, text(tokenText()));
    return nullptr;
}

void* ParseActions::longhand(PropertyId property, void* valueText) {
    addLonghand(property, text(valueText));
    return valueText;
}

void* ParseActions::sideValue(PropertyId property, void* first, void* valueText) {
    addLonghand(property, text(valueText));
    return first;
}

// Adds font-size, line-height and font-family in this order, each only when
// its value is present.
void* ParseActions::fontShorthand(void* size, void* lineHeight, void* family) {
    addLonghand(prop::fontSize, text(size));
    addLonghand(prop::lineHeight, text(lineHeight));
    addLonghand(prop::fontFamily, text(family));
    return nullptr;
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

void ParseActions::addLonghand(PropertyId property, const char* valueText) {
    std::unique_ptr<Declaration> declaration = factory().createDeclaration(property, valueText);
    if (declaration != nullptr) pending_.append(std::move(declaration));
}

// Only the broken rule's declarations can be pending: a completed rule took
// everything before it, and the drop happens at the token where the error was
// found, before any token after it is read.
void ParseActions::dropPending() {
    const std::size_t discarded = pending_.size() + discardedAtEnd_;
    pending_.clear();
    discardedAtEnd_ = 0;
    if (observer_ != nullptr && discarded != 0) observer_->declarationsDiscarded(discarded);
}

// Anything still pending belongs to a rule the end cuts off; the end of
// input then fails in it and its drop follows.
void ParseActions::endOfInput() {
    discardedAtEnd_ += pending_.size();
    pending_.clear();
}

}  // namespace cssfilter
