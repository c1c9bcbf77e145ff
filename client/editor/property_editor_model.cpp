/*
 * Holds a record file as a list of lines and edits one record by rebuilding its whole line from
 * the split arguments. LoadFile fills the lines, BuildObjectList derives the rows from them,
 * SelectObject splits one line into args_, and ApplyValue changes args_ and writes the line back.
 * Rows and selection refer to lines by index, so once an edit of the text has moved lines, Sync
 * has to build both anew.
 */
#include "editor/property_editor_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "editor/record_line.h"
#include "platform/files.h"
#include "world/world_state.h"

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast keeps characters above 127 from reaching tolower as negative values, which it does
    // not accept.
    for (char& c : out) c = char(std::tolower(std::uint8_t(c)));
    return out;
}

std::string WithoutBreak(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
    return line.substr(0, end);
}

}  // namespace

std::string PropertyEditorModel::PathOf(int file) {
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + RecordFileAt(file).fileName;
}

int PropertyEditorModel::LoadFile(int file) {
    const std::string path = PathOf(file);
    // Read before any member changes, so a failure leaves the file already open as it was.
    std::optional<std::string> bytes =
        CurrentWorldName().empty() ? std::nullopt : platform::fs::ReadAll(path);
    if (!bytes) return -1;
    fileIndex_ = std::clamp(file, 0, kRecordFileCount - 1);
    path_ = path;
    SetText(*bytes);
    // Must follow SetText, which marks the text as modified.
    modified_ = false;
    // The list stays empty until BuildObjectList or Sync is called.
    objects_.clear();
    selectedLine_ = -1;
    args_.clear();
    return int(bytes->size());
}

bool PropertyEditorModel::Save() {
    if (path_.empty() || !platform::fs::WriteAllAtomic(path_, Text())) return false;
    modified_ = false;
    return true;
}

std::string PropertyEditorModel::Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line;
    return text;
}

// Cuts behind each '\n', so "a\r\nb" becomes "a\r\n" and "b", and Text() gives back the same
// characters by joining them. A final line break adds no empty line.
void PropertyEditorModel::SetText(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines_.emplace_back(text.substr(start, end - start));
        start = end;
    }
    modified_ = true;
}

// The selected index and args_ are not read again from the new text; ApplyValue therefore checks
// the index against the line count.
void PropertyEditorModel::TakeText(std::string_view text) {
    const bool modified = modified_;
    SetText(text);
    modified_ = modified;
}

std::string PropertyEditorModel::WholeLine(int line) const {
    return line >= 0 && line < LineCount() ? lines_[line] : std::string();
}

std::string PropertyEditorModel::Line(int line) const {
    return line >= 0 && line < LineCount() ? WithoutBreak(lines_[line]) : std::string();
}

// A line past the end gives the length of the whole text, a negative one gives 0.
std::size_t PropertyEditorModel::LineStart(int line) const {
    std::size_t offset = 0;
    for (int i = 0; i < line && i < LineCount(); ++i) offset += lines_[i].size();
    return offset;
}

int PropertyEditorModel::BuildObjectList() {
    objects_.clear();
    for (int i = 0; i < LineCount(); ++i) {
        std::vector<std::string> args = SplitRecordArgs(CleanRecordLine(Line(i)));
        // A row needs both an ID and a name; blank or shorter lines are passed over but still
        // count in the line index.
        if (args.size() < 2) continue;
        objects_.push_back({args[0], args[1], i});
    }
    if (sortColumn_ >= 0) {
        const int column = sortColumn_;
        // SortObjects flips the direction when it gets the same column again. Forgetting the
        // column makes the first call ascending, and a second call restores a descending order.
        sortColumn_ = -1;
        bool descending = sortDescending_;
        SortObjects(column);
        if (descending) SortObjects(column);
    }
    return int(objects_.size());
}

