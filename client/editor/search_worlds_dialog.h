#pragma once
// The "Search For New Worlds" window: the published world list, a world's INFO file on a click,
// downloads of worlds and patches and imports from a file or address. Fetches run on the network
// library's worker; the window never waits on them except to let one end when it closes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/world_list.h"
#include "platform/dialog.h"

inline constexpr int kIdcWorldList = 1078;
inline constexpr int kIdcDownloadWorld = 1110;
inline constexpr int kIdcImportWorld = 1111;
inline constexpr int kIdcDownloadProgress = 1112;
inline constexpr int kIdcDownloadPatch = 1236;
inline constexpr int kIdcSearchStatus = 1038;
inline constexpr int kIdcImportSource = 1041;
inline constexpr std::uint32_t kMsgWorldFetchDone = 0x48F;
inline constexpr std::int64_t kSmallestWorldArchive = 10000;
inline constexpr int kGameServerSessionKind = 4;
inline constexpr char kWorldListUrlKey[] = "worldListUrl";
inline constexpr char kDefaultWorldListUrl[] = "http://worlds.morvane.example/MvnWorlds.ini";

enum WorldFetchKind : std::int32_t { kFetchList = 0, kFetchArchive = 1, kFetchInfo = 2 };

class CSearchWorldsDlg : public platform::Dialog {
public:
    CSearchWorldsDlg();
    ~CSearchWorldsDlg() override;

    // Shows the window (made on first use) and fetches the list; onClosed runs when it closes.
    void Open(platform::Window* parent, std::function<void()> onClosed);

    void FetchWorldList();
    void OnWorldRowClick();
    void DownloadOrImportWorld();
    void ImportWorld(const std::string& text);
    void DownloadPatch();
    void OnWorldFetchDone(std::uintptr_t command, std::intptr_t value);
    void ShowWorldInfo(const std::string& infoPath);
    void SortByColumn(int column);
    void CancelWorldFetch();
    void Close();

    // Whether a library fetch runs (program-wide; only its callback clears it).
    static bool Fetching();
    std::string Status() const;
    const std::vector<WorldRow>& Rows() const { return rows_; }
    // The rows as shown, top to bottom.
    std::vector<WorldRow> ShownRows() const;
    void SelectRow(int row);
    const std::string& PatchUrl() const { return patchUrl_; }
    const std::string& Source() const { return source_; }
    int FetchKindNow() const { return fetchKind_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { Close(); }
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnListNotify(platform::NotifyHeader* header, std::intptr_t* result);
    std::intptr_t OnFetchMessage(std::uintptr_t wParam, std::intptr_t lParam);
    void OnDownloadButton() { DownloadOrImportWorld(); }
    void OnImportButton();
    void OnPatchButton() { DownloadPatch(); }
    bool StartFetch(const std::string& url, const std::string& file, int headerFlag, int kind);
    void ShowFetching(bool fetching, bool progressBar);
    void FillList();
    int RowOfNumber(int number) const;
    void SetRowText(int number, int column, const std::string& text);
    void SetStatus(const std::string& text);
    void Show(int id, bool shown);
    void Enable(int id, bool enabled);

    std::int32_t cancelFlag_ = 0;
    std::int32_t fetchKind_ = kFetchList;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    std::string listPath_;
    std::string source_;
    std::string downloadPath_;
    std::string infoUrl_;
    std::string infoPath_;
    int selectedWorldIndex_ = 0;
    std::string patchUrl_;
    std::string selectedWorldName_;
    std::vector<WorldRow> rows_;
    bool listFetched_ = false;
    DownloadProgress progress_;
    std::function<void()> onClosed_;
};

// The program's one search window.
CSearchWorldsDlg& TheSearchWorldsDlg();
