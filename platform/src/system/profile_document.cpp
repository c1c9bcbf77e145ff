#include "system/profile_document.h"

#include <algorithm>

#include "system/ascii_case.h"

namespace platform::profile::detail {

namespace {

constexpr std::string_view kNewFileLineEnding = "\r\n";
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
    std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t KeyHash(std::uint32_t section, std::string_view key) {
    std::uint64_t h = kFnvOffset ^ section;
    for (char c : key) h = (h ^ static_cast<unsigned char>(ascii::ToLower(c))) * kFnvPrime;
    return h;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

Document::Document(std::string text) : text_(std::move(text)) {
    Split();
    Index();
}

void Document::Split() {
    std::string_view all = text_;
    lines_.reserve(std::size_t(std::count(all.begin(), all.end(), '\n')) + 1);
    std::size_t i = 0;
    while (i < all.size()) {
        std::size_t nl = all.find('\n', i);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = all.substr(i);
            i = all.size();
        } else {
            bool crlf = nl > i && all[nl - 1] == '\r';
            line.text = all.substr(i, nl - i - (crlf ? 1 : 0));
            line.ending = all.substr(nl - (crlf ? 1 : 0), crlf ? 2 : 1);
            if (newline_.empty()) newline_ = line.ending;
            i = nl + 1;
        }
        std::string_view t = Trim(line.text);
        if (!t.empty() && t.front() == '[') {
            std::size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.kind = Kind::kSection;
                line.name = Trim(t.substr(1, close - 1));
            }
        } else if (!t.empty() && t.front() != ';') {
            std::size_t eq = t.find('=');
            if (eq != std::string_view::npos) {
                line.name = Trim(t.substr(0, eq));
                if (!line.name.empty()) {
                    line.kind = Kind::kKey;
                    line.value = Unquote(Trim(t.substr(eq + 1)));
                }
            }
        }
        lines_.push_back(line);
    }
    if (newline_.empty()) newline_ = kNewFileLineEnding;
}

void Document::Index() {
    // Sections of one name share an entry: found through a sorted list of what was seen so far.
    int current = -1;
    for (const Line& line : lines_) {
        if (line.kind == Kind::kSection) {
            auto at = std::lower_bound(sectionOrder_.begin(), sectionOrder_.end(), line.name,
                                       [&](std::uint32_t s, std::string_view n) {
                                           return ascii::CompareNoCase(sections_[s].name, n) < 0;
                                       });
            if (at != sectionOrder_.end() && ascii::CompareNoCase(sections_[*at].name, line.name) == 0) {
                current = int(*at);
            } else {
                current = int(sections_.size());
                sections_.push_back(Section{line.name, {}});
                sectionOrder_.insert(at, std::uint32_t(current));
            }
        } else if (line.kind == Kind::kKey && current >= 0) {
            auto& keys = sections_[std::size_t(current)].keys;
            keyRefs_.push_back(KeyRef{std::uint32_t(current), std::uint32_t(keys.size()),
                                      KeyHash(std::uint32_t(current), line.name)});
            keys.push_back(KeyLine{line.name, line.value});
        }
    }
    IndexKeys();
}

void Document::IndexKeys() {
    std::size_t slots = 16;
    while (slots < keyRefs_.size() * 2) slots *= 2;
    keySlots_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t r = 0; r < keyRefs_.size(); ++r) {
        const KeyRef& ref = keyRefs_[r];
        std::string_view name = sections_[ref.section].keys[ref.key].name;
        for (std::size_t at = ref.hash & mask;; at = (at + 1) & mask) {
            std::uint32_t slot = keySlots_[at];
            if (slot == 0) {
                keySlots_[at] = std::uint32_t(r + 1);
                break;
            }
            const KeyRef& other = keyRefs_[slot - 1];
            if (other.hash == ref.hash && other.section == ref.section &&
                ascii::EqualsNoCase(sections_[other.section].keys[other.key].name, name))
                break;
        }
    }
}

int Document::SectionIndex(std::string_view section) const {
    auto at = std::lower_bound(
        sectionOrder_.begin(), sectionOrder_.end(), section,
        [&](std::uint32_t s, std::string_view n) { return ascii::CompareNoCase(sections_[s].name, n) < 0; });
    if (at == sectionOrder_.end() || ascii::CompareNoCase(sections_[*at].name, section) != 0) return -1;
    return int(*at);
}

