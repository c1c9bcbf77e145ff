// stand-in for the shared-variable cache until it is built: nothing is cached.
#include "qfnet_exports.h"

extern "C" std::int32_t QFNFlushVariable(std::int32_t, const char*, const char*, const char*) {
    return 0;
}
