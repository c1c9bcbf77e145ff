#pragma once
// The "Film Strip Viewer": the sprite sheets of a folder (the program's and the world's "w\" ones)
// shown as two strips of square frames with their numbers, to look up frame numbers.

#include <string>
#include <string_view>

#include "editor/editor_tool_dialog.h"
#include "image/cdib.h"

inline constexpr int kIdcFilmList = 2201;
inline constexpr int kUpperStripHeight = 32;

// Frames of a sheet: width over height (frames are square); 0 without a height.
int FilmFrameCount(int sheetWidth, int sheetHeight);
// The first frame a strip of side s and width w shows around the selected frame; 0 for a strip or
// sheet without size.
int FilmFirstShown(int selected, int stripWidth, int side, int sheetHeight);
// The frame under x in a strip (limited to the sheet's frames); -1 when nothing can be hit.
int FilmFrameAt(int x, int stripLeft, int side, int first, int frames);

class CFilmStripDlg : public EditorToolDialog {
public:
    CFilmStripDlg();
    void LoadFolder(std::string_view folder);
    // Loads the list's selected sheet.
    void LoadSelected();
    int Frames() const { return frames_; }
    int Selected() const { return selected_; }
    const std::string& Folder() const { return folder_; }
    platform::Rect UpperStrip() const;
    platform::Rect LowerStrip() const;
    void OnClick(int x, int y) override;
    bool OnInitDialog() override;
    const platform::MessageMap& GetMessageMap() const override;

protected:
    void OnPaint() override;
    void OnSized() override;

private:
    void PaintStrip(platform::DeviceContext& dc, const platform::Rect& strip, bool numbers);
    std::string folder_ = "monsters";
    CDIB sheet_;
    int frames_ = 0;
    int selected_ = 1;
};
