#include "export/style_conversion.h"

namespace cssfilter {

namespace {

// Until records are turned into rules, every export produces empty text:
// records reach convertStyle and are left as they are, and no rule is printed.
class EmptyConversion final : public StyleConversion {
public:
    void convertStyle(StyleTable&, std::uint16_t) override {}
    void writeRules(OutputSink&) override {}
};

}  // namespace

std::unique_ptr<StyleConversion> makeStyleConversion() { return std::make_unique<EmptyConversion>(); }

}  // namespace cssfilter
