// Property and value keywords: name-to-id lookups over two constant tables,
// and the reverse lookup from a property id to its name.
#pragma once

#include <cstdint>
#include <string_view>

#include "vocab/keyword_rows.h"

namespace cssfilter {

// 0 is an unknown property; 1 to 102 are the table's rows (89 and up are shorthands).
using PropertyId = std::int16_t;
// 0 is an unknown keyword; 1 to 173 are the table's rows.
using ValueId = int;

constexpr int kPropertyCount = 102;
constexpr int kValueCount = 173;
constexpr PropertyId kFirstShorthand = 89;

// Named ids, e.g. prop::fontSize (34) and value::bold (25). Identifiers are the
// names in lower camel case; a C++ keyword gets a trailing underscore
// (prop::float_, value::auto_) and the weights are value::weight100 ... weight900.
namespace prop {
#define CSSFILTER_DEFINE_ID(id, ident, name) constexpr PropertyId ident = id;
CSSFILTER_PROPERTY_ROWS(CSSFILTER_DEFINE_ID)
#undef CSSFILTER_DEFINE_ID
}  // namespace prop

namespace value {
#define CSSFILTER_DEFINE_ID(id, ident, name) constexpr ValueId ident = id;
CSSFILTER_VALUE_ROWS(CSSFILTER_DEFINE_ID)
#undef CSSFILTER_DEFINE_ID
}  // namespace value

// Reads a property name in any letter case (folded with CharLowerA). Returns
// its id, or 0 for null, for a length outside 3..21 and for any other miss.
PropertyId lookupPropertyId(const char* name);
PropertyId lookupPropertyId(std::string_view name);

// Reads a value keyword exactly as written (case-sensitive). Returns its id,
// or 0 for null, for a length outside 3..20 and for any other miss.
ValueId lookupValueId(const char* name);
ValueId lookupValueId(std::string_view name);

// The table's name for a property id (static storage, never freed), or null
// when no row has that id (0, negative, above 102).
const char* propertyNameOf(PropertyId id);

}  // namespace cssfilter
