/*
 * Reports a constant library version, with no setup needed beforehand.
 */
#include "qfnet_exports.h"

extern "C" int QFNLibraryVersion() { return 1; }
