// stand-in definitions of the sound services.
#include "sound/sound_services.h"

void StopAllSounds() {}
void ClearAmbientState() {}
void ClearSoundTable() {}
void SaveVolumes() {}
void PlaySoundByName(std::string_view) {}
void PlayMidi(std::string_view, bool) {}
void SetAmbientTheme(int) {}
// Leaves name as the caller passed it, so a caller must not expect a song to be filled in.
void PickMapMidi(int, std::string&, int) {}
void ResetMapMidiRotation() {}
void AmbienceTick() {}
