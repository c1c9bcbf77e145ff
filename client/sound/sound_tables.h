#pragma once
// Sounds by number: the 66 built-in sounds (ids 0..65) and the 256 named sounds (ids 1000..1255)
// registered on first use, each loaded into a slot of the sound window at its first play.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kFixedSoundCount = 66;
inline constexpr int kNamedSoundCount = 256;
inline constexpr int kFirstNamedSound = 1000;
inline constexpr int kSoundNameBytes = 40;
inline constexpr int kNotLoaded = -1;

struct SoundEntry {
    std::int32_t slot;
    char name[kSoundNameBytes];
};

// The built-in entry of an id 0..65, or null.
const SoundEntry* FixedSound(int id);
// The named entry of an id 1000..1255, or null.
const SoundEntry* NamedSound(int id);

// Plays an id with a mode (0 stop, 1 once, 2 loop, 3 once and wait) in a volume class 0..7;
// the slot, or -1 with the sound card off, an unknown id or a sound that does not load.
int PlaySoundId(int id, int mode, int volumeClass);
// Registers the name and plays it; -1 when the table is full.
int PlaySoundByName(std::string_view name, int mode = 1, int volumeClass = 0);
// The id of a name (lower case, ".wav" added unless it has one, 39 characters kept); -1 when full.
int RegisterSoundName(std::string_view name);

// A sound a caller keeps itself: the path is used as it stands.
struct CachedWave {
    std::int32_t slot = 0;
    std::string path;
};
int PlayCachedWave(CachedWave* record, int mode);

// Stops every loaded sound (nothing while the sound card is off).
void StopAllSounds();
// Every named sound unloaded; the names stay, since the world's themes hold their ids.
void ResetSoundTable();
// Names and slots both gone: for a new world, before its quest file registers its sounds.
void ClearSoundTable();
void ResetFixedSoundSlots();
