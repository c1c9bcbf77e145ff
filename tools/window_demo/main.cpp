// A frame with a child window, an 8-bit picture drawn through its palette, text in two faces and
// the drawing primitives: run it under either backend and look at it.
#include <cmath>

#include "platform/application.h"
#include "platform/device_context.h"
#include "platform/frame_window.h"
#include "platform/gdi.h"
#include "platform/window_dc.h"

namespace {

using namespace platform;

// Rect holds left, top, right and bottom edges, not a size, so this frame is 720 by 540 and the
// panel below is 320 by 474.
constexpr Rect kFrameRect{40, 30, 760, 570};
constexpr Rect kPanelRect{380, 16, 700, 490};
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;
constexpr int kPanelId = 100;

// A palette of colour bands and a picture of rings that uses all of it.
Surface MakePicture() {
    Surface s(kPictureWidth, kPictureHeight, Surface::Format::kIndexed8);
    for (int i = 0; i < 256; ++i) {
        double a = i * 6.2831853 / 256;
        // The three channels are one sine wave shifted by a third of a turn each. Every value
        // stays within 0 to 254, so the casts to a byte cannot overflow; entry 0 comes out as 127,
        // 237, 17.
        s.Colours()[i] =
            PaletteEntry{std::uint8_t(127 + 127 * std::sin(a)), std::uint8_t(127 + 127 * std::sin(a + 2.094)),
                         std::uint8_t(127 + 127 * std::sin(a + 4.189)), 0};
    }
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            int dx = x - kPictureWidth / 2, dy = y - kPictureHeight / 2;
            // The index is four times the distance from the centre, and the mask wraps it every 64
            // pixels. The top left corner is 100 pixels away, giving 400, which wraps to 144.
            s.Row(y)[x] = std::uint8_t(int(std::sqrt(double(dx * dx + dy * dy)) * 4) & 0xFF);
        }
    }
    return s;
}

class PrimitivesPanel : public Window {
public:
    const MessageMap& GetMessageMap() const override {
        // Built once, on the first call. The base map is named with its class because an
        // unqualified call would be virtual and re-enter this function while the static is still
        // being initialised.
        static const MessageMap map{&Window::GetMessageMap(),
                                    {
                                        OnMessage(WM_PAINT, &PrimitivesPanel::OnPaint),
                                    }};
        return map;
    }

private:
    void OnPaint() {
        PaintDc dc(*this);
        Rect c = GetClientRect();
        dc.FillSolidRect(c, Rgb(255, 255, 240));
        dc.SetBkMode(BkMode::kTransparent);
        dc.SelectFont(CreatePointFont(140, "Times New Roman", kFontWeightBold));
        dc.SetTextColour(Rgb(128, 0, 0));
        dc.TextOut(10, 8, "Times New Roman, bold");
        dc.SelectFont(CreatePointFont(100, "Courier New"));
        dc.SetTextColour(Rgb(0, 0, 128));
        Rect wrap{10, 40, c.right - 10, 110};
        dc.DrawText("Courier New wraps this line of text at the panel's edge, word by word.", wrap,
                    kDtWordBreak);

        // This pen stays selected for both the ellipse and the rounded rectangle; only the brush
        // changes between them.
        dc.SelectPen(Pen{PenStyle::kSolid, 3, Rgb(0, 128, 0)});
        dc.SelectBrush(Brush::Solid(Rgb(255, 200, 0)));
        dc.Ellipse(Rect{10, 120, 110, 190});
        dc.SelectBrush(Brush::Hatched(HatchStyle::kDiagonalCross, Rgb(0, 0, 255)));
        dc.RoundRect(Rect{130, 120, 240, 190}, 20, 20);
        dc.SelectPen(Pen{PenStyle::kSolid, 1, Rgb(0, 0, 0)});
        dc.SelectBrush(Brush::Solid(Rgb(200, 60, 160)));
        const Point triangle[] = {{20, 290}, {80, 210}, {140, 290}};
        dc.Polygon(triangle);
        // The two points lie at mid-height on the right and left sides of the box, so the chord
        // cuts the ellipse in half.
        dc.Chord(Rect{160, 210, 260, 290}, Point{260, 250}, Point{160, 250});
        for (int i = 0; i < 8; ++i) {
            // Integer division gives widths 1, 1, 1, 2, 2, 2, 3, 3. The colour runs from blue
            // towards red, and i * 30 peaks at 210, so both channels fit a byte.
            dc.SelectPen(
                Pen{PenStyle::kSolid, 1 + i / 3, Rgb(std::uint8_t(i * 30), 0, std::uint8_t(255 - i * 30))});
            // Left ends are 8 apart and right ends 12 apart, so the lines fan out: the last runs
            // from y 366 to y 394.
            dc.MoveTo(Point{10, 310 + i * 8});
            dc.LineTo(Point{c.right - 10, 310 + i * 12});
        }
        Rect edge{10, 420, 150, 460};
        dc.DrawEdge(edge, kEdgeRaised, kBfRect);
    }
};

class DemoFrame : public FrameWindow {
public:
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map{&FrameWindow::GetMessageMap(),
                                    {
                                        OnMessage(WM_CREATE, &DemoFrame::OnCreate),
                                        OnMessage(WM_PAINT, &DemoFrame::OnPaint),
                                    }};
        return map;
    }

private:
    // Returning -1 makes creation of the frame fail, which InitInstance then reports by returning
    // false.
    int OnCreate(CreateStruct*) {
        picture_ = MakePicture();
        SetBackground(Rgb(192, 192, 192));
        if (!panel_.CreateEx(WS_EX_CLIENTEDGE, "", WS_CHILD | WS_VISIBLE, kPanelRect, this, kPanelId))
            return -1;
        return 0;
    }

    void OnPaint() {
        PaintDc dc(*this);
        MemoryDeviceContext memory;
        memory.SelectSurface(&picture_);
        dc.BitBlt(16, 16, kPictureWidth, kPictureHeight, &memory, 0, 0);
        // The doubled copy covers x 16 to 336 and y 150 to 390, which keeps it clear of the plain
        // copy above, the panel at x 380 and the caption at y 400.
        dc.StretchBlt(16, 150, kPictureWidth * 2, kPictureHeight * 2, &memory, 0, 0, kPictureWidth,
                      kPictureHeight);
        // Detaches picture_, which the frame owns, before the memory context is destroyed.
        memory.SelectSurface(nullptr);
        dc.SetBkMode(BkMode::kTransparent);
        dc.SelectFont(CreatePointFont(90, "MS Sans Serif"));
        dc.TextOut(16, 400, "An 8-bit picture, plain and stretched twice.");
    }

    Surface picture_;
    PrimitivesPanel panel_;
};

class DemoApp : public Application {
public:
    bool InitInstance() override {
        if (!frame_.CreateEx(0, "Window demo", WS_OVERLAPPEDWINDOW, kFrameRect, nullptr)) return false;
        SetMainWindow(&frame_);
        frame_.ShowWindow(SW_SHOW);
        // Paints the frame now instead of waiting for the message loop to reach its paint message.
        frame_.UpdateWindow();
        return true;
    }

private:
    // Held by value, so the frame whose address goes to SetMainWindow lives as long as the
    // application object in main.
    DemoFrame frame_;
};

}  // namespace

int main(int argc, char** argv) {
    DemoApp app;
    return app.Main(argc, argv);
}
