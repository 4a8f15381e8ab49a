// dumpStyleSheet: a stable, printable form of a style sheet, used by the
// parser tests and printed by the cssfilter tool.
#pragma once

#include <string>

#include "model/style_sheet.h"

namespace cssfilter {

// One line per item, in this order: the import texts ("import TEXT"), the
// font-definition texts ("font-definition TEXT"), then each rule as "rule"
// followed by its selectors ("  selector KIND: TEXT", KIND one of simple,
// universal, class, contextual) and its declarations ("  declaration ID NAME:
// TEXT", NAME omitted for id 0). Every line ends with a line feed.
std::string dumpStyleSheet(const StyleSheet& styleSheet);

}  // namespace cssfilter
