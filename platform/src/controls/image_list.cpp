// Image lists.
#include "platform/image_list.h"

namespace platform {

// Cuts picture strips into equally sized 32-bit images and draws them with one mask colour left
// transparent. Create fixes the size and mask and empties the list, Add fills it, and Draw looks
// an image up through Image and blits it.
ImageList::ImageList(int width, int height, Colour maskColour) {
    Create(width, height, maskColour);
}

void ImageList::Create(int width, int height, Colour maskColour) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    // Keeps the low 24 bits, as Add does for 32-bit pixels, so that both can be compared.
    mask_ = maskColour & 0x00FFFFFF;
    images_.clear();
}

// Returns the index of the first new image, or -1. A strip 70 wide with images of 16 gives four;
// the last 6 columns are ignored.
int ImageList::Add(const Surface& strip) {
    if (IsNull() || strip.Width() < width_ || strip.Height() < height_) return -1;
    const int first = GetImageCount();
    for (int left = 0; left + width_ <= strip.Width(); left += width_) {
        Surface image(width_, height_, Surface::Format::kRgb32);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                std::uint32_t pixel;
                if (strip.IsIndexed()) {
                    // Indexed strips go through their palette, so stored images need none.
                    const PaletteEntry& e = strip.Colours()[strip.Row(y)[left + x]];
                    pixel = ToPixel32(e.red, e.green, e.blue);
                } else {
                    pixel = strip.Row32(y)[left + x] & 0x00FFFFFF;
                }
                image.Row32(y)[x] = pixel;
            }
        }
        images_.push_back(std::move(image));
    }
    return first;
}

// A negative index empties the list; removing one image moves the later ones down by one.
void ImageList::Remove(int index) {
    if (index < 0) {
        images_.clear();
        return;
    }
    if (index < GetImageCount()) images_.erase(images_.begin() + index);
}

// The pointer leads into the list's own storage, so do not keep it across Add, Remove or Create.
const Surface* ImageList::Image(int index) const {
    return index >= 0 && index < GetImageCount() ? &images_[std::size_t(index)] : nullptr;
}

bool ImageList::Draw(DeviceContext& dc, int index, Point at) const {
    const Surface* image = Image(index);
    if (!image) return false;
    // The source context only reads; the image is not changed.
    DeviceContext source(const_cast<Surface&>(*image));
    return dc.TransparentBlt(at.x, at.y, width_, height_, source, 0, 0, width_, height_,
                             ColourKey::Rgb(mask_));
}

}  // namespace platform
