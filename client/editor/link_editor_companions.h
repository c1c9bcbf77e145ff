#pragma once
// The link editor's companion windows: the camp picture preview, the terrain brush palette and the
// monster palette with the placement chosen on the map.

#include <string>
#include <string_view>

#include "editor/editor_tool_dialog.h"
#include "image/cdib.h"

inline constexpr int kPreviewWidth = 180;
inline constexpr int kPreviewHeight = 128;
inline constexpr int kPaletteRows = 10;
inline constexpr int kIdcMonsterList = 1701, kIdcMonsterDelete = 1702, kIdcMonsterChange = 1703,
                     kIdcMonsterFind = 1704;

class CScenePreviewDlg : public EditorToolDialog {
public:
    CScenePreviewDlg();
    // Loads a camp picture and names it in the title; 1 when read.
    int LoadImage(std::string_view path);
    // The mouse over the picture, in percent of its sides; (-1, -1) until it was there.
    void OnMouseAt(int x, int y);
    int PercentX() const { return percentX_; }
    int PercentY() const { return percentY_; }
    platform::Rect PictureRect() const;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void OnPaint() override;

private:
    CDIB image_;
    int percentX_ = -1;
    int percentY_ = -1;
};

class CTerrainPaletteDlg : public EditorToolDialog {
public:
    CTerrainPaletteDlg();
    bool OnInitDialog() override;
    // Row i of the framed area (0..9).
    platform::Rect RowRect(int row) const;
    // The label of a terrain's row.
    static std::string RowLabel(int terrain);

protected:
    void OnPaint() override;
    void OnClick(int x, int y) override;
};

class CCurrentMonsterDlg : public EditorToolDialog {
public:
    CCurrentMonsterDlg();
    bool OnInitDialog() override;
    void FillMonsterList();
    void Update(int placement, int monsterId);
    int ShownPlacement() const { return shown_; }
    // The list's selection becomes the monster of new placements.
    void OnMonsterClicked();
    void OnDeleteMonster();
    void OnChangeMonster();
    void OnFindMonster();
    const platform::MessageMap& GetMessageMap() const override;

private:
    int SelectedMonster() const;
    void OnListNotify(platform::NotifyHeader* header, std::intptr_t* result);
    int shown_ = -1;
};

// The map window's report of the chosen placement; nothing while the monster palette is not made.
void UpdateCurrentMonsterDlg(int placement, int monsterId);
