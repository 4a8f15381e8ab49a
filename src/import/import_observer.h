// ImportObserver: what a diagnostic (the tool's explain report) is told of
// one import: the text the front end parses, each record made and the
// declarations its conversion collected, and every property a conversion
// reads. The filter's own entry point imports without one.
#pragma once

#include "import/record_conversion.h"
#include "model/declaration.h"

namespace cssfilter {

class ParseObserver;
class Selector;
class StyleSheet;

class ImportObserver : public ConversionReadObserver {
  public:
    // The observer the parse reports to; null leaves the parse unobserved.
    virtual ParseObserver* parseObserver() { return nullptr; }
    // The 8-bit text about to be parsed; parse reports give offsets into it.
    virtual void parsing(const char* text) {}
    // The parse has ended with this result (parseStyleSheet's codes).
    virtual void parsed(const StyleSheet& sheet, int result) {}
    // A record is started for `selector`, whose name no earlier record has.
    virtual void recordStarted(const Selector& selector) {}
    // The record is complete. `collected` holds the declarations its style
    // conversion collected (every propertyRead since recordStarted concerns
    // them); null for a contextual selector, which is not converted.
    virtual void recordFinished(const BorrowedDeclarationList* collected) {}

  protected:
    ~ImportObserver() = default;
};

}  // namespace cssfilter
