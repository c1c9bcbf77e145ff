/*
 * Keeps an .ini text as a list of lines, which is the only source of truth, and derives from it an
 * index of sections and keys for lookup. The parse and the edits both use Classify, so they agree
 * on what each line is. Edits work on the lines and then call Index to rebuild the lookup tables,
 * which makes section pointers handed out earlier invalid. Text joins the lines again, so an
 * unedited document gives back its input byte for byte.
 */
#include "system/profile_document.h"

#include "system/ascii_case.h"

namespace platform::profile::detail {

namespace {

// Used when the text has no line ending to copy, as for a new file.
constexpr const char* kNewFileLineEnding = "\r\n";
// The carriage return is included because a last line without "\n" keeps its "\r" in the stored
// text; it must not become part of a value.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
    std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view v) {
    // The size test keeps a lone quote character as it is, since it would otherwise match itself
    // as both ends. Only one pair goes: ""a"" becomes "a".
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
        return v.substr(1, v.size() - 2);
    return v;
}

enum class Kind { kOther, kSection, kKey };

// The views point into the line passed to Classify and must not be used after that line's text
// changes.
struct Classified {
    Kind kind = Kind::kOther;
    std::string_view name;
    std::string_view value;
};

Classified Classify(std::string_view line) {
    std::string_view t = Trim(line);
    Classified c;
    // A semicolon starts a comment only at the front of a line; in "a=1;2" it belongs to the
    // value.
    if (t.empty() || t.front() == ';') return c;
    if (t.front() == '[') {
        std::size_t close = t.find(']');
        // A header without a closing bracket is ignored, so the keys below it still belong to the
        // section before.
        if (close == std::string_view::npos) return c;
        c.kind = Kind::kSection;
        c.name = Trim(t.substr(1, close - 1));
        return c;
    }
    // The first equals sign splits the line, so "a=b=c" has the key a and the value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return c;
    c.name = Trim(t.substr(0, eq));
    if (c.name.empty()) return c;
    c.kind = Kind::kKey;
    // Trimming comes before unquoting, so blanks outside the quotes go and those inside stay.
    c.value = Unquote(Trim(t.substr(eq + 1)));
    return c;
}

}  // namespace

Document::Document(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t nl = text.find('\n', i);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = std::string(text.substr(i));
            i = text.size();
        } else {
            // The nl > i test keeps an empty line from looking at a character before its own
            // start. The ending is stored per line, so files with mixed endings keep them.
            bool crlf = nl > i && text[nl - 1] == '\r';
            line.text = std::string(text.substr(i, nl - i - (crlf ? 1 : 0)));
            line.ending = crlf ? "\r\n" : "\n";
            // The first ending found is the one given to inserted lines.
            if (newline_.empty()) newline_ = line.ending;
            i = nl + 1;
        }
        lines_.push_back(std::move(line));
    }
    if (newline_.empty()) newline_ = kNewFileLineEnding;
    Index();
}

void Document::Index() {
    sections_.clear();
    sectionIndex_.clear();
    Section* current = nullptr;
    for (const Line& line : lines_) {
        Classified c = Classify(line.text);
        if (c.kind == Kind::kSection) {
            // emplace leaves an existing entry alone, so a section name that occurs again leads to
            // the first one and their keys are merged.
            auto [it, added] = sectionIndex_.emplace(ascii::Lowered(c.name), sections_.size());
            if (added) sections_.push_back(Section{std::string(c.name), {}, {}});
            // Taken anew at each header, because push_back may have moved the sections.
            current = &sections_[it->second];
        } else if (c.kind == Kind::kKey && current) {
            // Again the first entry wins, so a repeated key is kept in keys but is not the one
            // found by name. Keys above the first header are skipped, since they have no section.
            current->firstKey.emplace(ascii::Lowered(c.name), current->keys.size());
            current->keys.push_back(KeyLine{std::string(c.name), std::string(c.value)});
        }
    }
}

const Section* Document::Find(std::string_view section) const {
    auto it = sectionIndex_.find(ascii::Lowered(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// Does not rebuild the index; Set does that once after its last insertion. at may equal the number
// of lines, which appends.
void Document::Insert(std::size_t at, std::string text) {
    // The line before gets an ending of its own if it was the file's unfinished last line.
    if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = newline_;
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), Line{std::move(text), newline_});
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
    bool inSection = false;
    bool firstSectionDone = false;
    // npos means the section has not been found yet.
    std::size_t insertAt = std::string::npos;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Classified c = Classify(lines_[i].text);
        if (c.kind == Kind::kSection) {
            if (inSection) firstSectionDone = true;
            inSection = ascii::EqualsNoCase(c.name, section);
            // Gives a section without keys a place for its first one, directly below the header.
            if (inSection && insertAt == std::string::npos) insertAt = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (c.kind == Kind::kKey && ascii::EqualsNoCase(c.name, key)) {
            // Keeps the file's spelling of the key but drops old blanks and quotes: " Size = 3"
            // set to 4 becomes "Size=4". The first match is changed, which is also the one a
            // lookup returns.
            std::string text = std::string(c.name) + "=" + std::string(value);
            if (lines_[i].text == text) return false;
            lines_[i].text = std::move(text);
            Index();
            return true;
        }
        // New keys go after the last key, so comments that lead into the next section stay with it.
        if (!firstSectionDone && c.kind == Kind::kKey) insertAt = i + 1;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value);
    // For the lines "[A]", "x=1", "", "; note", "[B]", insertAt goes from 1 to 2, so a new key of
    // A lands right below x=1. If A occurs again later, new keys still go to its first block.
    if (insertAt != std::string::npos) {
        Insert(insertAt, std::move(keyLine));
    } else {
        Insert(lines_.size(), "[" + std::string(section) + "]");
        Insert(lines_.size(), std::move(keyLine));
    }
    Index();
    return true;
}

bool Document::RemoveKey(std::string_view section, std::string_view key) {
    bool inSection = false;
    bool removed = false;
    for (std::size_t i = 0; i < lines_.size();) {
        Classified c = Classify(lines_[i].text);
        if (c.kind == Kind::kSection) inSection = ascii::EqualsNoCase(c.name, section);
        if (inSection && c.kind == Kind::kKey && ascii::EqualsNoCase(c.name, key)) {
            // Repeats are removed too; otherwise the next one would become the value that is read.
            // The index stays put after an erase, since the following line has moved into this
            // place.
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed) Index();
    return removed;
}

bool Document::RemoveSection(std::string_view section) {
    bool inSection = false;
    bool removed = false;
    for (std::size_t i = 0; i < lines_.size();) {
        Classified c = Classify(lines_[i].text);
        if (c.kind == Kind::kSection) inSection = ascii::EqualsNoCase(c.name, section);
        // Takes the header and everything up to a header of another name, comments and blank lines
        // included, in each block of that name.
        if (inSection) {
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed) Index();
    return removed;
}

std::string Document::Text() const {
    std::string out;
    for (const Line& line : lines_) out.append(line.text).append(line.ending);
    return out;
}

bool IsWritable(std::string_view section, std::string_view key, std::string_view value) {
    // A value such as "1\n[x]" would otherwise start a new section when the file is read back.
    auto breaksLine = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value)) return false;
    std::string_view s = Trim(section);
    std::string_view k = Trim(key);
    if (s.empty() || s.find(']') != std::string_view::npos) return false;
    // These keys would be split at the wrong place or read as a header or comment. The value may
    // hold '=' or ';', because Classify splits at the first '=' and looks for ';' only at the
    // front.
    if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';') return false;
    return true;
}

}  // namespace platform::profile::detail