void PropertyEditorModel::SortObjects(int column) {
    if (column < 0 || column > 1) return;
    sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
    sortColumn_ = column;
    const bool down = sortDescending_;
    // Stable, so records that compare equal keep their earlier order: sorting by name and then by
    // ID leaves duplicate IDs in name order.
    std::stable_sort(objects_.begin(), objects_.end(),
                     [column, down](const ObjectRow& a, const ObjectRow& b) {
                         int c;
                         if (column == 0) {
                             // Compared as numbers, since as text "10" would come before "9".
                             long long x = PropertyNumber(a.id), y = PropertyNumber(b.id);
                             c = x < y ? -1 : x > y ? 1 : 0;
                         } else {
                             std::string x = Lower(a.name), y = Lower(b.name);
                             c = x < y ? -1 : x > y ? 1 : 0;
                         }
                         return down ? c > 0 : c < 0;
                     });
}

bool PropertyEditorModel::SelectObject(int line) {
    std::vector<std::string> args = SplitRecordArgs(CleanRecordLine(Line(line)));
    // Leaves the earlier selection and its arguments untouched when the line is no record.
    if (args.size() < 2) return false;
    // Pads a short record with empty arguments, so properties that its line leaves out can still
    // be read and set.
    args.resize(kRecordArgCount);
    args_ = std::move(args);
    selectedLine_ = line;
    return true;
}

std::string PropertyEditorModel::Header() const {
    if (selectedLine_ < 0) return "No Object Selected";
    return "Properties for object #" + args_[0] + " (" + args_[1] + ")";
}

std::string PropertyEditorModel::ValueText(int descriptor) const {
    const auto props = File().properties;
    if (selectedLine_ < 0 || descriptor < 0 || descriptor >= int(props.size())) return {};
    const PropertyDescriptor& d = props[descriptor];
    const std::string& arg = args_[d.argument];
    // A negative subField means the whole argument; otherwise the property is one part of a dotted
    // value that it shares with others.
    return d.subField < 0 ? arg : DottedSubField(arg, d.subField);
}

std::vector<PropertyRow> PropertyEditorModel::Properties() const {
    std::vector<PropertyRow> rows;
    if (selectedLine_ < 0) return rows;
    const auto props = File().properties;
    for (int i = 0; i < int(props.size()); ++i)
        rows.push_back({i, props[i].label, DisplayValue(props[i], ValueText(i))});
    return rows;
}

ApplyResult PropertyEditorModel::ApplyValue(int descriptor, std::string_view input) {
    const auto props = File().properties;
    if (selectedLine_ < 0 || selectedLine_ >= LineCount() || descriptor < 0 ||
        descriptor >= int(props.size()))
        return ApplyResult::kNoObject;
    const PropertyDescriptor& d = props[descriptor];
    if (d.role == kRoleReadOnly) return ApplyResult::kReadOnly;
    // A quote cannot be written inside a quoted value; the line would lose its later arguments.
    if (input.find('"') != std::string_view::npos) return ApplyResult::kRefused;
    std::string text(input.substr(0, kRecordArgChars));
    // Out-of-range numbers are pulled in rather than refused: with limits 0 and 255, an input of
    // 300 is stored as 255.
    if (d.kind == kKindNumber) text = std::to_string(std::clamp(PropertyNumber(text), d.minimum, d.maximum));
    std::string& arg = args_[d.argument];
    arg = d.subField < 0 ? text : SetDottedSubField(arg, d.subField, text);
    // The first cut covers only the typed part; put back among the other dotted parts, it can make
    // the argument too long again.
    if (arg.size() > kRecordArgChars) arg.resize(kRecordArgChars);

    std::string line = FormatRecordLine(args_, File().lastArg, File().widths.data());
    lines_[selectedLine_] = line;
    modified_ = true;
    // Renames the row in place without sorting again, so the list keeps its order while the author
    // types.
    if (d.role == kRoleName)
        for (ObjectRow& row : objects_)
            if (row.line == selectedLine_) row.name = text;
    return ApplyResult::kApplied;
}

// Drops the selection first, because its line index may now belong to another record. IDs are
// matched as text, so 7 does not find "007"; the first match wins, and without one nothing stays
// selected.
void PropertyEditorModel::Sync(std::optional<int> id) {
    selectedLine_ = -1;
    args_.clear();
    BuildObjectList();
    if (!id) return;
    const std::string wanted = std::to_string(*id);
    for (const ObjectRow& row : objects_)
        if (row.id == wanted) {
            SelectObject(row.line);
            return;
        }
}
