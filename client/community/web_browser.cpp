#include "community/web_browser.h"

#include <algorithm>

#include "image/cdib.h"

namespace {
// Page pictures are shown at most this large, as the game's other web pictures.
constexpr std::int64_t kPagePicturePixels = std::int64_t(2048) * 2048;

// A page's pictures together may fill two of the largest.
constexpr std::int64_t kPagePicturesPixels = 2 * kPagePicturePixels;

bool DecodeGamePicture(const std::string& bytes, platform::Surface& out, std::int64_t maxPixels) {
    CDIB picture;
    picture.SetPixelBudget(std::min(kPagePicturePixels, maxPixels));
    if (!picture.LoadFromBytes(bytes, nullptr)) return false;
    out = picture.GetSurface();
    return true;
}
}  // namespace

CWebBrowser::CWebBrowser() {
    SetImageDecoder(&DecodeGamePicture);
    platform::HtmlLimits limits;
    limits.maxImagePixels = int(kPagePicturePixels);
    limits.maxPagePicturePixels = kPagePicturesPixels;
    SetLimits(limits);
}
