#pragma once
// The pen window's care animations: an item flies to the mouth, the pet chews and swallows, is
// scrubbed or plays frisbee; each step moves the pet's needs. Also the button sheet and pen art.

#include "image/cdib.h"
#include "platform/types.h"
#include "play/pets/pet_state.h"

namespace platform {
class DeviceContext;
}

inline constexpr int kPenCellPitch = 49;
inline constexpr int kPenCellInside = 47;
inline constexpr int kIconFood = 0;  // icons 0..2 meat, veggie, berries; 3 soap; 4 frisbee
inline constexpr int kIconSoap = 3;
inline constexpr int kIconFrisbee = 4;

extern const PetAnimStep kFeedMeatScript[];
extern const PetAnimStep kFeedVeggieScript[];
extern const PetAnimStep kFeedBerriesScript[];
extern const PetAnimStep kWashPetScript[];
extern const PetAnimStep kPlayGameScript[];

struct PetArt {
    CDIB buttons;  // petButtons.bmp
    CDIB pen;      // petPen.jpg
};
PetArt& ThePetArt();
// Loads both pictures again and marks the pen open.
void LoadPetArt();

platform::Colour FlyingItemColour(int icon);
void StartPetAnimation(const PetAnimStep* script, int x, int y);
void StartPetAnimStep(int step);
// Draws the running step into the pen window's back buffer and applies its effects.
void DrawPetAnimation(CDIB& back, PetRecord& pet, const platform::Rect& portrait, const platform::Rect& mouth);
// Copies a cell's inside of the button sheet into the back buffer at (x, y).
void DrawPenIcon(CDIB* back, int column, int row, int x, int y);
