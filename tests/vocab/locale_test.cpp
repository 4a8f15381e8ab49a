// Numbers in value texts read the same when the process uses a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "vocab/colors.h"
#include "vocab/lengths.h"

namespace cssfilter {
namespace {

// Switches the whole process to the first locale here that has a decimal
// comma, and back to "C" afterwards.
class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        const char* candidates[] = {"de_DE.UTF-8",         "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR",
                                    "German_Germany.1252", "German",     "de-DE", "French",      "fr-FR"};
        for (const char* name : candidates) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::string(std::localeconv()->decimal_point) == ",") {
                name_ = name;
                return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

TEST(DecimalCommaLocale, NumbersStillUseTheFullStop) {
    DecimalCommaLocale locale;
    if (locale.name().empty()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // The locale really bites: the runtime's own reader stops at the full stop.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << locale.name();

    const LengthValue length = parseLength("1.5pt");
    EXPECT_EQ(length.value, 1.5) << locale.name();
    EXPECT_EQ(toTwips(length), 30) << locale.name();
    EXPECT_EQ(parseLength("0.1in").value, 0.1) << locale.name();
    EXPECT_EQ(toTwips(parseLength("2.54cm")), 1440) << locale.name();
    const LengthValue comma = parseLength("1,5pt");  // the comma is no decimal sign here
    EXPECT_EQ(comma.value, 1) << locale.name();
    EXPECT_EQ(static_cast<int>(comma.unit), static_cast<int>(UnitCode::None)) << locale.name();
    EXPECT_EQ(parseColor("rgb(12.5%,0,0)"), 32) << locale.name();
}

}  // namespace
}  // namespace cssfilter
