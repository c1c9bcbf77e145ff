/*
 * Turns lines of the record files into arguments and back. A raw line goes through CleanRecordLine
 * and then SplitRecordArgs, and FormatRecordLine builds the line to write from the arguments. An
 * argument may itself be a dotted value: Pieces cuts it for both split functions, and
 * DottedSubField and SetDottedSubField split the whole value again to read or change one part. No
 * state is kept between calls.
 */
#include "editor/record_line.h"

#include <cstring>

#include "play/script/quest_args.h"

namespace {

constexpr int kTabWidth = 4;
constexpr int kQuoteChars = 2;
constexpr int kCommaChars = 1;
constexpr int kTabRounding = 3;

// Stops at 10 pieces and drops the rest. An empty piece takes no slot, so later ones move down:
// "5..7" gives "5" and "7" as fields 0 and 1.
std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size() && int(pieces.size()) < kMaxDottedPieces) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) dot = text.size();
        if (dot > start) pieces.emplace_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    return pieces;
}

}  // namespace

int SplitDottedFields(char* text, char (*fields)[kDottedFieldSize]) {
    for (int i = 0; i < kDottedFieldCount; ++i) fields[i][0] = 0;
    if (text == nullptr) return 0;
    std::vector<std::string> pieces = Pieces(text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::strncpy(fields[i], pieces[i].c_str(), kDottedFieldSize - 1);
        fields[i][kDottedFieldSize - 1] = 0;
    }
    return int(pieces.size());
}

int SplitDottedFields(std::string_view text, std::vector<std::string>& fields) {
    fields = Pieces(text);
    int count = int(fields.size());
    for (std::string& f : fields)
        if (f.size() >= kDottedFieldSize) f.resize(kDottedFieldSize - 1);
    fields.resize(kDottedFieldCount);
    return count;
}

std::string DottedSubField(std::string_view value, int n) {
    std::vector<std::string> fields;
    SplitDottedFields(value, fields);
    return n >= 0 && n < kDottedFieldCount ? fields[n] : std::string();
}

// Setting field 4 of "3.4" to "9" gives "3.4.0.0.9"; setting its field 1 to empty gives "3". An
// index outside 0 to 10 returns the value unchanged.
std::string SetDottedSubField(std::string_view value, int n, std::string_view text) {
    std::vector<std::string> fields;
    SplitDottedFields(value, fields);
    if (n < 0 || n >= kDottedFieldCount) return std::string(value);
    fields[n] = std::string(text);
    int last = kDottedFieldCount - 1;
    while (last >= 0 && fields[last].empty()) --last;
    std::string out;
    for (int i = 0; i <= last; ++i) {
        if (i > 0) out += '.';
        out += fields[i].empty() ? "0" : fields[i];
    }
    return out;
}

// A quote that is never closed keeps the rest of the line as it is, ';' and TABs included.
std::string CleanRecordLine(std::string_view line) {
    if (line.size() > kRecordLineChars) line = line.substr(0, kRecordLineChars);
    std::string out;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == ';') break;
            if (c == '\t')
                c = ' ';
            else if (std::uint8_t(c) < 32)
                break;
        }
        out += c;
    }
    return out;
}

std::vector<std::string> SplitRecordArgs(std::string_view line) {
    QuestArgs args;
    // SplitQuestArgs takes a C string and a string_view need not end in a zero, hence the copy.
    std::string text(line);
    int count = SplitQuestArgs(text.c_str(), args);
    std::vector<std::string> out;
    for (int i = 0; i < count && i < kRecordArgCount; ++i) out.emplace_back(args.arg[i]);
    return out;
}

std::string FormatRecordLine(const std::vector<std::string>& args, int lastArg, const int* widths) {
    std::string line = "\t";
    for (int i = 0; i <= lastArg; ++i) {
        std::string value = i < int(args.size()) ? args[i] : std::string();
        const bool quote = value.find_first_of(" ,\t;") != std::string::npos;
        line += quote ? "\"" + value + "\"" : value;
        line += ',';
        const int used = int(value.size()) + kCommaChars + (quote ? kQuoteChars : 0);
        // Rounds up to the next TAB stop: "goblin" in a column of 12 uses 7 with its comma, and
        // (12 - 7 + 3) / 4 gives 2 TABs. A value that fills or passes its column gets none.
        const int tabs = (widths[i] - used + kTabRounding) / kTabWidth;
        if (tabs >= 1) line.append(std::size_t(tabs), '\t');
    }
    return line + "\r\n";
}
