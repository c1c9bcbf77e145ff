// stand-in definition of the packet scope until the library's trace window is built.
#include "qfnet_exports.h"

extern "C" std::int32_t QFNShowScope(std::int32_t) {
    return 0;
}
