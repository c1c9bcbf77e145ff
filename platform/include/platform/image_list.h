#pragma once
// Image lists: equal-sized pictures cut from strips, with a mask colour that stays clear when
// drawn; list views and menus draw their icons from them.

#include <vector>

#include "platform/device_context.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

class ImageList {
public:
    ImageList() = default;
    // Pictures of width x height; pixels of maskColour are clear.
    ImageList(int width, int height, Colour maskColour);
    void Create(int width, int height, Colour maskColour);
    bool IsNull() const { return width_ == 0; }
    // Adds every width-wide picture of the strip (8-bit strips through their palette); returns
    // the index of the first one, -1 when the strip is smaller than one picture.
    int Add(const Surface& strip);
    int GetImageCount() const { return int(images_.size()); }
    Size ImageSize() const { return Size{width_, height_}; }
    void Remove(int index);  // -1: all
    bool Draw(DeviceContext& dc, int index, Point at) const;
    const Surface* Image(int index) const;

    // The drag picture: one image of the list follows the pointer above every window, hotspot
    // being the pointer's place in it. One drag at a time; the picture is a copy.
    bool BeginDrag(int index, Point hotspot) const;
    static bool DragEnter(Point screen);
    static bool DragMove(Point screen);
    static void EndDrag();
    static bool IsDragging();

private:
    int width_ = 0;
    int height_ = 0;
    Colour mask_ = 0;
    std::vector<Surface> images_;  // 32-bit copies
};

}  // namespace platform
