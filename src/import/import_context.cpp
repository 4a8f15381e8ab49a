// The import driver: input normalisation, the parse, one record per distinct
// selector name, staging and the style block.
#include "import/import_context.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "cssread/style_sheet_parser.h"
#include "hostformats/block_growth.h"
#include "hostformats/filter_error.h"
#include "model/selector.h"
#include "vocab/hash_key.h"

namespace cssfilter {
namespace {

constexpr std::uint16_t kByteOrderMark = 0xFEFF;
constexpr std::uint16_t kSwappedMark = 0xFFFE;
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
// A name of more units (its NUL included) does not fit the 16-bit nameSize.
constexpr std::size_t kMaxNameUnits = 0xFFFF / 2;
// Pointer checks go page by page; 4096 divides every page size in use.
constexpr std::uintptr_t kProbeStep = 4096;

// Number of 16-bit units before the first zero unit of a text that may be
// unaligned and may run into memory that cannot be read. Each stretch is
// checked before it is read. Returns false when the text cannot be read up
// to its terminator.
bool countUnits(const std::uint8_t* text, std::size_t& units) {
    std::size_t count = 0;
    const std::uint8_t* at = text;
    for (;;) {
        // Check up to the next probe boundary, plus one byte when a unit
        // straddles it.
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
        std::size_t span = static_cast<std::size_t>(kProbeStep - (address % kProbeStep));
        if (span < 2) span = 2;
        if (span % 2 != 0) ++span;
        if (platform::isBadReadRange(at, span)) return false;
        for (std::size_t i = 0; i < span; i += 2) {
            if (at[i] == 0 && at[i + 1] == 0) {
                units = count;
                return true;
            }
            ++count;
        }
        at += span;
    }
}

// True when the 8-bit text can be read up to and including its NUL; `length`
// is then the number of bytes before the NUL. Each page-bounded stretch is
// checked before it is searched, so the text is read once, not byte by byte
// through the string check.
bool readableUpToNul(const std::uint8_t* text, std::size_t& length) {
    const std::uint8_t* at = text;
    for (;;) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
        const auto span = static_cast<std::size_t>(kProbeStep - (address % kProbeStep));
        if (platform::isBadReadRange(at, span)) return false;
        if (const void* nul = std::memchr(at, 0, span); nul != nullptr) {
            length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - text);
            return true;
        }
        at += span;
    }
}

// A buffer whose bytes are written before they are read.
std::unique_ptr<std::uint8_t[]> uninitialisedBytes(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]);
}

// The selector's text: the one it stores, or one built into `built`.
std::string_view textOf(const Selector& selector, std::string& built) {
    if (const std::optional<std::string_view> stored = selector.storedText()) return *stored;
    built.clear();
    selector.appendText(built);
    return built;
}

}  // namespace

ImportContext::ImportContext(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                             UINT_PTR argument5, UINT_PTR argument6)
    : arguments_{argument1, argument2, inputText, stylesOut, argument5, argument6},
      hashKey_(drawHashKey(this)),
      producedNames_(hashKey_) {}

void ImportContext::setHashKey(HashKey key) {
    hashKey_ = key;
    producedNames_ = NameSet(key);
}

ImportContext::~ImportContext() {
    if (blockHandle_ != nullptr) {
        if (blockView_ != nullptr) GlobalUnlock(blockHandle_);
        GlobalFree(blockHandle_);
        blockHandle_ = nullptr;
        blockView_ = nullptr;
    }
    stage_.reset();
    selectorText_.clear();
    conversion_.reset();
    styleSheet_.reset();
    convertedText_.reset();
}

