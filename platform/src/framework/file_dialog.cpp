// The file open and save dialog: folder browsing, filters and the checks of the chosen name.
#include <algorithm>

#include "framework/common_dialog_ids.h"
#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/path.h"

namespace platform {

using namespace common_ids;

// Cuts the text at each bar or NUL, then takes the parts in pairs of description and patterns.
// "A|*.a||" splits into "A", "*.a", "" and "", which gives one filter, as the empty pair ends the
// list.
std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that a final part without a closing separator is
    // still stored.
    for (std::size_t i = 0; i <= filter.size(); ++i) {
        if (i == filter.size() || filter[i] == '|' || filter[i] == '\0') {
            parts.push_back(filter.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<FileFilter> out;
    // A last part without a partner is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;
        out.push_back({std::string(parts[i]), std::string(parts[i + 1])});
    }
    return out;
}

// Tries the patterns between semicolons in turn, with spaces around them removed, so "*.cpp; *.h"
// accepts both kinds. Blank patterns are skipped, hence an empty list matches nothing.
bool MatchesFilter(std::string_view patterns, std::string_view name) {
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        std::string_view p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
        if (!p.empty() && path::MatchesWildcard(p, name)) return true;
        // After the last pattern this becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return false;
}

namespace {

constexpr const char* kFolderMark = "[";

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// A leading slash of either kind or a colon in second place counts as absolute; such names are not
// joined to the current folder.
bool IsAbsolute(std::string_view s) {
    return (!s.empty() && (s[0] == '/' || s[0] == '\\')) || (s.size() > 1 && s[1] == ':');
}

// Browses in folder_ and writes to the caller's request only when a name is accepted. The request
// is held by reference and must outlive the dialog. List row numbers serve as indexes into
// entries_, so the list box has to keep the order in which Fill adds its rows.
class FileDialog : public Dialog {
public:
    FileDialog(Window* owner, FileDialogRequest& request)
        : Dialog(kFileDialog, owner, &PlatformResources()), request_(request) {}

    bool OnInitDialog() override {
        SetWindowText(!request_.title.empty() ? request_.title : request_.save ? "Save As" : "Open");
        SetDlgItemText(IDOK, request_.save ? "&Save" : "&Open");
        filters_ = ParseFileFilter(request_.filter);
        // Fill indexes filters_ without a check, so there must be at least one entry.
        if (filters_.empty()) filters_.push_back({"All Files (*.*)", "*.*"});
        auto* types = Item<ComboBox>(kFileType);
        for (const auto& f : filters_) types->AddString(f.description);
        // The request counts filters from 1 and the combo box from 0. The clamp turns 0 into the
        // first filter and a number that is too large into the last.
        types->SetCurSel(std::clamp(request_.filterIndex - 1, 0, int(filters_.size()) - 1));
        std::string name = request_.fileName;
        folder_ = request_.initialFolder.empty() ? fs::CurrentFolder() : request_.initialFolder;
        // An existing folder inside the given file name wins over initialFolder, and only the bare
        // name goes into the edit field.
        if (!name.empty() && path::Folder(name).size() > 0 && fs::IsFolder(path::Folder(name))) {
            folder_ = std::string(path::Folder(name));
            name = std::string(path::FileName(name));
        }
        SetDlgItemText(kFileName, name);
        // Needs the filter selection and folder_ set above, since it reads both.
        Fill();
        GotoDlgCtrl(GetDlgItem(kFileName));
        // False tells the dialog code that the focus has already been placed.
        return false;
    }

    // Sorts out what was typed in a fixed order: nothing, a wildcard, the parent folder, a folder,
    // and last a file name. Only a file name that passes the checks closes the dialog; the other
    // paths return with it still open.
    void OnOK() override {
        std::string typed = GetDlgItemText(kFileName);
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
        if (typed.empty()) {
            // Enter on a folder in the list opens it.
            auto* list = Item<ListBox>(kFileList);
            int sel = list->GetCurSel();
            if (sel >= 0 && list->GetItemData(sel)) Enter(entries_[std::size_t(sel)]);
            return;
        }
        if (HasWildcard(typed)) {
            // A typed wildcard replaces the patterns of the chosen file type until another type is
            // picked.
            pattern_ = typed;
            Fill();
            return;
        }
        std::string full = IsAbsolute(typed) ? typed : path::Join(folder_, typed);
        // Handled before the folder test so that folder_ gets shorter instead of gaining a ".." at
        // its end.
        if (typed == "..") {
            Up();
            return;
        }
        if (fs::IsFolder(full)) {
            folder_ = full;
            SetDlgItemText(kFileName, "");
            Fill();
            return;
        }
        // Comes after the folder test, so a folder name never gains an extension. With default
        // "txt", "notes" becomes "notes.txt", while "notes.v2" already has a dot and stays as it
        // is.
        if (path::FileName(full).find('.') == std::string_view::npos && !request_.defaultExtension.empty())
            full += "." + request_.defaultExtension;
        // Looked up with the extension in place, so the checks below concern the name that will be
        // returned.
        const bool exists = fs::Exists(full);
        const std::string shown(path::FileName(full));
        if ((request_.flags & OFN_PATHMUSTEXIST) && !fs::IsFolder(path::Folder(full)) &&
            !path::Folder(full).empty()) {
            MessageBox(this, shown + "\nPath does not exist.\nCheck the path and try again.", GetWindowText(),
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!request_.save && (request_.flags & OFN_FILEMUSTEXIST) && !exists) {
            MessageBox(this, shown + "\nFile not found.\nPlease verify the correct file name was given.",
                       GetWindowText(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Any answer but Yes leaves the dialog open, so another name can be typed.
        if (request_.save && exists && (request_.flags & OFN_OVERWRITEPROMPT) &&
            MessageBox(this, shown + " already exists.\nDo you want to replace it?", GetWindowText(),
                       MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
        if (request_.save && (request_.flags & OFN_CREATEPROMPT) && !exists &&
            MessageBox(this, shown + "\nThis file does not exist.\nCreate the file?", GetWindowText(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The request is changed only here, after all checks, so a cancelled dialog leaves the
        // caller's values alone.
        request_.fileName = full;
        request_.filterIndex = Item<ComboBox>(kFileType)->GetCurSel() + 1;
        EndDialog(IDOK);
    }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == WM_COMMAND) {
            const int id = int(LowWord(wParam));
            const unsigned code = HighWord(wParam);
            if (id == kFileType && code == CBN_SELCHANGE) {
                // Drops a typed wildcard, which would otherwise keep overriding the newly chosen
                // type.
                pattern_.clear();
                Fill();
                return 0;
            }
            if (id == kFileUp && code == BN_CLICKED) {
                Up();
                return 0;
            }
            if (id == kFileList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
                auto* list = Item<ListBox>(kFileList);
                int sel = list->GetCurSel();
                if (sel < 0) return 0;
                const path::FindEntry& e = entries_[std::size_t(sel)];
                // Puts the name in the edit field before a double click calls OnOK, which takes
                // its name from there.
                if (!e.isFolder) SetDlgItemText(kFileName, e.name);
                if (code == LBN_DBLCLK) {
                    if (e.isFolder)
                        Enter(e);
                    else
                        OnOK();
                }
                return 0;
            }
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }

private:
    // The argument refers to an element of entries_, which Fill clears, so the name must be used
    // before that call and not after it.
    void Enter(const path::FindEntry& e) {
        folder_ = path::Join(folder_, e.name);
        Fill();
    }

    void Up() {
        std::string_view parent = path::Folder(folder_);
        // At the top there is no parent, or the parent is the folder itself; the listing then
        // stays as it is.
        if (parent.empty() || parent == folder_) return;
        folder_ = std::string(parent);
        Fill();
    }

    // Rebuilds the list and entries_ together from folder_, the chosen type and pattern_. Callers
    // change those first and then call this.
    void Fill() {
        SetDlgItemText(kFileFolder, folder_);
        auto* list = Item<ListBox>(kFileList);
        list->ResetContent();
        entries_.clear();
        // Without a selection the index would be negative; the first filter is used then.
        const int type = std::max(0, Item<ComboBox>(kFileType)->GetCurSel());
        const std::string patterns = pattern_.empty() ? filters_[std::size_t(type)].patterns : pattern_;
        path::ForgetCachedListings();
        std::vector<path::FindEntry> all = path::List(path::Join(folder_, "*"));
        // Two passes put the folders ahead of the files. Patterns apply to files only, so folders
        // remain reachable under every filter.
        for (const auto& e : all)
            if (e.isFolder) entries_.push_back(e);
        for (const auto& e : all)
            if (!e.isFolder && MatchesFilter(patterns, e.name)) entries_.push_back(e);
        for (const auto& e : entries_) {
            int i = list->AddString(e.isFolder ? kFolderMark + e.name + "]" : e.name);
            // The 1 on folder rows is what OnOK tests when Enter is pressed with an empty name.
            list->SetItemData(i, e.isFolder ? 1 : 0);
        }
    }

    FileDialogRequest& request_;
    std::vector<FileFilter> filters_;
    std::vector<path::FindEntry> entries_;
    std::string folder_;
    std::string pattern_;
};

}  // namespace

// An accepted name moves the current folder to that file's folder unless OFN_NOCHANGEDIR is set; a
// cancel puts back the folder that was current before the dialog opened.
bool GetFileName(Window* owner, FileDialogRequest& request) {
    const std::string before = fs::CurrentFolder();
    FileDialog dialog(owner, request);
    const bool chosen = dialog.DoModal() == IDOK;
    if (chosen && !(request.flags & OFN_NOCHANGEDIR))
        fs::SetCurrentFolder(path::Folder(request.fileName));
    else if (!chosen)
        fs::SetCurrentFolder(before);
    return chosen;
}

}  // namespace platform
