#include "gdi/text_layout.h"

#include "platform/gdi.h"

namespace platform {

namespace {

constexpr int kTabSpaces = 8;
constexpr std::string_view kEllipsis = "...";

// Removes '&' marks: "&&" stands for '&', '&' before a character underlines it.
std::string StripPrefixes(std::string_view s, int& underlined) {
    std::string out;
    underlined = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out.push_back('&');
                ++i;
            } else if (i + 1 < s.size()) {
                underlined = int(out.size());
            }
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

std::string ExpandTabs(std::string_view s, bool expand) {
    std::string out;
    for (char c : s) {
        if (c != '\t') {
            out.push_back(c);
        } else if (expand) {
            do out.push_back(' ');
            while (out.size() % kTabSpaces != 0);
        } else {
            out.push_back(' ');
        }
    }
    return out;
}

std::vector<std::string> Paragraphs(std::string_view text, bool singleLine) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (singleLine) continue;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
            continue;
        }
        out.back().push_back(c);
    }
    return out;
}

// Greedy wrap at spaces; a word wider than the line keeps a line of its own.
void WrapParagraph(const std::string& p, int underlined, int maxWidth, const MeasureText& measure,
                   std::vector<TextLine>& lines) {
    std::size_t pos = 0;
    bool first = true;
    while (first || pos < p.size()) {
        first = false;
        std::size_t lineStart = pos;
        std::size_t end = pos;  // end of the words taken so far
        std::size_t scan = pos;
        while (scan < p.size()) {
            std::size_t wordEnd = scan;
            while (wordEnd < p.size() && p[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < p.size() && p[wordEnd] != ' ') ++wordEnd;
            std::string_view candidate(p.data() + lineStart, wordEnd - lineStart);
            if (end > lineStart && measure(candidate) > maxWidth) break;
            end = wordEnd;
            scan = wordEnd;
        }
        if (end == lineStart) end = p.size();
        TextLine line;
        std::size_t trimmed = end;
        while (trimmed > lineStart && p[trimmed - 1] == ' ') --trimmed;
        line.text = p.substr(lineStart, trimmed - lineStart);
        line.width = measure(line.text);
        if (underlined >= int(lineStart) && underlined < int(trimmed))
            line.underlined = underlined - int(lineStart);
        lines.push_back(std::move(line));
        pos = end;
        while (pos < p.size() && p[pos] == ' ') ++pos;
    }
}

}  // namespace

std::vector<TextLine> LayoutText(std::string_view text, unsigned flags, int maxWidth,
                                 const MeasureText& measure) {
    std::vector<TextLine> lines;
    bool singleLine = flags & kDtSingleLine;
    for (const std::string& raw : Paragraphs(text, singleLine)) {
        std::string para = ExpandTabs(raw, flags & kDtExpandTabs);
        int underlined = -1;
        if (!(flags & kDtNoPrefix)) para = StripPrefixes(para, underlined);
        if ((flags & kDtWordBreak) && !singleLine) {
            WrapParagraph(para, underlined, maxWidth, measure, lines);
        } else {
            TextLine line;
            line.text = std::move(para);
            line.width = measure(line.text);
            line.underlined = underlined;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void FitWithEllipsis(TextLine& line, int maxWidth, const MeasureText& measure) {
    if (line.width <= maxWidth || line.text.empty()) return;
    // The longest start of the text that fits with the ellipsis, none at all when even one byte
    // is too wide. A longer start is never narrower, so halving the range finds it in a few
    // measures where trying each length in turn measured a long cell's text dozens of times.
    const std::string& text = line.text;
    auto width = [&](std::size_t keep) { return measure(text.substr(0, keep) + std::string(kEllipsis)); };
    std::size_t fits = 0, tooWide = text.size();
    while (tooWide - fits > 1) {
        const std::size_t mid = fits + (tooWide - fits) / 2;
        if (width(mid) <= maxWidth)
            fits = mid;
        else
            tooWide = mid;
    }
    const int w = width(fits);
    line.text = text.substr(0, fits) + std::string(kEllipsis);
    line.width = w;
    if (line.underlined >= int(fits)) line.underlined = -1;
}

}  // namespace platform
