// The property and value tables, and the perfect hashes that find a row by
// name with one hash and one comparison. Both hashes are built at compile
// time from the tables; a table change that breaks them fails the build.
#include "vocab/keywords.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/win32.h"
#include "vocab/ascii_text.h"

namespace cssfilter {
namespace {

struct KeywordRow {
    std::string_view name;
    int id;
};

#define CSSFILTER_ROW(id, ident, name) KeywordRow{name, id},
constexpr std::array<KeywordRow, kPropertyCount> kPropertyRows = {{CSSFILTER_PROPERTY_ROWS(CSSFILTER_ROW)}};
constexpr std::array<KeywordRow, kValueCount> kValueRows = {{CSSFILTER_VALUE_ROWS(CSSFILTER_ROW)}};
#undef CSSFILTER_ROW

constexpr std::size_t kPropertyMinLength = 3;
constexpr std::size_t kPropertyMaxLength = 21;
constexpr std::size_t kValueMinLength = 3;
constexpr std::size_t kValueMaxLength = 20;

constexpr bool isNameByte(char c, bool digitsAllowed) {
    return (c >= 'a' && c <= 'z') || c == '-' || (digitsAllowed && c >= '0' && c <= '9');
}

// Row i has id i + 1, and every name has the length and characters the
// lookups rely on (lower case, so folding the query is enough).
template <std::size_t N>
constexpr bool rowsWellFormed(const std::array<KeywordRow, N>& rows, std::size_t minLength,
                              std::size_t maxLength, bool digitsAllowed) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].id != static_cast<int>(i) + 1) return false;
        if (rows[i].name.size() < minLength || rows[i].name.size() > maxLength) return false;
        for (char c : rows[i].name) {
            if (!isNameByte(c, digitsAllowed)) return false;
        }
    }
    return true;
}
static_assert(rowsWellFormed(kPropertyRows, kPropertyMinLength, kPropertyMaxLength, false));
static_assert(rowsWellFormed(kValueRows, kValueMinLength, kValueMaxLength, true));

constexpr std::uint32_t nameHash(std::string_view s) {
    return textHash(s);
}

constexpr std::uint32_t displacedHash(std::uint32_t h, std::uint32_t displacement) {
    return mixHashBits(h ^ (displacement * 0x9E3779B9u));
}

// Hash and displace: a name's hash picks a bucket; the bucket's displacement
// sends each of its names to its own slot; the slot holds row index + 1.
template <std::size_t Buckets, std::size_t Slots>
struct PerfectHash {
    static_assert((Buckets & (Buckets - 1)) == 0 && (Slots & (Slots - 1)) == 0);
    std::array<std::uint8_t, Buckets> displacement{};
    std::array<std::uint8_t, Slots> slot{};
    bool complete = false;

    constexpr std::size_t slotOf(std::uint32_t h) const {
        return displacedHash(h, displacement[h & (Buckets - 1)]) & (Slots - 1);
    }
};

// Finds the first displacement (below 256) that puts every row of bucket
// `b` (rows member[from, to)) into a free slot of its own, and takes those
// slots; false when none does.
template <std::size_t Buckets, std::size_t Slots, std::size_t N>
constexpr bool placeBucket(PerfectHash<Buckets, Slots>& ph, std::size_t b,
                           const std::array<std::uint32_t, N>& hash, const std::array<std::size_t, N>& member,
                           std::size_t from, std::size_t to) {
    for (std::uint32_t d = 0; d < 256; ++d) {
        std::array<std::size_t, N> taken{};
        std::size_t count = 0;
        bool clash = false;
        for (std::size_t k = from; k < to && !clash; ++k) {
            std::size_t s = displacedHash(hash[member[k]], d) & (Slots - 1);
            if (ph.slot[s] != 0) clash = true;
            for (std::size_t t = 0; t < count && !clash; ++t) clash = taken[t] == s;
            taken[count++] = s;
        }
        if (clash) continue;
        ph.displacement[b] = static_cast<std::uint8_t>(d);
        for (std::size_t k = 0; k < count; ++k)
            ph.slot[taken[k]] = static_cast<std::uint8_t>(member[from + k] + 1);
        return true;
    }
    return false;
}