const Section* Document::Find(std::string_view section) const {
    int s = SectionIndex(section);
    return s < 0 ? nullptr : &sections_[std::size_t(s)];
}

const KeyLine* Document::FindKey(std::string_view section, std::string_view key) const {
    int s = SectionIndex(section);
    if (s < 0) return nullptr;
    const std::uint32_t section32 = std::uint32_t(s);
    const std::uint64_t hash = KeyHash(section32, key);
    const std::size_t mask = keySlots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint32_t slot = keySlots_[at];
        if (slot == 0) return nullptr;
        const KeyRef& ref = keyRefs_[slot - 1];
        const KeyLine& line = sections_[ref.section].keys[ref.key];
        if (ref.hash == hash && ref.section == section32 && ascii::EqualsNoCase(line.name, key)) return &line;
    }
}

std::optional<std::string> Document::WithValue(std::string_view section, std::string_view key,
                                               std::string_view value) const {
    bool inSection = false;
    bool firstSectionDone = false;
    std::size_t replaceAt = std::string::npos;
    std::size_t insertAfter = std::string::npos;
    for (std::size_t i = 0; i < lines_.size() && replaceAt == std::string::npos; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::kSection) {
            if (inSection) firstSectionDone = true;
            inSection = ascii::EqualsNoCase(line.name, section);
            if (inSection && insertAfter == std::string::npos) insertAfter = i;
        } else if (inSection && line.kind == Kind::kKey) {
            if (ascii::EqualsNoCase(line.name, key)) replaceAt = i;
            // New keys go after the last key, so comments that lead into the next section stay with it.
            else if (!firstSectionDone)
                insertAfter = i;
        }
    }

    std::string keyLine;
    if (replaceAt != std::string::npos) {
        const Line& old = lines_[replaceAt];
        keyLine.append(old.name).append("=").append(value);
        if (keyLine == old.text) return std::nullopt;
    } else {
        keyLine.append(key).append("=").append(value);
    }

    std::string out;
    out.reserve(text_.size() + keyLine.size() + section.size() + 8);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        out.append(i == replaceAt ? std::string_view(keyLine) : line.text).append(line.ending);
        if (i == insertAfter && replaceAt == std::string::npos) {
            // The file's unfinished last line gets an ending before anything follows it.
            if (line.ending.empty()) out.append(newline_);
            out.append(keyLine).append(newline_);
        }
    }
    if (insertAfter == std::string::npos) {
        if (!lines_.empty() && lines_.back().ending.empty()) out.append(newline_);
        out.append("[").append(section).append("]").append(newline_);
        out.append(keyLine).append(newline_);
    }
    return out;
}

template <typename Keep>
std::optional<std::string> Document::Filtered(Keep keep) const {
    std::string out;
    out.reserve(text_.size());
    bool removed = false;
    bool inSection = false;
    for (const Line& line : lines_) {
        if (keep(line, inSection)) {
            out.append(line.text).append(line.ending);
        } else {
            removed = true;
        }
    }
    if (!removed) return std::nullopt;
    return out;
}

std::optional<std::string> Document::WithoutKey(std::string_view section, std::string_view key) const {
    return Filtered([&](const Line& line, bool& inSection) {
        if (line.kind == Kind::kSection) inSection = ascii::EqualsNoCase(line.name, section);
        return !(inSection && line.kind == Kind::kKey && ascii::EqualsNoCase(line.name, key));
    });
}

std::optional<std::string> Document::WithoutSection(std::string_view section) const {
    return Filtered([&](const Line& line, bool& inSection) {
        if (line.kind == Kind::kSection) inSection = ascii::EqualsNoCase(line.name, section);
        return !inSection;
    });
}

bool IsWritable(std::string_view section, std::string_view key, std::string_view value) {
    auto breaksLine = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value)) return false;
    std::string_view s = Trim(section);
    std::string_view k = Trim(key);
    if (s.empty() || s.find(']') != std::string_view::npos) return false;
    if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';')
        return false;
    return true;
}

}  // namespace platform::profile::detail
