// stand-in definitions of the Play services the frame and view call.
#include "play/play_services.h"

void ClearPendingScriptValues() {}
void PetTick() {}
bool IsPetPenAnimating() {
    return false;
}
void FreeMissionTable() {}
int FreeEffectSheets() {
    return 0;
}
int DrawSceneText(platform::DeviceContext&, int, int, int, int, std::uint32_t) {
    return 0;
}