void ImportContext::run() {
    prepareInput();
    styleSheet_ = std::make_unique<StyleSheet>(static_cast<std::size_t>(-1),
                                               Arena::firstChunkFor(inputLength_), hashKey_);
    ParseObserver* parseObserver = nullptr;
    if (observer_ != nullptr) {
        observer_->parsing(inputText_);
        parseObserver = observer_->parseObserver();
    }
    const int parseResult = parseStyleSheet(std::string_view(inputText_, inputLength_), *styleSheet_,
                                            parseObserver, TextLifetime::OutlivesSheet);
    if (observer_ != nullptr) observer_->parsed(*styleSheet_, parseResult);
    if (parseResult != 0) raise(FilterError::BadArguments);
    if (styleSheet_->rules().empty() && styleSheet_->fontDefinitions().empty() &&
        styleSheet_->imports().empty()) {
        raise(FilterError::BadArguments);
    }

    conversion_ = std::make_unique<CssToRecordConversion>(*styleSheet_, *this);
    conversion_->setReadObserver(observer_);
    std::size_t selectors = 0;
    for (const CssRule* rule : styleSheet_->rules()) {
        if (rule != nullptr) selectors += rule->selectors().size();
    }
    plannedRecords_.reserve(selectors);
    for (const CssRule* rule : styleSheet_->rules()) {
        if (rule == nullptr) continue;
        for (const Selector* selector : rule->selectors()) planRecord(selector);
    }
    // Room for every selector was made, but repeated names take none: the
    // spare room goes before the block is made, while the import is small.
    plannedRecords_.shrink_to_fit();
    for (std::size_t index = 0; index < plannedRecords_.size(); ++index) makeRecord(index);

    if (blockHeader_.recordCount != 0) {
        flushStage(Flush::Final);
        // The caller gets usedSize bytes, not the spare capacity.
        if (blockCapacity_ != blockHeader_.usedSize) resizeBlock(blockHeader_.usedSize);
    } else {
        blockHandle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, styleBlock::records);
        if (blockHandle_ == nullptr) raise(FilterError::OutOfMemory);
    }

    lockBlock();
    writeStyleBlockHeader(blockView_, blockHeader_);
    unlockBlock();

    const HGLOBAL handedOver = blockHandle_;
    std::memcpy(arguments_.stylesOut, &handedOver, sizeof handedOver);
    blockHandle_ = nullptr;
}

// Checks the result cell (9 unless readable and writable) and clears it,
// then makes inputText_ an 8-bit text: the caller's own, or a converted copy
// of a UTF-16 text or of an 8-bit text that starts with the UTF-8 mark.
// Raises 1 for a null, unreadable or empty text, for a UTF-16 text that
// cannot be counted or converted and for ill-formed UTF-8; the caller's text
// is never written.
void ImportContext::prepareInput() {
    HGLOBAL* cell = arguments_.stylesOut;
    if (platform::isBadReadRange(cell, sizeof(HGLOBAL)) || platform::isBadWriteRange(cell, sizeof(HGLOBAL))) {
        raise(FilterError::BadArguments);
    }
    const HGLOBAL none = nullptr;
    std::memcpy(cell, &none, sizeof none);

    const auto* text = static_cast<const std::uint8_t*>(arguments_.inputText);
    if (text == nullptr || platform::isBadReadRange(text, 1) || text[0] == 0) raise(FilterError::BadInput);

    const std::uint16_t first = platform::isBadReadRange(text, 2) ? 0 : readU16(text, 0);
    if (first == kByteOrderMark || first == kSwappedMark) {
        convertUtf16Input(text, first == kSwappedMark);
    } else {
        std::size_t length = 0;
        if (!readableUpToNul(text, length)) raise(FilterError::BadInput);
        // The text is readable up to its NUL, so the comparison stops in it.
        if (text[0] == kUtf8Mark[0] && text[1] == kUtf8Mark[1] && text[2] == kUtf8Mark[2]) {
            convertUtf8Input(reinterpret_cast<const char*>(text + std::size(kUtf8Mark)));
        } else {
            inputText_ = reinterpret_cast<const char*>(text);
            inputLength_ = length;
        }
    }

    stageCapacity_ = kStageCapacity;
}

// n = the units before the terminator, mark included. The n units after the
// mark (the text and its terminator) are converted into exactly n bytes.
// A text in the other byte order is first swapped into a private copy, which
// is released when this returns.
void ImportContext::convertUtf16Input(const std::uint8_t* text, bool swapped) {
    std::size_t n = 0;
    if (!countUnits(text, n) || n == 0) raise(FilterError::BadInput);
    if (n > static_cast<std::size_t>(INT_MAX)) raise(FilterError::BadInput);

    // The units from the mark to the terminator, in this machine's order and
    // suitably aligned: the caller's text when it already is, else a copy.
    std::unique_ptr<WCHAR[]> copy;
    const WCHAR* units = nullptr;
    const bool aligned = reinterpret_cast<std::uintptr_t>(text) % alignof(WCHAR) == 0;
    if (swapped || !aligned) {
        copy = std::make_unique<WCHAR[]>(n + 1);
        for (std::size_t i = 0; i <= n; ++i) {
            const std::uint16_t unit = swapped
                                           ? static_cast<std::uint16_t>((text[2 * i] << 8) | text[2 * i + 1])
                                           : readU16(text, 2 * i);
            copy[i] = static_cast<WCHAR>(unit);
        }
        units = copy.get();
    } else {
        units = reinterpret_cast<const WCHAR*>(text);
    }

    convertToAnsi(units + 1, n);
}

