// Streaming rich text in and out: plain text, and the small RTF subset of runs with colours,
// bold, italics, underline and sizes.
#include "platform/rich_edit_stream.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/controls_rich_edit.h"

namespace platform {

namespace {
// Turns a rich edit's text and runs into RTF or plain text and back, and moves the result through
// caller callbacks in blocks. The member functions work on a whole string: StreamOut clips runs to
// the wanted range and writes a colour table ahead of the text, while StreamIn reads RTF with a
// stack of group states and inserts each stretch of text with the look in force. The two free
// functions wrap them, gathering the input before parsing and formatting the output before the
// first write.
constexpr int kMaxRtfDepth = 64;  // deeper nesting is refused rather than followed
// 72 points, more than a line of the control shows: a larger size costs without showing more.
constexpr long kMaxFontHalfPoints = 144;
constexpr long kStreamBlock = 4096;

// Keeps text from being read as markup. Backslash and braces gain a backslash, and other bytes
// outside plain ASCII become hex, so 0xe9 is written \'e9. The loop variable is unsigned because a
// negative char would print as ffffffe9.
void AppendEscaped(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            // One \par stands for a \r\n pair, whose \r is dropped below; StreamIn turns it back
            // into \r\n. The raw newline ends the control word and is ignored on reading.
            out += "\\par\n";
        } else if (c == '\r') {
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x80 || c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
}

// What one brace group has in force. An inner group starts as a copy of the one around it and its
// closing brace drops the copy, so changes, skip included, end with their group.
struct RtfState {
    std::uint32_t effects = 0;
    int colourIndex = 0;
    int halfPoints = 0;
    bool skip = false;  // a destination we do not keep (font table, \* groups)
    bool colourTable = false;
};
}  // namespace

std::string RichEdit::StreamOut(std::uint32_t format) const {
    int a = 0, b = int(text_.size());
    if (format & SFF_SELECTION) GetSel(a, b);
    if (format & SF_TEXT) return text_.substr(std::size_t(a), std::size_t(b - a));
    std::vector<Colour> colours;
    std::vector<std::pair<Run, std::string_view>> pieces;
    int at = 0;
    for (const Run& r : runs_) {
        // Clips the run to the wanted range: with runs of 5 and 4 and a selection from 3 to 7, the
        // pieces are 3 to 5 and 5 to 7.
        const int s = std::max(at, a), e = std::min(at + r.length, b);
        at += r.length;
        if (s >= e) continue;
        // RTF needs its colour table before the text that refers to it, so this pass only collects
        // distinct colours and pieces; the text is written afterwards.
        if (std::find(colours.begin(), colours.end(), r.colour) == colours.end()) colours.push_back(r.colour);
        pieces.emplace_back(r, std::string_view(text_).substr(std::size_t(s), std::size_t(e - s)));
    }
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + GetFont().faceName + ";}}{\\colortbl;";
    char buffer[64];
    for (Colour c : colours) {
        std::snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d;", RedOf(c), GreenOf(c), BlueOf(c));
        out += buffer;
    }
    out += "}\n";
    for (const auto& [r, text] : pieces) {
        // Counts from 1, because the lone semicolon after \colortbl already takes entry 0.
        const int index = int(std::find(colours.begin(), colours.end(), r.colour) - colours.begin()) + 1;
        // Pieces are not wrapped in groups, so a setting would carry over into the next one; these
        // are therefore written out even when off.
        std::snprintf(buffer, sizeof buffer, "\\cf%d\\b%s\\i%s\\ul%s", index,
                      (r.effects & CFE_BOLD) ? "" : "0", (r.effects & CFE_ITALIC) ? "" : "0",
                      (r.effects & CFE_UNDERLINE) ? "" : "none");
        out += buffer;
        if (r.height) {
            std::snprintf(buffer, sizeof buffer, "\\fs%d", r.height / 10);
            out += buffer;
        }
        // Ends the last control word. Without it, text starting with a digit would be read as part
        // of the number.
        out += ' ';
        AppendEscaped(out, text);
    }
    out += "}";
    return out;
}

void RichEdit::StreamIn(std::uint32_t format, std::string_view data) {
    // A full load empties the control first, which leaves the erase below nothing to remove; with
    // SFF_SELECTION the new text replaces the selection instead.
    if (!(format & SFF_SELECTION)) {
        ForgetUndo();
        text_.clear();
        runs_.clear();
        lineStarts_.assign(1, 0);
        selStart_ = selEnd_ = firstLine_ = 0;
    }
    int a, b;
    GetSel(a, b);
    EraseRange(a, b);
    int pos = a;
    auto add = [&](std::string_view text, const Run& look) {
        InsertAt(pos, text, look);
        pos += int(text.size());
    };
    // Data lacking the RTF signature is inserted as plain text, even if the caller asked for RTF.
    const bool rtf = (format & SF_RTF) && data.substr(0, 5) == "{\\rtf";
    if (!rtf) {
        add(data, defaultLook_);
    } else {
        std::vector<Colour> table;
        Colour pending = 0;
        std::vector<RtfState> stack{RtfState{}};
        std::string textRun;
        auto lookOf = [&](const RtfState& st) {
            Run r = defaultLook_;
            r.effects = st.effects;
            // Entry 0 of the table is the automatic colour.
            if (st.colourIndex > 0 && st.colourIndex < int(table.size()))
                r.colour = table[std::size_t(st.colourIndex)];
            // Reverses the division in StreamOut: \fs24 gives a height of 240.
            if (st.halfPoints > 0) r.height = st.halfPoints * 10;
            return r;
        };
        // Inserts the collected text with the current group's look. It has to run before that look
        // changes or the group closes, or earlier text would take the later look.
        auto flush = [&]() {
            if (!textRun.empty()) add(textRun, lookOf(stack.back()));
            textRun.clear();
        };
        std::size_t i = 0;
        while (i < data.size()) {
            const char c = data[i];
            RtfState& st = stack.back();
            if (c == '{') {
                flush();
                // The base state counts as one, so 63 open groups are accepted and the next brace
                // ends the reading; text before it is kept.
                if (int(stack.size()) >= kMaxRtfDepth) break;
                stack.push_back(st);
                ++i;
                continue;
            }
            if (c == '}') {
                flush();
                // The base state stays even when closing braces outnumber opening ones, since
                // stack.back() needs an element.
                if (stack.size() > 1) stack.pop_back();
                ++i;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                // Each semicolon closes an entry, so the one straight after \colortbl stores entry
                // 0 and real colours start at 1.
                if (st.colourTable && c == ';') {
                    table.push_back(pending);
                    pending = 0;
                } else if (!st.skip) {
                    textRun += c;
                }
                ++i;
                continue;
            }
            // A control word or symbol.
            ++i;
            if (i >= data.size()) break;
            const char s = data[i];
            if (s == '\\' || s == '{' || s == '}') {
                if (!st.skip) textRun += s;
                ++i;
                continue;
            }
            if (s == '\'') {
                if (i + 2 < data.size() + 0 && std::isxdigit(static_cast<unsigned char>(data[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(data[i + 2]))) {
                    if (!st.skip) textRun += char(std::stoi(std::string(data.substr(i + 1, 2)), nullptr, 16));
                    i += 3;
                } else {
                    ++i;
                }
                continue;
            }
            if (s == '*') {
                st.skip = true;
                ++i;
                continue;
            }
            std::string word;
            while (i < data.size() && std::isalpha(static_cast<unsigned char>(data[i]))) word += data[i++];
            bool hasValue = false;
            bool negative = false;
            long value = 0;
            if (i < data.size() && data[i] == '-') {
                negative = true;
                ++i;
            }
            while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i]))) {
                hasValue = true;
                // The cap keeps a long string of digits from overflowing.
                value = std::min<long>(value * 10 + (data[i++] - '0'), 1 << 20);
            }
            if (negative) value = -value;
            // A single space belongs to the control word; a second one is text.
            if (i < data.size() && data[i] == ' ') ++i;
            // A bare \b or \b1 switches on, \b0 off.
            const bool on = !hasValue || value != 0;
            auto setEffect = [&](std::uint32_t bit, bool set) {
                flush();
                st.effects = set ? (st.effects | bit) : (st.effects & ~bit);
            };
            if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict")
                st.skip = true;
            else if (word == "colortbl") {
                st.colourTable = true;
                st.skip = true;
            } else if (st.colourTable && word == "red")
                pending = (pending & 0xFFFF00) | Colour(value & 0xFF);
            else if (st.colourTable && word == "green")
                pending = (pending & 0xFF00FF) | (Colour(value & 0xFF) << 8);
            else if (st.colourTable && word == "blue")
                pending = (pending & 0x00FFFF) | (Colour(value & 0xFF) << 16);
            else if (st.skip)
                continue;
            else if (word == "b")
                setEffect(CFE_BOLD, on);
            else if (word == "i")
                setEffect(CFE_ITALIC, on);
            else if (word == "ul")
                setEffect(CFE_UNDERLINE, on);
            else if (word == "ulnone")
                setEffect(CFE_UNDERLINE, false);
            else if (word == "plain") {
                flush();
                st.effects = 0;
                st.colourIndex = 0;
                st.halfPoints = 0;
            } else if (word == "cf") {
                flush();
                st.colourIndex = int(value);
            } else if (word == "fs") {
                flush();
                // \fs400 is held to 144, while a negative size becomes 0 and so the default
                // height.
                st.halfPoints = int(std::clamp<long>(value, 0, kMaxFontHalfPoints));
            } else if (word == "par" || word == "line")
                textRun += "\r\n";
            else if (word == "tab")
                textRun += '\t';
        }
        // Text still pending when the data ends without its closing brace is inserted here.
        flush();
    }
    TrimToLimit();
    // Trimming may have cut the text short of pos, so the caret is held to the new end.
    selStart_ = selEnd_ = std::min(pos, int(text_.size()));
    Changed();
}

