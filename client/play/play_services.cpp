// stand-in definitions of the Play services the frame and view call.
#include "play/play_services.h"

#include "play/pets/pet_state.h"

bool IsPetPenAnimating() {
    return ThePetWorld().penOpen;
}