template <std::size_t Buckets, std::size_t Slots, std::size_t N>
constexpr PerfectHash<Buckets, Slots> buildPerfectHash(const std::array<KeywordRow, N>& rows) {
    static_assert(N < 255 && N < Slots);
    PerfectHash<Buckets, Slots> ph{};
    std::array<std::uint32_t, N> hash{};
    for (std::size_t i = 0; i < N; ++i) {
        hash[i] = nameHash(rows[i].name);
        for (std::size_t j = 0; j < i; ++j) {
            if (hash[j] == hash[i]) return ph;  // equal names, or a full-hash collision
        }
    }
    // Rows grouped by bucket (counting sort), buckets taken largest first.
    std::array<std::size_t, Buckets + 1> start{};
    for (std::size_t i = 0; i < N; ++i) ++start[(hash[i] & (Buckets - 1)) + 1];
    for (std::size_t b = 0; b < Buckets; ++b) start[b + 1] += start[b];
    std::array<std::size_t, N> member{};
    std::array<std::size_t, Buckets> fill{};
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t b = hash[i] & (Buckets - 1);
        member[start[b] + fill[b]++] = i;
    }
    std::array<std::size_t, Buckets> order{};
    for (std::size_t b = 0; b < Buckets; ++b) order[b] = b;
    for (std::size_t a = 0; a < Buckets; ++a) {
        for (std::size_t b = a + 1; b < Buckets; ++b) {
            if (fill[order[b]] > fill[order[a]]) {
                std::size_t t = order[a];
                order[a] = order[b];
                order[b] = t;
            }
        }
    }
    for (std::size_t b : order) {
        if (fill[b] == 0) break;
        if (!placeBucket(ph, b, hash, member, start[b], start[b + 1])) return ph;
    }
    ph.complete = true;
    return ph;
}

template <std::size_t Buckets, std::size_t Slots, std::size_t N>
constexpr bool everyNameFindsItsRow(const PerfectHash<Buckets, Slots>& ph,
                                    const std::array<KeywordRow, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
        if (ph.slot[ph.slotOf(nameHash(rows[i].name))] != i + 1) return false;
    }
    return true;
}

constexpr auto kPropertyHash = buildPerfectHash<64, 256>(kPropertyRows);
constexpr auto kValueHash = buildPerfectHash<128, 512>(kValueRows);
static_assert(kPropertyHash.complete && everyNameFindsItsRow(kPropertyHash, kPropertyRows));
static_assert(kValueHash.complete && everyNameFindsItsRow(kValueHash, kValueRows));

// One hash, one slot, one byte comparison; 0 when the slot is empty or holds
// another name.
template <std::size_t Buckets, std::size_t Slots, std::size_t N>
int findRow(const PerfectHash<Buckets, Slots>& ph, const std::array<KeywordRow, N>& rows,
            std::string_view name) {
    std::uint8_t row = ph.slot[ph.slotOf(nameHash(name))];
    if (row == 0) return 0;
    const KeywordRow& candidate = rows[row - 1];
    return sameBytes(candidate.name, name) ? candidate.id : 0;
}

}  // namespace

// Copies the name (at most 21 bytes, checked before copying) into a local
// buffer, lower-cases it with the ANSI mapping and looks it up (a name that
// is already lower-case is looked up as it stands). The caller's
// text is not changed.
PropertyId lookupPropertyId(std::string_view name) {
    if (name.size() < kPropertyMinLength || name.size() > kPropertyMaxLength) return 0;
    // A name without upper-case ASCII letters and without bytes above 0x7F
    // is its own lower-case form in every ANSI code page: the usual case
    // needs no copy and no call.
    bool alreadyLower = true;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || byte >= 0x80) alreadyLower = false;
    }
    if (alreadyLower) return static_cast<PropertyId>(findRow(kPropertyHash, kPropertyRows, name));
    char folded[kPropertyMaxLength + 1];
    std::memcpy(folded, name.data(), name.size());
    folded[name.size()] = '\0';
    CharLowerA(folded);
    return static_cast<PropertyId>(
        findRow(kPropertyHash, kPropertyRows, std::string_view(folded, name.size())));
}

PropertyId lookupPropertyId(const char* name) {
    if (name == nullptr) return 0;
    std::size_t length = 0;
    while (length <= kPropertyMaxLength && name[length] != '\0') ++length;
    return lookupPropertyId(std::string_view(name, length));
}

// Exact, case-sensitive lookup of a value keyword; 0 on a miss.
ValueId lookupValueId(std::string_view name) {
    if (name.size() < kValueMinLength || name.size() > kValueMaxLength) return 0;
    return findRow(kValueHash, kValueRows, name);
}

ValueId lookupValueId(const char* name) {
    if (name == nullptr) return 0;
    std::size_t length = 0;
    while (length <= kValueMaxLength && name[length] != '\0') ++length;
    return lookupValueId(std::string_view(name, length));
}

// Row i holds id i + 1 (checked above), so the id indexes the table.
const char* propertyNameOf(PropertyId id) {
    if (id < 1 || id > kPropertyCount) return nullptr;
    return kPropertyRows[static_cast<std::size_t>(id - 1)].name.data();
}

}  // namespace cssfilter
