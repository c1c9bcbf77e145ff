// The drag picture of image lists: a small top-most window that shows the image and lets the
// mouse pass through to whatever lies under it.
#include <memory>

#include "platform/device_context.h"
#include "platform/image_list.h"
#include "platform/message_ids.h"
#include "platform/window.h"
#include "platform/window_dc.h"

namespace platform {
namespace {

// Shows the picture of an image list item under the mouse during a drag, in a popup window that
// never takes the hit test. One static DragState serves all image lists, so only one drag runs at
// a time. BeginDrag stores the picture, mask and hotspot; DragEnter creates the window on its
// first successful call; DragMove repositions it; EndDrag destroys it and allows the next start.
class DragImageWindow : public Window {
public:
    DragImageWindow(const Surface& image, Colour mask) : image_(image), mask_(mask) {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        switch (message) {
            case WM_NCHITTEST:
                return HTTRANSPARENT;
            case WM_ACTIVATE:
                return 0;  // the focus stays where the drag began
            case WM_PAINT: {
                PaintDc dc(*this);
                DeviceContext source(image_);
                dc.TransparentBlt(0, 0, image_.Width(), image_.Height(), source, 0, 0, image_.Width(),
                                  image_.Height(), ColourKey::Rgb(mask_));
                return 0;
            }
            default:
                return Window::WindowProc(message, wParam, lParam);
        }
    }

private:
    Surface image_;
    Colour mask_;
};

struct DragState {
    bool begun = false;
    Surface image;
    Colour mask = 0;
    Point hotspot;
    std::unique_ptr<DragImageWindow> window;
};

DragState& Drag() {
    static DragState state;
    return state;
}

// Places the picture so that its hotspot lies at the screen point: hotspot 5,5 and point 100,80
// put a 32 by 32 image at 95,75,127,107.
Rect PictureRect(Point screen) {
    const DragState& d = Drag();
    const int left = screen.x - d.hotspot.x, top = screen.y - d.hotspot.y;
    return Rect{left, top, left + d.image.Width(), top + d.image.Height()};
}

}  // namespace

bool ImageList::BeginDrag(int index, Point hotspot) const {
    const Surface* image = Image(index);
    if (!image) return false;
    // The old drag ends only after the index has proved valid, so a bad index leaves a running
    // drag as it was.
    EndDrag();
    DragState& d = Drag();
    d.image = *image;
    d.mask = mask_;
    d.hotspot = hotspot;
    d.begun = true;
    return true;
}

bool ImageList::DragEnter(Point screen) {
    DragState& d = Drag();
    if (!d.begun) return false;
    if (!d.window) {
        d.window = std::make_unique<DragImageWindow>(d.image, d.mask);
        // Pixels of the mask colour show the background under the transparent blit.
        if (!d.window->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "", WS_POPUP, PictureRect(screen), nullptr,
                                0)) {
            // Dropping the failed window keeps IsDragging false and lets a later DragEnter try
            // again, since begun is still set.
            d.window.reset();
            return false;
        }
        d.window->ShowWindow(SW_SHOWNOACTIVATE);
    }
    return DragMove(screen);
}

bool ImageList::DragMove(Point screen) {
    DragState& d = Drag();
    if (!d.window || !d.window->IsWindow()) return false;
    d.window->MoveWindow(PictureRect(screen), true);
    return true;
}

void ImageList::EndDrag() {
    DragState& d = Drag();
    // The system window goes before the object that handles its messages. With no drag running
    // this only clears the flag.
    if (d.window && d.window->IsWindow()) d.window->DestroyWindow();
    d.window.reset();
    d.begun = false;
}

// True from the first successful DragEnter until EndDrag; BeginDrag alone does not count.
bool ImageList::IsDragging() {
    return Drag().window != nullptr;
}

}  // namespace platform
