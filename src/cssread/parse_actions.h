// ParseActions: the state of one parse (scanner, pending declarations, the
// style sheet being filled) and the helpers that the grammar's actions call,
// one per action. Each symbol's value has one type, which the grammar declares
// (%union, %type) and bison checks against these signatures: texts are
// ParsePool copies, model objects lie in the style sheet's arena, so the stack
// only borrows. Symbols that carry nothing take no value from a helper.
//
// Memory between rules: when the parse stands between two top-level items
// (a rule or at-rule was added, or error recovery dropped one) every token
// text is given back, and the arena position is marked. A dropped rule
// rewinds the arena to that mark, so its selectors and declarations cost
// nothing afterwards: everything made since the mark belongs to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cssread/parse_pool.h"
#include "cssread/scanner.h"
#include "model/arena.h"
#include "model/declaration.h"
#include "model/model_factory.h"
#include "model/style_sheet.h"
#include "vocab/keywords.h"

namespace cssfilter {

// Test and diagnostics hook: told of every reduction (by rule number) and
// every growth of the parse stacks. A diagnostic is also given the scanner
// (to ask where the current token lies), told of unknown property names, and
// may listen to the scanner's skips. The parse is the same with or without
// an observer.
class ParseObserver {
  public:
    virtual void reduced(int rule) {}
    virtual void stackGrown(std::size_t bytes) {}
    // Once, before the first token: the scanner of this parse.
    virtual void scanning(const Scanner& scanner) {}
    virtual ScanListener* scanListener() { return nullptr; }
    // A declaration's property name that is no known property, and the
    // declaration made for it with id 0 (null when none was made).
    virtual void unknownProperty(const char* name, const Declaration* declaration) {}
    // A declaration whose value gave no text (a plain number, say): no
    // declaration is made for it.
    virtual void valuelessDeclaration(const char* name) {}
    // Error recovery dropped a partial rule and with it this many (at least
    // one) declarations already made for it; told right after the drop's
    // reduction. Declarations the end of the input forgot inside that rule
    // are counted with it.
    virtual void declarationsDiscarded(std::size_t count) {}

  protected:
    ~ParseObserver() = default;
};

// Declarations recognised for the rule being read, in the order their
// productions were reduced (they lie in the sheet's arena); held until that
// rule completes and takes them, or error recovery drops the rule, or the
// end of the input is reached: then they are forgotten. The list's storage
// is reused from rule to rule.
using PendingDeclarations = std::vector<const Declaration*>;

class ParseActions final : private EndOfInputHook {
  public:
    // The pool must outlive the actions; the observer may be null. With
    // `textOutlivesSheet` the declarations refer to their value texts in the
    // parsed text instead of copies.
    ParseActions(StyleSheet& styleSheet, ParsePool& pool, ParseObserver* observer,
                 bool textOutlivesSheet = false);
    ParseActions(const ParseActions&) = delete;
    ParseActions& operator=(const ParseActions&) = delete;
    ~ParseActions();

    Scanner& scanner() { return scanner_; }

    // Parser plumbing. A token's value is a null text.
    int nextToken(const char** value);
    void noteReduction(int rule) {
        if (observer_ != nullptr && rule != 0) observer_->reduced(rule);
    }
    void* allocateStack(std::size_t bytes);
    void releaseStack(void* block) { pool_.release(block); }
    // Error recovery has popped a partial rule or at-rule: forgets the
    // declarations pending for it, so that no later rule takes them, and
    // gives back everything made for it.
    void dropPending();

    // Texts.
    const char* tokenText();
    const char* idText();
    const char* duplicate(const char* text);

    // Style sheet.
    void addRule(const CssRule* rule);
    void addImport(const char* text);
    void addFontDefinition(const char* text);

    // Rules and selectors.
    const CssRule* ruleset(SelectorList* selectors);
    SelectorList* selectorList(const Selector* selector);
    SelectorList* appendSelector(SelectorList* list, const Selector* selector);
    const Selector* contextualSelector(SelectorList* leading, const Selector* last);
    const Selector* simpleSelector(const char* name);
    const Selector* classSelector(const char* element, const char* className);
    const Selector* joinedSelector(const char* first, const char* second);
    const Selector* universalSelector();

    // Declarations. A null text makes none; longhand and sideValue return
    // their symbol's value (the value text, the first side's text).
    void declaration(const char* name, const char* valueText);
    void tokenLonghand(PropertyId property);
    const char* longhand(PropertyId property, const char* valueText);
    const char* sideValue(PropertyId property, const char* first, const char* valueText);
    void fontShorthand(const char* size, const char* lineHeight, const char* family);

    // Creates a declaration for the named property (looked up ignoring case;
    // unknown names give id 0) and appends it to the pending list. Does
    // nothing for a null name or text, an empty name, or a null declaration.
    void addPendingDeclaration(const char* name, const char* valueText);

  private:
    // Forgets the pending declarations.
    void endOfInput() override;
    void addLonghand(PropertyId property, const char* valueText);
    // The bytes a text of the pool was copied from, when the model may
    // refer to them (the parsed text outlives the sheet); else a null view.
    std::string_view keptOrigin(const char* poolText) const;
    // The parse stands between two top-level items: gives back the token
    // texts and marks the arena.
    void betweenItems();

    StyleSheet& sheet_;
    ModelFactory factory_;
    ParsePool& pool_;
    ParseObserver* observer_;
    bool textOutlivesSheet_;
    PendingDeclarations pending_;
    // Forgotten by the end of the input since the last drop: they belonged to
    // the rule the end cuts off, whose drop reports them.
    std::size_t discardedAtEnd_ = 0;
    // Where the sheet's arenas stood after the last top-level item.
    Arena::Mark itemEnd_;
    Arena::Mark valueTextsEnd_;
    Scanner scanner_;
};

// Runs the parser over the actions' scanner: 0 accepted, 1 aborted, 2 stacks
// exhausted (grammar.y).
int runParser(ParseActions& actions);

}  // namespace cssfilter
