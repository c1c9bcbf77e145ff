#pragma once
// The setting the vessa file targets share: a program folder in the scratch folder, a bound game
// arena with pets enabled and a loaded world, and records sealed the way a save seals them, so the
// readers behind the checksums are reached.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/saved_heroes_path.h"
#include "platform/path.h"
#include "play/pets/pet_pen.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace vessa_files {

inline constexpr const char* kWorld = "Fuzzworld";
inline constexpr const char* kVessa = "Fuzz";

inline void Prepare() {
    static const std::unique_ptr<GameArena> arena = [] {
        std::filesystem::current_path(fuzz_support::ScratchDir());
        std::unique_ptr<GameArena> a = AllocateGameArena();
        BindGameArena(a.get());
        InitPetPen();
        SetCurrentWorldName(kWorld);
        TheQuestFile().worldCrc = 0;
        return a;
    }();
    (void)arena;
    ResetVessaFileState();
    platform::path::ForgetCachedListings();
}

// The ".her" path as the game builds it (relative to the program folder).
inline std::string HerPath() {
    return SavedHeroesPath(kWorld, kVessa, "her");
}

// The input laid over a zeroed record.
template <class Record>
Record Overlay(const std::uint8_t* data, std::size_t size) {
    Record record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, std::min(size, sizeof record));
    return record;
}

// Writes a record as the vessa's file with the given extension.
template <class Record>
void WriteVessaFile(const char* extension, const Record& record) {
    fuzz_support::WriteScratchFile(std::string("save/") + kWorld + "/savedHeroes/" + kVessa + "." + extension,
                                   std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
    platform::path::ForgetCachedListings();
}

}  // namespace vessa_files
