// Stand-in until the art-strip cache is built: no strip loads.
#include "play/items/art_strips.h"

int LoadArtStrip(const char*, int) {
    return -1;
}
