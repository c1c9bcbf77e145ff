#pragma once
// client/editor holds the world editor and world distribution.
//
// Services of the world editor and world distribution that the frame, the view, the slash commands
// and the world loader call. Definitions marked stand-in do nothing until the editor's own work
// replaces them; the file helpers at the end are whole.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct Hero;

// Dialog templates of the editor's windows.
inline constexpr int kBookOfColorsTemplate = 184;
inline constexpr int kCreateWorldTemplate = 157;
inline constexpr int kSearchWorldsTemplate = 171;
inline constexpr int kWorldVersionTemplate = 204;
inline constexpr int kPropertyEditorTemplate = 222;
inline constexpr int kWorldEditorTemplate = 130;
inline constexpr int kObjectEditorTemplate = 132;
inline constexpr int kLinkEditorTemplate = 133;
inline constexpr int kQuestEditorTemplate = 150;
inline constexpr int kFilmStripTemplate = 163;
inline constexpr int kQuestEditorSections = 11;
inline constexpr int kPropertyEditorTabs = 3;  // monsters, items, spells

// Flag bits of a vessa that MarkVessaFlags sets.
inline constexpr int kVessaWorldVersionChanged = 2;
inline constexpr int kVessaModder = 4;
inline constexpr int kVessaFlagsWord = 662;

// stand-in: the modal "Book of Colors".
class CBookOfColorsDlg {};
// stand-in: the world editor's modal world choice; an existing world's name, or a new world.
class CCreateWorldDlg {
public:
    bool newWorld = false;
    std::string worldName;
};
// stand-in: the modal "World Version Info".
class CWorldVersionDlg {};

class CWorldEditorDlg {
public:
    void FillMapList() {}
    void FillFileList() {}
    void ShowWorld(std::string_view worldName) { (void)worldName; }
};
class CObjectEditorDlg {
public:
    void FillObjectList(int row) { (void)row; }
};
class CLinkEditorDlg {
public:
    void FillCombos() {}
    void FillThemeCombo() {}
    void Reset() {}
    void FillLinkList(int row) { (void)row; }
    // Asks to save pending link changes in the editor mode; always 1 (nothing is pending yet).
    int QuerySaveLinks() { return 1; }
    void SetTitle(std::string_view title) { (void)title; }
};
class CQuestEditorDlg {
public:
    void OpenFile(std::string_view fileName) { (void)fileName; }
    void SaveFile(std::string_view fileName, bool askForName) {
        (void)fileName;
        (void)askForName;
    }
    void GotoSection(int section) { (void)section; }
    void ShowSearchDlg(int one) { (void)one; }
};
class CFilmStripDlg {
public:
    void LoadFolder(std::string_view folder) { (void)folder; }
};
class CPropertyEditorDlg {
public:
    void SelectFile(int tab) { (void)tab; }
};
class CSearchWorldsDlg {};

// The open link and world editors; null while closed (stand-in: they never open yet).
CLinkEditorDlg*& TheLinkEditor();
CWorldEditorDlg*& TheWorldEditor();
// stand-in: selects a link's row in the link editor; the row, or -1.
int LinkEditorSelectLink(int link);
// stand-in: downloads the world list into the temp folder and fills the dialog.
void FetchWorldList(CSearchWorldsDlg& dialog);
// stand-in: the new-world wizard; 0 when no world was created.
int RunCreateWorldWizard();
// stand-in: reads "world.ver"; 1 read, 0 missing, -1 corrupt (0 until versions are read).
int LoadWorldVersion();
// stand-in: caches the world version state (-1 corrupt or changed, 0 none, 1 official).
void RefreshWorldVersionState();
int WorldVersionState();
// ORs the flag bits into the vessa's flags word.
void MarkVessaFlags(Hero& hero, int bits);

// Sets time (seconds since 1970) and size of a file; 0 when it could be read, else 1 (the outputs
// then keep what the file's status gave, 0 when even that failed).
int GetFileTimeAndSize(std::string_view path, std::int64_t& time, std::int64_t& size);
// Reads up to count bytes of the file into the buffer and stores how many; always 0.
int QuestEditorReadCallback(std::FILE* file, char* buffer, long count, long* read);
// Reads a key of an ini-style file in the folder "worlds\<world>": -1 when the folder is missing,
// -2 when the file is, else the length of the value (empty when absent). Names that would leave
// the world folder count as missing.
int ReadWorldFileKey(std::string_view world, std::string_view fileName, std::string_view section,
                     std::string_view key, std::string& value);
