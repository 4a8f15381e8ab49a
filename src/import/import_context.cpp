// The import driver: the result cell, the parse, the record plan, one record
// per planned name, and the style block handed over.
#include "import/import_context.h"

#include <cstring>
#include <string_view>

#include "hostformats/filter_error.h"
#include "model/selector.h"
#include "vocab/hash_key.h"

namespace cssfilter {

ImportContext::ImportContext(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                             UINT_PTR argument5, UINT_PTR argument6)
    : arguments_{argument1, argument2, inputText, stylesOut, argument5, argument6},
      hashKey_(drawHashKey(this)) {}

void ImportContext::run() {
    clearResultCell();
    parsed_.emplace(arguments_.inputText, hashKey_);
    parse();
    planRecords();
    // The sheet indexes its rules on its first query, with passing memory
    // of the index's size: asked here, before the first record makes the
    // block, so that the two never add up.
    parsed_->sheet().collectDeclarations(std::string_view{});

    block_.emplace(limits_.bytes);
    stage_.emplace(*block_, plan_->bytes());
    conversion_.emplace(parsed_->sheet(), *stage_);
    conversion_->setReadObserver(observer_);
    for (std::size_t index = 0; index < plan_->size(); ++index) makeRecord(index);
    stage_->finish();

    const HGLOBAL handedOver = block_->finish();
    std::memcpy(arguments_.stylesOut, &handedOver, sizeof handedOver);
}

// Raises BadArguments unless the cell is readable and writable (the write
// check asks both), and clears it.
void ImportContext::clearResultCell() {
    HGLOBAL* cell = arguments_.stylesOut;
    if (platform::isBadWriteRange(cell, sizeof(HGLOBAL))) raise(FilterError::BadArguments);
    const HGLOBAL none = nullptr;
    std::memcpy(cell, &none, sizeof none);
}

// Raises BadArguments for a parse that failed, and for a sheet without rules, imports
// or font definitions.
void ImportContext::parse() {
    ParseObserver* parseObserver = nullptr;
    if (observer_ != nullptr) {
        observer_->parsing(parsed_->text().data());
        parseObserver = observer_->parseObserver();
    }
    const int parseResult = parsed_->parse(parseObserver);
    const StyleSheet& sheet = parsed_->sheet();
    if (observer_ != nullptr) observer_->parsed(sheet, parseResult);
    if (parseResult != 0) raise(FilterError::BadArguments);
    if (sheet.rules().empty() && sheet.fontDefinitions().empty() && sheet.imports().empty())
        raise(FilterError::BadArguments);
}

// Every selector of every rule, in order. Raises BadArguments when the records planned
// exceed the limits: the planned bytes are a lower bound of the records'
// size, so the block would exceed its limit too.
void ImportContext::planRecords() {
    const StyleSheet& sheet = parsed_->sheet();
    std::size_t selectors = 0;
    for (const CssRule* rule : sheet.rules()) {
        if (rule != nullptr) selectors += rule->selectors().size();
    }
    plan_.emplace(hashKey_);
    plan_->reserve(selectors);
    for (const CssRule* rule : sheet.rules()) {
        if (rule == nullptr) continue;
        for (const Selector* selector : rule->selectors()) {
            plan_->add(selector);
            if (plan_->size() > limits_.records || styleBlock::records + plan_->bytes() > limits_.bytes)
                raise(FilterError::BadArguments);
        }
    }
    // Room for every selector was made, but repeated names take none: the
    // spare room and the duplicate check go before the block is made.
    plan_->finish();
}

// The record of a planned selector: a contextual selector gets only its
// marker block, any other the converted style. Raises BadArguments
// when the declarations gathered for the records so far exceed their limit.
void ImportContext::makeRecord(std::size_t index) {
    const RecordPlan::Record record = plan_->record(index);
    if (record.asciiName()) {
        stage_->startRecord(record.text);
    } else {
        stage_->startRecord(record.units);
    }
    if (observer_ != nullptr) observer_->recordStarted(record.selector);
    const bool contextual = record.selector.kind() == SelectorKind::Contextual;
    if (contextual) {
        appendBlockHeader(*stage_, ext::headerSize, blockCode::contextual, 0);
    } else {
        conversion_->convertStyle(record.text);
        cascadedDeclarations_ += conversion_->collectedDeclarations().size();
        if (cascadedDeclarations_ > limits_.cascadedDeclarations) raise(FilterError::BadArguments);
    }
    stage_->finishRecord();
    if (observer_ != nullptr)
        observer_->recordFinished(contextual ? nullptr : &conversion_->collectedDeclarations());
}

}  // namespace cssfilter
