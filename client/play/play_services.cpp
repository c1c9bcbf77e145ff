// The pet pen as the frame's tick sees it.
#include "play/play_services.h"

#include "play/pets/pet_state.h"

bool IsPetPenAnimating() {
    return ThePetWorld().penOpen;
}
