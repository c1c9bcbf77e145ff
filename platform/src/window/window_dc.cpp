/*
 * Builds device contexts over a draw target's surface, using an empty origin and clip when it has
 * none; a paint context also holds its window's paint open from construction to destruction.
 */
#include "platform/window_dc.h"

namespace platform {

TargetDc::TargetDc(const DrawTarget& t)
    : DeviceContext(Pick(*this, t.surface), t.surface ? t.origin : Point{}, t.surface ? t.clip : Rect{}) {}

// Delegating lets one BeginPaint result feed both base and paint_.
PaintDc::PaintDc(Window& window) : PaintDc(window, window.BeginPaint()) {}

PaintDc::PaintDc(Window& window, PaintStruct ps)
    : DeviceContext(Pick(*this, ps.target.surface), ps.target.surface ? ps.target.origin : Point{},
                    ps.target.surface ? ps.target.clip : Rect{}),
      window_(window),
      paint_(ps) {}

PaintDc::~PaintDc() {
    window_.EndPaint(paint_);
}

ClientDc::ClientDc(Window& window) : ClientDc(window.ClientDrawTarget()) {}

ClientDc::ClientDc(const DrawTarget& t)
    : DeviceContext(Pick(*this, t.surface), t.surface ? t.origin : Point{}, t.surface ? t.clip : Rect{}) {}

}  // namespace platform
