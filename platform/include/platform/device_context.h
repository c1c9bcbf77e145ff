#pragma once
// Device contexts: drawing state (objects, colours, modes, clip, origin, current position) over a
// target surface, and the memory device context that owns or selects a surface of its own.
// Drawing is for the GUI thread.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

class PixelMask;

class DeviceContext {
public:
    // Coordinates are relative to origin (in target coordinates); drawing is clipped to clip (in
    // target coordinates) and to the target's bounds.
    DeviceContext(Surface& target, Point origin, Rect clip);
    // The whole surface, whatever size it is given later.
    explicit DeviceContext(Surface& target);
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Surface& Target() { return *target_; }
    const Surface& Target() const { return *target_; }

    // ---- coordinates and clipping ----
    Point Origin() const { return origin_; }
    void SetOrigin(Point targetOrigin) { origin_ = targetOrigin; }
    Rect ClipBox() const;                         // logical coordinates
    void IntersectClipRect(const Rect& logical);  // narrows the clip
    void SelectClipRect(const Rect& logical);     // replaces the clip, never beyond the base clip
    void ResetClip();                             // back to the base clip

    // ---- drawn areas ----
    // While a log is set (null: none), every drawing call adds the target rectangle it may have
    // changed, clipped: never smaller than what it changed, at times larger. Whoever writes the
    // target's pixels by other means adds their own with NoteDrawn (target coordinates).
    void SetDrawnLog(std::vector<Rect>* log) { drawnLog_ = log; }
    void NoteDrawn(const Rect& target);

    // ---- objects; each returns the one it replaced ----
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    LogicalPalette SelectPalette(const LogicalPalette& palette, bool forceBackground = false);
    // Returns the number of entries of the selected palette. 8-bit targets keep their own colour
    // tables (set them on the surface); palette indexes on 32-bit targets use the selected palette.
    int RealizePalette();
    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    const Font& CurrentFont() const { return font_; }
    const LogicalPalette& CurrentPalette() const { return palette_; }

    // ---- colours and modes; setters return the old value ----
    Colour SetTextColour(Colour colour);
    Colour TextColour() const { return textColour_; }
    Colour SetBkColour(Colour colour);
    Colour BkColour() const { return bkColour_; }
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const { return bkMode_; }
    PolyFillMode SetPolyFillMode(PolyFillMode mode);
    int LogicalPixelsPerInch() const { return kLogicalPixelsPerInch; }

    // ---- pixels and lines ----
    Colour SetPixel(Point p, Colour colour);  // the colour set, kInvalidColour when clipped
    Colour GetPixel(Point p) const;           // kInvalidColour outside the clip
    Point MoveTo(Point p);                    // returns the old position
    Point CurrentPosition() const { return position_; }
    bool LineTo(Point p);  // the end point is not drawn, as a pen of width 1 leaves it
    bool Polyline(std::span<const Point> points);

    // ---- areas ----
    void FillRect(const Rect& rect, const Brush& brush);
    void FillSolidRect(const Rect& rect, Colour colour);
    void FillSystemColour(const Rect& rect, int colourIndex);
    void FrameRect(const Rect& rect, const Brush& brush);
    void InvertRect(const Rect& rect);
    // Classic 3-D borders; with kBfAdjust the rectangle shrinks by what was drawn.
    bool DrawEdge(Rect& rect, unsigned edge, unsigned flags);

    // ---- shapes: outlined with the pen, filled with the brush ----
    bool Rectangle(const Rect& rect);
    bool Ellipse(const Rect& rect);
    bool RoundRect(const Rect& rect, int cornerWidth, int cornerHeight);
    // Arcs run counter-clockwise from the radial through start to the radial through end.
    bool Chord(const Rect& rect, Point start, Point end);
    bool Pie(const Rect& rect, Point start, Point end);
    bool Polygon(std::span<const Point> points);

    // ---- blits (source may be null for operations without a source) ----
    bool BitBlt(int x, int y, int width, int height, const DeviceContext* source, int sx, int sy,
                RasterOp rop = kSrcCopy);
    // Nearest-pixel stretch; a negative width or height mirrors.
    bool StretchBlt(int x, int y, int width, int height, const DeviceContext* source, int sx, int sy,
                    int sourceWidth, int sourceHeight, RasterOp rop = kSrcCopy);
    // Copies (stretching if the sizes differ) every source pixel that does not match the key.
    bool TransparentBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy,
                        int sourceWidth, int sourceHeight, ColourKey key);

    // ---- text (Windows-1252 bytes) ----
    bool TextOut(int x, int y, std::string_view text);
    // Returns the text height (with kDtVCenter/kDtBottom on a single line, the offset from the top
    // of the rectangle to the bottom of the text); kDtCalcRect only sets the rectangle.
    int DrawText(std::string_view text, Rect& rect, unsigned flags);
    Size GetTextExtent(std::string_view text) const;
    TextMetrics GetTextMetrics() const;

protected:
    // For memory device contexts: retargets and resets the clip to the new target's bounds.
    void Retarget(Surface& target);

private:
    void DrawShape(const PixelMask& region);
    // Logs a target rectangle, clipped as drawing is.
    void Drawn(const Rect& target);
    // The clip checked against the target as it is now: a surface may be resized while selected.
    Rect DrawClip() const;
    // The stored value a line's dash gaps are painted with (0 where no gap is painted).
    std::uint32_t GapValue() const;
    Surface* target_;
    Point origin_;
    Rect baseClip_;  // target coordinates
    Rect clip_;      // target coordinates, within baseClip_; drawing also stays within the target
    Pen pen_{};
    Brush brush_{};
    Font font_ = CreateFont(kSystemFontHeight, kFontWeightBold, false, false, "System");
    LogicalPalette palette_ = DefaultPalette();
    Colour textColour_ = 0;
    Colour bkColour_ = Rgb(255, 255, 255);
    BkMode bkMode_ = BkMode::kOpaque;
    PolyFillMode fillMode_ = PolyFillMode::kAlternate;
    Point position_{};
    std::vector<Rect>* drawnLog_ = nullptr;
};

// A device context over a surface of its own: a 1x1 placeholder until one is selected, or a surface
// it creates and owns.
class MemoryDeviceContext : public DeviceContext {
public:
    MemoryDeviceContext();
    MemoryDeviceContext(int width, int height, Surface::Format format);
    ~MemoryDeviceContext() override;

    // Selects a surface (null: the context's own) and returns the one it replaced (null when that
    // was the context's own). The surface must outlive its selection.
    Surface* SelectSurface(Surface* surface);
    Surface& OwnSurface() { return *own_; }

private:
    std::unique_ptr<Surface> own_;
    Surface* selected_ = nullptr;
};

}  // namespace platform
