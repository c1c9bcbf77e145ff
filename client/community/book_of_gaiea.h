#pragma once
// The Book of Gaiea: a picture of the world on which every present player is a dot at the place it
// chose; panning, zooming, hovering for names, SHIFT-click to place oneself, and marks that close
// in on a player.

#include <cstdint>
#include <string_view>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr std::int32_t kGlobeWidth = 32768;
inline constexpr std::int32_t kGlobeHeight = 16384;
inline constexpr int kGaieaZoomMin = 25;
inline constexpr int kGaieaZoomMax = 800;
inline constexpr int kGaieaZoomStart = 100;
inline constexpr std::uint32_t kGaieaPlaceEveryMs = 5000;
inline constexpr std::uint32_t kGaieaMarkMs = 1000;
inline constexpr std::uint32_t kGaieaTickerMs = 120000;
inline constexpr std::int64_t kGaieaHoverLimit = 10000000;

struct GlobePoint {
    std::int64_t x = 0, y = 0;
    friend bool operator==(const GlobePoint&, const GlobePoint&) = default;
};

// The view's numbers: picture size, back-buffer size, zoom and centre.
struct GlobeView {
    std::int64_t imageW = 0, imageH = 0, bufferW = 0, bufferH = 0;
    std::int64_t zoom = kGaieaZoomStart;
    std::int64_t cx = kGlobeWidth / 2, cy = kGlobeHeight / 2;
    GlobePoint GlobeToImage(std::int64_t gx, std::int64_t gy) const;
    GlobePoint GlobeToScreen(std::int64_t gx, std::int64_t gy) const;
    GlobePoint ScreenToGlobe(std::int64_t sx, std::int64_t sy) const;
};

// A place as the dots use it; a peer's place is held to the globe.
GlobePoint UnpackGaieaPosition(std::uint32_t position);
std::uint32_t PackGaieaPosition(std::int64_t x, std::int64_t y);
int ZoomIn(int zoom);
int ZoomOut(int zoom);

class CBookOfGaieaDlg : public platform::Dialog {
public:
    CBookOfGaieaDlg();
    ~CBookOfGaieaDlg() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void ResetGlobeView();
    void CenterGlobeOn(int sx, int sy);
    void OnLeftClick(int sx, int sy, bool shift);
    void OnRightClick(int sx, int sy);
    void OnMouseMove(int sx, int sy);
    void Tick();
    void Mark(std::uint32_t serial, std::uint32_t position);
    // The view with the current picture and client sizes.
    GlobeView View() const;
    int Zoom() const { return zoom_; }
    int Hovered() const { return hovered_; }
    void SetViewCentre(std::int64_t x, std::int64_t y) {
        cx_ = x;
        cy_ = y;
    }

private:
    void OnPaint();
    void DrawGaieaTicker(platform::DeviceContext& dc, const platform::Rect& r, std::string_view text);
    CDIB earth_;
    bool earthLoaded_ = false;
    int zoom_ = kGaieaZoomStart;
    std::int64_t cx_ = kGlobeWidth / 2, cy_ = kGlobeHeight / 2;
    int hovered_ = -1;
    bool ticker_ = false;
    std::uint32_t tickerStart_ = 0;
};

CBookOfGaieaDlg* BookOfGaieaDialog();
void MarkOnGaiea(int kind, std::uint32_t serial, std::string_view name, std::uint32_t position);
// The frame's window shown with its view reset ("/gaiea").
void ShowBookOfGaiea();
