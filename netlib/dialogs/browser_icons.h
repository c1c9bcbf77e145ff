#pragma once
// The library's own pictures for the server browser, its resource module, and the browser's
// three image lists made from them: bitmap 139 (16 icons: the ratings and the player marks),
// 141 (the usage panel's four) and 143 (four more).

#include "platform/image_list.h"
#include "platform/resources.h"

namespace qfnet {

inline constexpr int kMarksBitmapId = 139;
inline constexpr int kUsageBitmapId = 141;
inline constexpr int kSmallMarksBitmapId = 143;
inline constexpr int kBrowserIconSize = 16;
inline constexpr int kMarksIconCount = 16;
inline constexpr int kUsageIconCount = 4;

// The library's module (registered at first use).
const platform::ResourceModule& LibraryResources();

struct BrowserImageLists {
    platform::ImageList marks;
    platform::ImageList usage;
    platform::ImageList smallMarks;
};
// 16 by 16 pictures, mask colour (0, 128, 128); false when a bitmap is missing.
bool CreateBrowserImageLists(BrowserImageLists& lists);

}  // namespace qfnet
