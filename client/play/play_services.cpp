// stand-in definitions of the Play services the frame and view call.
#include "play/play_services.h"

void PetTick() {}
bool IsPetPenAnimating() {
    return false;
}
