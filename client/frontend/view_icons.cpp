#include "frontend/view_icons.h"

#include <memory>

#include "platform/device_context.h"
#include "platform/image_list.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "resources/client_resources.h"

namespace {

struct Strip {
    bool tried = false;
    platform::ImageList images;
};

Strip& StatusStrip() {
    static Strip strip;
    return strip;
}
Strip& BuddyStrip() {
    static Strip strip;
    return strip;
}

platform::ImageList* Loaded(Strip& strip, int bitmapId) {
    if (!strip.tried) {
        strip.tried = true;
        platform::Surface picture;
        strip.images.Create(kIconStripSide, kIconStripSide, kIconMaskColour);
        if (platform::LoadBitmapResource(bitmapId, picture, &ClientResources())) strip.images.Add(picture);
    }
    return strip.images.GetImageCount() > 0 ? &strip.images : nullptr;
}

void DrawFrom(Strip& strip, int bitmapId, platform::DeviceContext& dc, int n, int x, int y) {
    platform::ImageList* images = Loaded(strip, bitmapId);
    if (!images || n < 0 || n >= images->GetImageCount()) return;
    images->Draw(dc, n, platform::Point{x, y});
}

}  // namespace

void DrawStatusIcon(platform::DeviceContext& dc, int x, int y, int n) {
    DrawFrom(StatusStrip(), kStatusIconsBitmapId, dc, n, x, y);
}

void DrawBuddyImage(platform::DeviceContext* dc, int n, int x, int y) {
    if (dc) DrawFrom(BuddyStrip(), kBuddyIconsBitmapId, *dc, n, x, y);
}

void DrawBuddyIcon(platform::DeviceContext* dc, int n, int x, int y) {
    if (n < kBuddyIconFirst || n > kBuddyIconLast) return;
    DrawBuddyImage(dc, n + kBuddyIconImageOffset, x, y);
}

void ForgetViewIcons() {
    StatusStrip() = Strip{};
    BuddyStrip() = Strip{};
}
