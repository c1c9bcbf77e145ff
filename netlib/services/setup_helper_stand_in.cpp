// stand-in set-up helper: answers "go on" without a dialog.
#include "qfnet_exports.h"

extern "C" std::int32_t QFNSetupHelper(platform::WindowHandle, const char*, const char*, const char*,
                                       const char*, std::uint32_t) {
    return 0;
}
