#include "community/web_browser.h"

#include "image/cdib.h"

namespace {
// Page pictures are shown at most this large, as the game's other web pictures.
constexpr std::int64_t kPagePicturePixels = std::int64_t(2048) * 2048;

bool DecodeGamePicture(const std::string& bytes, platform::Surface& out) {
    CDIB picture;
    picture.SetPixelBudget(kPagePicturePixels);
    if (!picture.LoadFromBytes(bytes, nullptr)) return false;
    out = picture.GetSurface();
    return true;
}
}  // namespace

CWebBrowser::CWebBrowser() {
    SetImageDecoder(&DecodeGamePicture);
    platform::HtmlLimits limits;
    limits.maxImagePixels = int(kPagePicturePixels);
    SetLimits(limits);
}
