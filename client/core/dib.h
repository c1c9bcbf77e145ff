#pragma once
// The image class: an 8-bit picture in the game palette with its own memory device context.
// Stand-in until the image class is built: BMP (8 and 24 bits, uncompressed) and JPEG loading
// mapped to the game palette, creation, stretching and freeing only.

#include <memory>
#include <string>

#include "platform/device_context.h"
#include "platform/surface.h"

class CDIB {
public:
    CDIB();
    ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // stand-in: a blank picture (index 0) with the palette.
    bool Create(int width, int height, const platform::Palette& palette);
    // stand-in: 1 when loaded and mapped to the game palette, 0 on any file error.
    int LoadFile(const std::string& windowsPath);
    void Free();
    bool IsValid() const { return surface_ && surface_->Width() > 0 && surface_->Height() > 0; }
    int Width() const { return surface_ ? surface_->Width() : 0; }
    int Height() const { return surface_ ? surface_->Height() : 0; }
    platform::Surface* GetSurface() { return surface_.get(); }
    // The picture's memory device context; null while the picture is empty.
    platform::DeviceContext* GetDC();
    // Stretches this whole picture into the whole of another.
    bool StretchInto(CDIB& target);

private:
    void Adopt(std::unique_ptr<platform::Surface> surface);
    std::unique_ptr<platform::Surface> surface_;
    std::unique_ptr<platform::MemoryDeviceContext> dc_;
};
