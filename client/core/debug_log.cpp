// Stand-in until the frame and its debug log window are built: nothing is shown or traced yet.
#include "core/debug_log.h"

int PrintToLog(std::string_view text) {
    return int(text.size());
}
