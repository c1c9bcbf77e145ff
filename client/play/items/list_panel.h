#pragma once
// The possession side panels (equipment, items, spell book): a picture drawn into a canvas above a
// report list of what the vessa has, in the panels' font and colours. The shop's list shares the
// row helpers.

#include <cstdint>
#include <initializer_list>

#include "image/cdib.h"
#include "platform/controls_list_view.h"
#include "platform/font.h"
#include "platform/menu.h"
#include "platform/window.h"

// A click on a list's column header: the same column again turns the order round, another column
// sorts ascending.
struct ListSortOrder {
    int column = 0;
    bool descending = false;

    void Click(const platform::NotifyHeader* header);
    int Apply(int order) const { return descending ? -order : order; }
};

// Case-blind order of two names for the lists' name columns.
int CompareNames(const char* a, const char* b);
// The row selected and focused, scrolled into view.
void SelectListRow(platform::ListView& list, int row);
// The row a right click in a list landed on, -1 for none.
int ClickedListRow(const platform::NotifyHeader* header);
// Opens a row's context menu at the pointer unless it is empty.
void TrackRowMenu(platform::Menu& menu, platform::Window* owner);

struct ListColumn {
    const char* title;
    int width;
};

class ListPanel : public platform::Window {
public:
    platform::ListView& List() { return list_; }
    const CDIB& Canvas() const { return canvas_; }
    // Draws the picture into the canvas (what the paint copies to the window).
    virtual void PaintTop() = 0;

    const platform::MessageMap& GetMessageMap() const override;

protected:
    // The list control with its font, colours and columns; false when the control failed.
    bool CreateList(int id, std::initializer_list<ListColumn> columns);
    // The list fills the width below the picture.
    void PlaceList(int top);
    int SelectedRow() const;
    // The id a row holds.
    int RowId(int row) const { return int(list_.GetItemData(row)); }
    // Clears the canvas to black and puts the background (when it loaded) over it.
    void PaintBackground();

    // What every panel answers in its own way; the map here routes them.
    virtual int OnCreate(platform::CreateStruct* cs) = 0;
    virtual void OnDestroy() = 0;
    virtual void OnSize(std::uintptr_t type, std::intptr_t size) = 0;
    virtual void OnMouseMove(std::uint32_t keys, platform::Point p) = 0;
    virtual void OnLButtonDown(std::uint32_t keys, platform::Point p) = 0;

    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnPaint();

    platform::ListView list_;
    platform::Font listFont_;
    CDIB background_;
    CDIB canvas_;
    ListSortOrder sort_;
};