// Returns the bytes gathered from the callback, markup included. Blocks received before an error
// are still inserted, with the error left in stream.error.
long StreamIn(RichEdit& edit, std::uint32_t format, EditStream& stream) {
    const long limit = edit.GetLimitText();
    std::string data;
    char block[kStreamBlock];
    stream.error = 0;
    // Never more than the control holds, however long the source.
    while (stream.callback && (limit <= 0 || long(data.size()) < long(limit))) {
        long got = 0;
        // With a limit of 5000 the requests are for 4096 and then 904 bytes.
        const long want = limit > 0 ? std::min(kStreamBlock, long(limit) - long(data.size())) : kStreamBlock;
        stream.error = stream.callback(block, want, &got);
        if (stream.error != 0 || got <= 0) break;
        // A callback that reports more than it was asked for must not make this read past the
        // block.
        data.append(block, std::size_t(std::min(got, want)));
    }
    edit.StreamIn(format, data);
    return long(data.size());
}

long StreamOut(const RichEdit& edit, std::uint32_t format, EditStream& stream) {
    const std::string data = edit.StreamOut(format);
    std::string block;
    long written = 0;
    stream.error = 0;
    while (stream.callback && written < long(data.size())) {
        const long n = std::min(kStreamBlock, long(data.size()) - written);
        // The callback gets a copy, so writing into its buffer cannot alter the data still to be
        // sent.
        block.assign(data, std::size_t(written), std::size_t(n));
        long done = 0;
        stream.error = stream.callback(block.data(), n, &done);
        // A partial write counts as failure, and its block is left out of the returned total.
        if (stream.error == 0 && done != n) stream.error = -1;
        if (stream.error != 0) break;
        written += n;
    }
    return written;
}

}  // namespace platform