// The text after the UTF-8 mark, up to and including its NUL, becomes UTF-16
// and then ANSI by the same conversion as a UTF-16 text. Any ill-formed
// sequence (overlong, an encoded surrogate, beyond U+10FFFF, cut short)
// fails the strict conversion and raises 1.
void ImportContext::convertUtf8Input(const char* text) {
    const std::size_t bytes = std::strlen(text) + 1;
    if (bytes > static_cast<std::size_t>(INT_MAX)) raise(FilterError::BadInput);
    const int count =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(bytes), nullptr, 0);
    if (count <= 0) raise(FilterError::BadInput);
    const auto units = std::make_unique<WCHAR[]>(static_cast<std::size_t>(count));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(bytes), units.get(),
                            count) != count) {
        raise(FilterError::BadInput);
    }
    convertToAnsi(units.get(), static_cast<std::size_t>(count));
}

// Converts `count` UTF-16 units, the terminator the last of them, with the
// ANSI code page into exactly `count` bytes, which become inputText_.
// Characters without an ANSI form become the default character; a failed
// conversion (for example one that needs more room) raises 1.
void ImportContext::convertToAnsi(const WCHAR* units, std::size_t count) {
    convertedText_ = std::make_unique<char[]>(count);
    const int converted = WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), convertedText_.get(),
                                              static_cast<int>(count), nullptr, nullptr);
    if (converted == 0) raise(FilterError::BadInput);
    inputText_ = convertedText_.get();
    // The terminator was converted too, so it is the last byte written.
    inputLength_ = static_cast<std::size_t>(converted) - 1;
}

// Notes the selector for a record when its name was not planned before; a
// selector whose name does not fit the 16-bit nameSize yields no record.
// Raises 9 when the records planned exceed the limits (StyleBlockLimits).
// Each planned record adds its fixed part and name to plannedBytes_, a
// lower bound of the block's size. The record keeps the units of a name
// that is not all ASCII, so no such name is converted twice; an ASCII name
// is the selector's text. An exception ends the whole import, so what it
// leaves half made is never read.
void ImportContext::planRecord(const Selector* selector) {
    if (selector == nullptr) return;
    bool ascii = true;
    if (!convertStyleName(textOf(*selector, selectorText_), ascii)) return;
    const NameSet::Name styleName = currentName();
    const auto record = static_cast<std::uint32_t>(plannedRecords_.size());
    if (record == NameSet::kAbsent) throw std::length_error("too many records");
    const auto equals = [this](std::uint32_t entry, NameSet::Name name) {
        return plannedNameEquals(entry, name);
    };
    if (producedNames_.insert(styleName, record, equals) != NameSet::kAbsent) return;

    std::uint32_t wideStart = kAsciiName;
    if (!ascii) {
        wideStart = static_cast<std::uint32_t>(wideNames_.size());
        if (wideStart == kAsciiName || wideNames_.size() > UINT32_MAX - 1 - styleName.size())
            throw std::length_error("too many style name units");
        // A name has at most kMaxNameUnits units, so the count fits a unit.
        wideNames_.push_back(static_cast<WCHAR>(styleName.size()));
        wideNames_.insert(wideNames_.end(), styleName.begin(), styleName.end());
    }
    plannedRecords_.push_back(PlannedRecord{selector, wideStart});
    plannedBytes_ += RecordImage::size() + 2 * styleName.size();
    // plannedBytes_ is a lower bound of the records' size, so the block
    // would exceed its limit too.
    if (plannedRecords_.size() > limits_.records || styleBlock::records + plannedBytes_ > limits_.bytes)
        raise(FilterError::BadArguments);
}

