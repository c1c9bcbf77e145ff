#pragma once
// Device contexts on a window's pixels: PaintDc for WM_PAINT (BeginPaint at construction, EndPaint
// at destruction), ClientDc for drawing on the client area at other times, and TargetDc for the
// DrawTarget that WM_ERASEBKGND carries in wParam.

#include "platform/device_context.h"
#include "platform/window.h"

namespace platform {

namespace window_dc_detail {
// Drawing goes here when a window has no pixels (zero size, gone).
struct Fallback {
    Surface fallback{1, 1, Surface::Format::kRgb32};
    static Surface& Pick(Fallback& f, Surface* s) { return s ? *s : f.fallback; }
};
}  // namespace window_dc_detail

class TargetDc : private window_dc_detail::Fallback, public DeviceContext {
public:
    explicit TargetDc(const DrawTarget& target);
};

class PaintDc : private window_dc_detail::Fallback, public DeviceContext {
public:
    explicit PaintDc(Window& window);
    ~PaintDc() override;
    const PaintStruct& Info() const { return paint_; }

private:
    PaintDc(Window& window, PaintStruct ps);
    Window& window_;
    PaintStruct paint_;
};

class ClientDc : private window_dc_detail::Fallback, public DeviceContext {
public:
    explicit ClientDc(Window& window);

private:
    ClientDc(const DrawTarget& target);
};

}  // namespace platform
