// cssfilter info: the FilterInfo record, field by field.
#include <cstdio>

#include "commands.h"
#include "filter/exports.h"
#include "hostformats/hostrecords.h"

namespace cssfilter::tool {

int runInfo(const InfoOptions&, const FilterLibrary& filter) {
    // Zeroed first, so a field the filter leaves alone prints as 0.
    std::uint8_t record[filterInfo::maxSize] = {};
    // The size goes in before the call, to tell the filter how much room the record has. The
    // cbSize printed below is read back afterwards, so it shows what the call left there.
    writeU32(record, filterInfo::cbSize, filterInfo::maxSize);
    filter.calls().getFilterInfo(record);
    std::printf("cssfilter: paragraph and character styles between host documents and CSS\n");
    std::printf("cbSize            %u\n", readU32(record, filterInfo::cbSize));
    std::printf("minVersion        %u (oldest document format exported)\n",
                readU32(record, filterInfo::minVersion));
    std::printf("maxVersion        %u (newest document format exported)\n",
                readU32(record, filterInfo::maxVersion));
    std::printf("value at 12       %u\n", readU32(record, filterInfo::flags));
    std::printf("value at 22       %u\n", readU16(record, filterInfo::level));
    // This list is fixed text, not read from the loaded filter, so a change to the exports must be
    // made here too.
    std::printf(
        "exports           VN_Import @1, VN_Export @2, VN_Ex_Import @5, VN_Ex_Export @6, GetFilterInfo @7\n");
    std::printf("filter            %s\n", filter.description().c_str());
    return exitOk;
}

}  // namespace cssfilter::tool