// True when the planned record's name is `name` unit for unit (both end
// with their NUL).
bool ImportContext::plannedNameEquals(std::uint32_t record, NameSet::Name name) {
    const PlannedRecord& planned = plannedRecords_[record];
    if (planned.wideStart != kAsciiName) return wideName(planned) == name;
    const std::string_view text = textOf(*planned.selector, plannedText_);
    if (name.size() != text.size() + 1 || name.back() != 0) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (name[i] != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
}

// The record of a planned selector: a contextual selector gets only its
// marker block, any other the converted style. Raises 9 when the
// declarations gathered for the records so far exceed their limit.
void ImportContext::makeRecord(std::size_t index) {
    const PlannedRecord& planned = plannedRecords_[index];
    const std::string_view selectorText = textOf(*planned.selector, selectorText_);
    NameSet::Name name;
    if (planned.wideStart != kAsciiName) {
        name = wideName(planned);
    } else {
        widenAscii(selectorText);
        name = currentName();
    }
    const Selector* selector = planned.selector;
    startRecord(name);
    if (observer_ != nullptr) observer_->recordStarted(*selector);
    const bool contextual = selector->kind() == SelectorKind::Contextual;
    if (contextual) {
        appendBlockHeader(*this, ext::headerSize, blockCode::contextual, 0);
    } else {
        conversion_->convertStyle(selectorText);
        cascadedDeclarations_ += conversion_->collectedDeclarations().size();
        if (cascadedDeclarations_ > limits_.cascadedDeclarations) raise(FilterError::BadArguments);
    }
    finishRecord();
    if (observer_ != nullptr)
        observer_->recordFinished(contextual ? nullptr : &conversion_->collectedDeclarations());
}

// The name's units become the UTF-16 form of `text` with its NUL, and
// `ascii` whether every byte was ASCII. An ASCII byte is the same unit in
// every ANSI code page, so only a name with other bytes goes through the
// conversion (of a NUL-terminated copy, as the name's NUL is converted too).
// False when the conversion fails or the name does not fit the 16-bit
// nameSize.
bool ImportContext::convertStyleName(std::string_view text, bool& ascii) {
    // Each ANSI byte gives at most one UTF-16 unit.
    const std::size_t room = text.size() + 1;
    if (room > static_cast<std::size_t>(INT_MAX)) return false;
    // widenAscii makes the room for the units, whether or not they are ASCII.
    ascii = widenAscii(text);
    if (!ascii) {
        if (text.data() != selectorText_.data()) selectorText_.assign(text);
        const int converted = MultiByteToWideChar(CP_ACP, 0, selectorText_.c_str(), static_cast<int>(room),
                                                  nameUnits_.data(), static_cast<int>(room));
        if (converted <= 0) return false;
        nameLength_ = static_cast<std::size_t>(converted);
    }
    return nameLength_ <= kMaxNameUnits;
}

// Widens the text's bytes into the name's units, NUL added, while they are
// ASCII; false (the units then unfinished) at the first byte that is not.
bool ImportContext::widenAscii(std::string_view text) {
    if (nameUnits_.size() < text.size() + 1) nameUnits_.resize(text.size() + 1);
    WCHAR* units = nameUnits_.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) return false;
        units[i] = static_cast<WCHAR>(byte);
    }
    units[text.size()] = 0;
    nameLength_ = text.size() + 1;
    return true;
}

// Counts the record, takes room for its fixed part (which reaches the stage
// when the record is finished) and stages the name.
void ImportContext::startRecord(NameSet::Name name) {
    blockHeader_.recordCount += 1;
    recordStart_ = stageUsed_;
    recordLength_ = 0;

    recordImage_.clear();
    const std::size_t nameBytes = 2 * name.size();
    recordImage_.setU16(rec::nameSize, static_cast<std::uint16_t>(nameBytes));
    recordImage_.setU32(rec::backColor, hostColor::none);
    recordImage_.markChar(charBit::backColor);
    extendRecord(RecordImage::size());

    std::uint8_t* units = extendRecord(nameBytes);
    for (std::size_t i = 0; i < name.size(); ++i) writeU16(units, 2 * i, static_cast<std::uint16_t>(name[i]));
}

// Adds bytes at the end of the record being built. When they do not fit,
// the finished records are flushed to the block first, and if the record
// alone still does not fit, the stage's capacity grows to exactly what it
// needs.
void ImportContext::appendToRecord(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t* room = extendRecord(length);
    if (length != 0) std::memcpy(room, bytes, length);
}

// The same, leaving the `length` bytes at the returned place for the caller
// to write (until the next extension of the record).
std::uint8_t* ImportContext::extendRecord(std::size_t length) {
    if (stageUsed_ + length > stageCapacity_) {
        if (recordStart_ != 0) flushStage(Flush::Partial);
        if (stageUsed_ + length > stageCapacity_) stageCapacity_ = stageUsed_ + length;
    }
    if (stageUsed_ + length > stageAllocated_) reserveStage(stageUsed_ + length);
    std::uint8_t* room = stage_.get() + recordStart_ + recordLength_;
    recordImage_.setU32(rec::recordSize,
                        recordImage_.u32(rec::recordSize) + static_cast<std::uint32_t>(length));
    recordLength_ += length;
    stageUsed_ += length;
    return room;
}

// The fields the conversions set, and the final recordSize, reach the staged
// record only here. The record's bytes beyond its fixed part and name (its
// extension blocks) feed the estimate of the block's size.
void ImportContext::finishRecord() {
    std::memcpy(stage_.get() + recordStart_, recordImage_.data(), RecordImage::size());
    finishedBytes_ += recordLength_;
    finishedPlannedBytes_ += RecordImage::size() + recordImage_.u16(rec::nameSize);
}

