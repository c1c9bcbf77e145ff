#pragma once
// One .ini file, parsed once into views of its text: the reading the Windows way, and edits that
// give a new text changing only the lines they must, keeping comments, blank and unknown lines
// and each line's ending.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile::detail {

struct KeyLine {
    std::string_view name;   // as spelled in the file
    std::string_view value;  // blanks and one pair of matching quotes trimmed
};

struct Section {
    std::string_view name;      // first spelling
    std::vector<KeyLine> keys;  // every key line of every section of this name, in file order
};

class Document {
public:
    explicit Document(std::string text);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::vector<Section>& Sections() const { return sections_; }
    const Section* Find(std::string_view section) const;
    // The first key of that name in the section.
    const KeyLine* FindKey(std::string_view section, std::string_view key) const;

    // The text after an edit; nothing when the edit changes nothing.
    std::optional<std::string> WithValue(std::string_view section, std::string_view key,
                                         std::string_view value) const;
    std::optional<std::string> WithoutKey(std::string_view section, std::string_view key) const;
    std::optional<std::string> WithoutSection(std::string_view section) const;

private:
    enum class Kind : std::uint8_t { kOther, kSection, kKey };
    struct Line {
        std::string_view text;
        std::string_view ending;  // "\r\n", "\n" or empty for a last line without one
        Kind kind = Kind::kOther;
        std::string_view name;  // section or key
        std::string_view value;
    };
    struct KeyRef {
        std::uint32_t section;
        std::uint32_t key;
        std::uint64_t hash;
    };
    void Split();
    void Index();
    void IndexKeys();
    int SectionIndex(std::string_view section) const;
    template <typename Keep>
    std::optional<std::string> Filtered(Keep keep) const;

    std::string text_;
    std::string_view newline_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::vector<std::uint32_t> sectionOrder_;  // sections_ sorted by folded name
    // Open addressing over (section, folded key name): slots hold 1 + an index into keyRefs_, and
    // only the first line of a name is entered, so a lookup finds the first match.
    std::vector<KeyRef> keyRefs_;
    std::vector<std::uint32_t> keySlots_;
};

// True when the parts can be written without changing the file's structure: no line breaks,
// a key without '=' that does not read as a section or a comment, a section without ']'.
bool IsWritable(std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform::profile::detail
