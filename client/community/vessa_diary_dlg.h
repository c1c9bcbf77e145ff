#pragma once
// The vessa diary window: one page per met player (its bio, statistics and the player's own notes),
// the list of every page, deleting and pruning to the newest 4,000.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/cdib.h"
#include "platform/dialog.h"
#include "platform/image_list.h"

inline constexpr int kPruneKeep = 4000;
inline constexpr std::size_t kPruneNameChars = 32;
inline constexpr std::uint32_t kDiaryFrameMs = 500;
inline constexpr int kDiaryFrames = 4;
inline constexpr int kCmdDiaryDelete = 1244;
inline constexpr int kCmdDiaryPruneAll = 1249;

struct DiaryStats;

struct PruneEntry {
    std::int32_t date = 0;
    std::uint32_t serial = 0;
    std::string name;
};

struct PruneKeepList {
    std::array<PruneEntry, kPruneKeep> entries;
    int count = 0;
    bool Holds(std::uint32_t serial, std::string_view name) const;
};

// The newest kPruneKeep of the candidates, newest first; equal dates keep the candidates' order, and
// names are cut to kPruneNameChars.
void KeepNewestPages(std::vector<PruneEntry> candidates, PruneKeepList& list);
// The pages to keep: buddies, then pages with notes, then by last encounter.
void BuildPruneKeepList(PruneKeepList& list);

class CVessaDiaryDlg : public platform::Dialog {
public:
    CVessaDiaryDlg();
    ~CVessaDiaryDlg() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    int LoadList();
    void SelectName(std::string_view name, std::uint32_t serial);
    // False when the edit was refused and stays on the page.
    bool SaveAsNeeded();
    void RefreshDiaryList();
    void DeleteDiaryEntry(bool confirm);
    void OnPrune();
    void DeleteUnkeptEntries(const PruneKeepList& keep);
    void Tick();
    void OnBuddyChanged(std::uint32_t serial, int buddy);
    void OnMenuCommand(int id);

    const std::string& ShownName() const { return name_; }
    std::uint32_t ShownSerial() const { return serial_; }
    int NamesSharingSerial() const { return sharing_; }
    int Frame() const { return frame_; }
    std::string StatsText() const;

private:
    void ShowDiaryStats(const DiaryStats& stats);
    void LoadPicture();
    int InsertRow(std::string_view name, std::uint32_t serial, int at);
    void OnPaint();
    // The row's menu: its own two entries above the player menu of that page.
    void OnRowRightClick(int row);
    void EnableEdits();
    std::string name_;
    std::uint32_t serial_ = 0;
    bool own_ = false;
    bool edited_ = false;
    bool loading_ = false;
    bool rescan_ = true;
    int sortColumn_ = -1;
    int sharing_ = 0;
    int buddy_ = 0;
    int muted_ = 0;
    int guildId_ = 0;
    int frame_ = 0;
    std::string skin_;
    // The default-skin key and class number whose class skin stands in for an unloadable skin.
    int fallbackSkinKey_ = 0;
    int fallbackClass_ = 0;
    platform::ImageList rowMarks_;
    CDIB picture_;
    bool pictureLoaded_ = false;
};

// The open diary, else null.
CVessaDiaryDlg* VessaDiaryDialog();
