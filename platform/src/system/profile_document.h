#pragma once
// One .ini file as lines: the parse that reads keys the Windows way, and the edits that change
// only the lines they must, keeping comments, blank and unknown lines and each line's ending.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::profile::detail {

struct KeyLine {
    std::string name;   // as spelled in the file
    std::string value;  // blanks and one pair of matching quotes trimmed
};

struct Section {
    std::string name;  // first spelling
    std::vector<KeyLine> keys;  // every key line of every section of this name, in file order
    std::unordered_map<std::string, std::size_t> firstKey;  // folded name -> index in keys
};

class Document {
public:
    explicit Document(std::string_view text);

    const Section* Find(std::string_view section) const;
    const std::vector<Section>& Sections() const { return sections_; }

    // Edits; true when the text changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

    std::string Text() const;

private:
    struct Line {
        std::string text;
        std::string ending;  // "\r\n", "\n" or "" for a last line without one
    };
    void Index();
    void Insert(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string newline_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> index
};

// True when the parts can be written without changing the file's structure: no line breaks,
// a key without '=' that does not read as a section or a comment, a section without ']'.
bool IsWritable(std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform::profile::detail