// The block's size foreseen when the first records leave the stage: the
// planned records' bound, what the finished records' extension blocks added
// to their part of it scaled to the whole bound, and a thirty-second of the
// bound for records that carry more of them than the first ones. (Each of the
// two 32-bit-sized factors is capped, so the product fits.)
std::uint64_t ImportContext::estimatedBlockBytes() const {
    const std::uint64_t bound = std::min(plannedBytes_, kMaxBlockBytes);
    std::uint64_t extension = 0;
    if (finishedPlannedBytes_ != 0 && finishedBytes_ > finishedPlannedBytes_) {
        const std::uint64_t finishedExtension =
            std::min(finishedBytes_ - finishedPlannedBytes_, kMaxBlockBytes);
        extension = finishedExtension * bound / finishedPlannedBytes_;
    }
    return std::min(styleBlock::records + bound + extension + bound / 32, kMaxBlockBytes);
}

// Moves the staged records (all of them, or all but the one being built) to
// the end of the block; a block that cannot hold them grows geometrically.
// Raises 9 when the block would exceed its size limit, 3 when it cannot be
// allocated, grown or locked; a block held before stays with the context.
void ImportContext::flushStage(Flush kind) {
    const std::size_t n = kind == Flush::Final ? stageUsed_ : stageUsed_ - recordLength_;
    if (n == 0) return;
    const std::uint32_t usedSize = blockHeader_.usedSize;
    const std::uint64_t newSize = std::uint64_t{usedSize} + n;
    if (newSize > limits_.bytes) raise(FilterError::BadArguments);
    if (newSize > kMaxBlockBytes) raise(FilterError::OutOfMemory);

    if (blockHandle_ == nullptr) {
        // A block made before the last flush starts at the size foreseen
        // for all records, so that it rarely needs to grow (every growth
        // copies it) and holds little room it will not use; the final cut
        // returns that room. A block made by the last flush is exact.
        std::uint64_t capacity = newSize;
        if (kind == Flush::Partial)
            capacity = std::max(capacity, std::min(estimatedBlockBytes(), limits_.bytes));
        blockHandle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(capacity));
        if (blockHandle_ == nullptr) raise(FilterError::OutOfMemory);
        blockCapacity_ = capacity;
    } else if (newSize > blockCapacity_) {
        resizeBlock(std::min(grownCapacity(blockCapacity_, newSize), limits_.bytes));
    }

    lockBlock();
    std::memcpy(blockView_ + usedSize, stage_.get(), n);
    blockHeader_.usedSize = static_cast<std::uint32_t>(newSize);
    unlockBlock();

    if (n == stageUsed_) {
        recordLength_ = 0;
    } else {
        std::memmove(stage_.get(), stage_.get() + n, recordLength_);
    }
    stageUsed_ = recordLength_;
    recordStart_ = 0;
}

// Makes the stage's memory hold at least `bytes` (at most stageCapacity_):
// it starts at the planned records' bound, or 4 KB, and doubles, so a small
// sheet never touches the whole capacity. The staged bytes are kept.
void ImportContext::reserveStage(std::size_t bytes) {
    constexpr std::uint64_t kFirstStage = 4096;
    const std::uint64_t wanted = stageAllocated_ != 0
                                     ? 2 * std::uint64_t{stageAllocated_}
                                     : std::max(kFirstStage, plannedBytes_ + plannedBytes_ / 8);
    const auto size = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(wanted, bytes), stageCapacity_));
    std::unique_ptr<std::uint8_t[]> grown = uninitialisedBytes(size);
    if (stageUsed_ != 0) std::memcpy(grown.get(), stage_.get(), stageUsed_);
    stage_ = std::move(grown);
    stageAllocated_ = size;
}

// Reallocates the block to `bytes` (3 on failure, the block unchanged: the
// old handle stays ours until the reallocation has succeeded).
void ImportContext::resizeBlock(std::uint64_t bytes) {
    const HGLOBAL resized =
        GlobalReAlloc(blockHandle_, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (resized == nullptr) raise(FilterError::OutOfMemory);
    blockHandle_ = resized;
    blockCapacity_ = bytes;
}

void ImportContext::lockBlock() {
    void* view = GlobalLock(blockHandle_);
    if (view == nullptr) raise(FilterError::OutOfMemory);
    blockView_ = static_cast<std::uint8_t*>(view);
}

void ImportContext::unlockBlock() {
    GlobalUnlock(blockHandle_);
    blockView_ = nullptr;
}

}  // namespace cssfilter
