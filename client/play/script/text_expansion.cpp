// Stand-in until the script variables and %-codes are built: variables stay as written and only
// "%%" is expanded.
#include "play/script/text_expansion.h"

void ExpandVariableRefs(char*, std::size_t) {}

void ExpandPercentCodes(char* destination, const char* source, std::size_t maxLength) {
    while (*source == ' ') ++source;
    std::size_t n = 0;
    for (; *source != '\0' && n < maxLength; ++source) {
        if (source[0] == '%' && source[1] == '%') ++source;
        destination[n++] = *source;
    }
    destination[n] = '\0';
}
