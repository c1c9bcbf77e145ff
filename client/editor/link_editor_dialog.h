#pragma once
// The "Link Editor": the links of the current map in a sorted list and the fields of the selected
// link, with its companions (scene preview, terrain palette, monster palette).

#include <string>
#include <string_view>

#include "editor/editor_tool_dialog.h"
#include "editor/link_editor_companions.h"
#include "editor/link_editor_model.h"

// Control ids the tests and the map window reach.
inline constexpr int kIdcLinkNumber = 1601, kIdcLinkKind = 1602, kIdcLinkTarget = 1603,
                     kIdcLinkTargetMap = 1604, kIdcLinkName = 1605, kIdcLinkImage = 1606,
                     kIdcLinkToken = 1607, kIdcLinkCamp = 1608, kIdcLinkTheme = 1609, kIdcLinkMidi = 1610,
                     kIdcLinkGroup = 1611, kIdcLinkGuard = 1612, kIdcLinkStyle = 1613, kIdcLinkWeather = 1614,
                     kIdcLinkFx = 1615, kIdcLinkList = 1616, kIdcLinkSave = 1617, kIdcLinkDelete = 1618,
                     kIdcLinkTerrainMap = 1619, kIdcLinkMonsterMap = 1620, kIdcLinkUpdate = 1621,
                     kIdcLinkRevert = 1622;

class CLinkEditorDlg : public EditorToolDialog {
public:
    CLinkEditorDlg();
    ~CLinkEditorDlg() override;

    void FillCombos();
    void FillThemeCombo();
    void Reset();
    void FillLinkList(int select);
    // 1: go on (the question has only Yes and No).
    int QuerySaveLinks();
    void SetTitle(std::string_view title);

    // Shows the link of row r (-1 clears the fields).
    void ShowRow(int row);
    void CommitPending();
    // The list row of a link, -1 when it has none.
    int RowOfLink(int link) const;
    // A row chosen in the list (a click or a new selection).
    void SelectRow(int row);
    void SortByColumn(int column);
    // Writes the map's links; false (reported) when the file cannot be written.
    bool SaveChanges();
    void Revert();
    void DeleteSelectedLink();
    void OnTerrainMap();
    void OnMonsterMap();
    void OnClose() override;

    // The fields' own reactions, as the controls' notifications run them.
    void OnFieldEdited();
    void OnNameEdited();
    void OnKindChosen();
    void OnTargetMapChosen();
    void OnThemeChosen();
    void OnMidiChosen();
    void OnCampChosen();
    void OnGroupChosen();
    void OnImage();

    bool Pending() const { return pending_; }
    bool LinksChanged() const { return linksChanged_; }
    void SetLinksChanged(bool changed) { linksChanged_ = changed; }
    int SortColumn() const { return sortColumn_; }
    CScenePreviewDlg& ScenePreview() { return preview_; }
    CTerrainPaletteDlg& TerrainPalette() { return terrain_; }
    CCurrentMonsterDlg& CurrentMonster() { return monsters_; }

    bool OnInitDialog() override;
    const platform::MessageMap& GetMessageMap() const override;
    platform::Size SmallestWindowSize() const override;
    // The top of the bottom row (saving, deleting, the overlay boxes), in screen pixels: what the
    // palettes must leave clear, so that an overlay shown can always be switched off again.
    int BottomRowTop() const;

protected:
    void OnSized() override;

private:
    LinkFields FieldsFromControls() const;
    // The link the fields show (and their edits belong to), whatever the map has selected since.
    MapLink* EditedLink() const;
    // The fields' pending edits into the link they belong to.
    void CommitFields();
    void UpdatePreview();
    void UpdateGuardBox();
    void ShowOverlay(bool terrain);
    void OnListNotify(platform::NotifyHeader* header, std::intptr_t* result);
    std::string LinksPath() const;

    CScenePreviewDlg preview_;
    CTerrainPaletteDlg terrain_;
    CCurrentMonsterDlg monsters_;
    bool listReady_ = false;
    bool pending_ = false;
    bool linksChanged_ = false;
    bool showing_ = false;
    int lastRow_ = -1;
    int editedLink_ = -1;
    int sortColumn_ = 0;
};

// The link editor's services for the map window. Each does nothing without a link editor.
int LinkEditorSelectLink(int link);
void LinkEditorMarkChanged();
