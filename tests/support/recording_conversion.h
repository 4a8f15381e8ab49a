// A conversion step for tests: records which positions the walk hands over
// (and the low bytes of each record's UTF-16 name) and prints a
// fixed text per record when the rules are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/style_conversion.h"

namespace cssfilter::test {

struct ConversionLog {
    std::vector<std::uint16_t> positions;
    std::vector<std::string> names;  // low bytes of the UTF-16 names
    int writeCalls = 0;
};

class RecordingConversion final : public StyleConversion {
  public:
    // `log` outlives the conversion; `textPerRecord` is appended once per
    // recorded position by writeRules, followed by ruleFinished().
    explicit RecordingConversion(ConversionLog* log, std::string textPerRecord = "")
        : log_(log), text_(std::move(textPerRecord)) {}

    void convertStyle(StyleTable& table, std::uint16_t position) override {
        StyleRecordView record = table.record(position);
        std::string name;
        const std::uint8_t* bytes = record.nameBytes();
        for (std::size_t i = 0; i < record.nameLength(); ++i) name += static_cast<char>(bytes[2 * i]);
        log_->positions.push_back(position);
        log_->names.push_back(name);
    }

    void writeRules(OutputSink& sink) override {
        ++log_->writeCalls;
        for (std::size_t i = 0; i < log_->positions.size(); ++i) {
            sink.append(text_.data(), text_.size());
            sink.ruleFinished();
        }
    }

  private:
    ConversionLog* log_;
    std::string text_;
};

}  // namespace cssfilter::test
