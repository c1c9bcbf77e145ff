#pragma once
// Cuts the link's byte stream into lobby lines: waits for ":QF", then collects printable bytes up
// to the first control byte. Overlong lines keep their first characters and their last one, so they
// fail their sum instead of overrunning the buffer.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qfnet {

class LineAssembler {
public:
    // "QF" and the rest of the line after the colon.
    static constexpr std::size_t kMaxLineChars = 4087;

    // Feeds one byte; true when it completed a line, which Line() then holds until the next Feed.
    bool Feed(std::uint8_t byte);
    // Feeds bytes until one completes a line; returns how many were taken (all of them when none
    // completed). Same result as Feed byte by byte. A line that lies wholly inside data is not
    // copied: Line() then points into data and lasts as long as it does.
    std::size_t FeedUntilLine(const char* data, std::size_t size, bool& completed);
    // The completed line from "QF" on, without its control byte.
    std::string_view Line() const { return line_; }
    // Whether Line() points into the assembler's own buffer (a line split across feeds).
    bool LineIsBuffered() const { return line_.data() == buffer_; }
    // 0 waiting for ':', 1 after ':', 2 after ":Q", 3 inside a line.
    int State() const { return state_; }
    void Reset() {
        state_ = 0;
        length_ = 0;
        line_ = {};
    }

private:
    // In state 3: takes the printable run at the start of data; true when it ended the line.
    std::size_t ContinueLine(const char* data, std::size_t size, bool& completed);

    int state_ = 0;
    char buffer_[kMaxLineChars + 1] = {};
    std::size_t length_ = 0;
    std::string_view line_;
};

}  // namespace qfnet
