// Model objects for the tests, made straight through the model factory: the
// arena a test program's objects live in, and rules from selector texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/arena.h"
#include "model/css_rule.h"
#include "model/model_factory.h"
#include "model/style_sheet.h"

namespace cssfilter::test {

// One arena for the whole test program: what is made in it lives to the end.
Arena& testArena();

// A factory over testArena().
ModelFactory factory();

// A rule made in the sheet's arena (not added to it) from selector texts, a
// text with blanks becoming a contextual selector of simple ones, and
// (property id, value text) declarations.
const CssRule* ruleOf(StyleSheet& sheet, const std::vector<std::string>& selectorTexts,
                      const std::vector<std::pair<PropertyId, const char*>>& declarations);

}  // namespace cssfilter::test
