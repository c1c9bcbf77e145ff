#pragma once
// The "Object Editor" (named rectangles of the world's objects picture, kept in objects.obr) and the
// modal picker of a link's object image.

#include <span>
#include <string>
#include <string_view>

#include "editor/editor_tool_dialog.h"
#include "play/map/map_records.h"

inline constexpr int kObjectNameChars = 24;
inline constexpr int kIdcObjectZoomOut = 1801, kIdcObjectZoom = 1802, kIdcObjectZoomIn = 1803,
                     kIdcObjectName = 1804, kIdcObjectAdd = 1805, kIdcObjectChange = 1806,
                     kIdcObjectRemove = 1807, kIdcObjectSave = 1808, kIdcObjectDiscard = 1809,
                     kIdcObjectList = 1811, kIdcPickerList = 1812;

// Takes the first free record for a new object (its name cut to 24 characters); -1 when full.
int AddObjectImage(std::span<ObjectImage> table, std::string_view name, const ObjectRect& rect);
// An object's name, at most 24 characters.
std::string ObjectName(const ObjectImage& object);
// "name [index]" of an object's row.
std::string ObjectRowText(const ObjectImage& object, int index);
// Draws an object's rectangle of the objects picture 1:1 centred in a frame filled with the
// sheets' transparent colour.
void DrawObjectPreview(platform::DeviceContext& dc, const platform::Rect& frame, int object);

class CObjectEditorDlg : public EditorToolDialog {
public:
    CObjectEditorDlg();
    ~CObjectEditorDlg() override;
    void FillObjectList(int select);
    // Selects the row of a list row (a click or a new selection).
    void SelectRow(int row);
    int RowOfObject(int object) const;
    void OnAdd();
    void OnChangeRect();
    void OnRemove();
    // Writes objects.obr; false (reported) when it cannot be written.
    bool OnSave();
    void OnDiscard();
    void OnZoomIn();
    void OnZoomOut();
    void OnClose() override;
    bool ObjectsChanged() const { return objectsChanged_; }
    bool OnInitDialog() override;
    const platform::MessageMap& GetMessageMap() const override;
    platform::Size SmallestWindowSize() const override;

protected:
    void OnPaint() override;
    void OnSized() override;

private:
    void OnListNotify(platform::NotifyHeader* header, std::intptr_t* result);
    bool listReady_ = false;
    bool objectsChanged_ = false;
    int lastRow_ = -1;
};

class CSelectLinkImageDlg : public platform::Dialog {
public:
    CSelectLinkImageDlg();
    int chosen = -1;  // preset by the caller, read after OK
    bool OnInitDialog() override;
    void OnPicked();
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnListNotify(platform::NotifyHeader* header, std::intptr_t* result);
};

// The map window's choice of an object: its row in the object editor, or -1.
int ObjectEditorSelectObject(int object);
// The objects file of the current world.
std::string ObjectImagesPath();
