#pragma once
// The property editor's data: the text of one record file, its records as objects, the selected
// object's arguments and the editing of one property at a time, which rewrites the object's line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/property_schema.h"

struct ObjectRow {
    std::string id;
    std::string name;
    int line = 0;
};

struct PropertyRow {
    int descriptor = 0;
    std::string label;
    std::string value;  // as shown
};

enum class ApplyResult { kApplied, kReadOnly, kRefused, kNoObject };

inline constexpr char kReadOnlyText[] =
    "Sorry, this cannot be edited here since IDs must be unique, and *should* be in order.\r\n\r\nIf you "
    "really "
    "want to change it, you will need to edit it in the text window and then press the SYNC button";
inline constexpr char kReadOnlyCaption[] = "Read-Only";

class PropertyEditorModel {
public:
    int FileIndex() const { return fileIndex_; }
    const RecordFile& File() const { return RecordFileAt(fileIndex_); }
    const std::string& Path() const { return path_; }
    // The path of a record file of the current world.
    static std::string PathOf(int file);

    // Reads the file of the current world into the text; the number of characters, or -1 when it
    // cannot be read (the editor then keeps what it had).
    int LoadFile(int file);
    // Writes the text (atomically); false when that failed, and the text stays modified.
    bool Save();
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    std::string Text() const;
    // Replaces the text, as after editing the text window by hand.
    void SetText(std::string_view text);
    // Replaces the text but keeps the object list, the selected object and the modified flag.
    void TakeText(std::string_view text);
    int LineCount() const { return int(lines_.size()); }
    std::string Line(int line) const;
    // A line with its line break, as it stands in the text.
    std::string WholeLine(int line) const;
    // The character offset of a line's first character.
    std::size_t LineStart(int line) const;

    int BuildObjectList();
    const std::vector<ObjectRow>& Objects() const { return objects_; }
    void SortObjects(int column);

    // Selects the record on a line; false when the line is no record.
    bool SelectObject(int line);
    int SelectedLine() const { return selectedLine_; }
    const std::vector<std::string>& Args() const { return args_; }
    std::string Header() const;
    std::vector<PropertyRow> Properties() const;
    // The value of a property before it is shown.
    std::string ValueText(int descriptor) const;
    ApplyResult ApplyValue(int descriptor, std::string_view text);
    // Rebuilds the object list from the text and selects the object with that ID again.
    void Sync(std::optional<int> id);

private:
    int fileIndex_ = 0;
    std::string path_;
    std::vector<std::string> lines_;  // each with its line break
    bool modified_ = false;
    std::vector<ObjectRow> objects_;
    int selectedLine_ = -1;
    std::vector<std::string> args_;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
};
