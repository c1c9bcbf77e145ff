/*
 * Maps sound ids and names to slots of the live sound window. A play looks up the entry, loads its
 * file if it has no slot yet, stores the slot and hands it to the window. Built-in names are
 * filled in on first access, while named sounds take the first free entry when registered. Both
 * tables are process-wide statics without locking, and their slot numbers mean something only as
 * long as the window keeps those voices.
 */
#include "sound/sound_tables.h"

#include <cstdio>
#include <cstring>

#include "chat/chat_text_util.h"
#include "core/trace_log.h"
#include "platform/path.h"
#include "sound/sound_window.h"
#include "world/art_path.h"
#include "world/options.h"

namespace {

constexpr std::string_view kWaveExtension = ".wav";

// Every access goes through this function, so the names are in place before an entry is used.
// Later calls return the same table with the slots loaded so far.
SoundEntry* FixedTable() {
    static SoundEntry table[kFixedSoundCount] = {};
    static bool named = false;
    if (!named) {
        named = true;
        auto set = [](int id, const char* name) {
            table[id].slot = kNotLoaded;
            std::snprintf(table[id].name, kSoundNameBytes, "%s", name);
        };
        // File numbers start at 1 whatever the first id is: series(5, 12, "chirp") gives id 7 the
        // name chirp3.wav, since 7 - 5 + 1 is 3.
        auto series = [&](int first, int last, const char* stem) {
            for (int id = first; id <= last; ++id) {
                char name[kSoundNameBytes];
                std::snprintf(name, sizeof name, "%s%d.wav", stem, id - first + 1);
                set(id, name);
            }
        };
        auto same = [&](int first, int last, const char* name) {
            for (int id = first; id <= last; ++id) set(id, name);
        };
        same(0, 0, "stream1.wav");
        set(1, "beg.wav");
        set(2, "stream1.wav");
        series(3, 4, "splash");
        series(5, 12, "chirp");
        set(13, "rain1.wav");
        series(14, 17, "thunder");
        series(18, 25, "wind");
        set(26, "waterfall1.wav");
        set(27, "campfire1.wav");
        series(28, 31, "fire");
        series(32, 38, "growl");
        // Ids that share a file still have an entry each, so each loads its own slot and one can
        // play without cutting off another.
        same(39, 42, "sword1.wav");
        same(43, 50, "magic1.wav");
        series(51, 54, "pain");
        set(55, "summon1.wav");
        set(56, "travel1.wav");
        set(57, "type.wav");
        set(58, "listen.wav");
        set(59, "actor.wav");
        set(60, "boom3.wav");
        set(61, "bell1.wav");
        set(62, "ding1.wav");
        set(63, "bell2.wav");
        set(64, "thud.wav");
        set(65, "bell2.wav");
    }
    return table;
}

SoundEntry* NamedTable() {
    static SoundEntry table[kNamedSoundCount] = {};
    static bool cleared = false;
    if (!cleared) {
        cleared = true;
        // Zero initialisation alone would leave slot 0, which PlaySoundId takes for a loaded sound
        // because it loads only below zero.
        for (auto& e : table) e.slot = kNotLoaded;
    }
    return table;
}

// Ids 66 to 999 and those from 1256 up belong to neither table and give null.
SoundEntry* EntryOf(int id) {
    if (id >= kFirstNamedSound && id < kFirstNamedSound + kNamedSoundCount)
        return &NamedTable()[id - kFirstNamedSound];
    if (id >= 0 && id < kFixedSoundCount) return &FixedTable()[id];
    return nullptr;
}

}  // namespace

const SoundEntry* FixedSound(int id) {
    return id >= 0 && id < kFixedSoundCount ? &FixedTable()[id] : nullptr;
}

const SoundEntry* NamedSound(int id) {
    return id >= kFirstNamedSound && id < kFirstNamedSound + kNamedSoundCount
               ? &NamedTable()[id - kFirstNamedSound]
               : nullptr;
}

int PlaySoundId(int id, int mode, int volumeClass) {
    if (!Prefs().enableSoundCard || id < 0) return -1;
    SoundEntry* entry = EntryOf(id);
    if (!entry) return -1;
    CSoundWnd* window = LiveSoundWindow();
    // Loading waits until the first play. A negative result is not stored, so the entry stays
    // unloaded and the next play tries the file again.
    if (entry->slot < 0) {
        if (!window) return -1;
        // Names come from world files: a name that could leave the sfx folder is no sound.
        if (!platform::path::IsSafeComponent(entry->name)) {
            TraceLog(kTraceDebugLog, (std::string("Refused sound name ") + entry->name).c_str());
            return -1;
        }
        std::string path;
        FindThemedFile(path, std::string("sfx\\") + entry->name, 1);
        const int slot = window->LoadWave(path);
        if (slot >= 0) entry->slot = slot;
    }
    if (entry->slot < 0) return entry->slot;
    // Without a live window an entry that already has a slot still returns it, though nothing is
    // played. The result therefore tells that the sound is loaded, not that it is heard.
    if (window) window->Play(entry->slot, mode, volumeClass);
    return entry->slot;
}

int RegisterSoundName(std::string_view name) {
    std::string wanted = LowerAsciiCopy(name);
    // "Door" becomes "door.wav". The extension counts as present wherever it stands in the name,
    // not only at its end.
    if (wanted.find(kWaveExtension) == std::string::npos) wanted += kWaveExtension;
    // Stored cut to the field, so compared cut too: a long name finds itself again.
    if (wanted.size() > std::size_t(kSoundNameBytes - 1)) wanted.resize(std::size_t(kSoundNameBytes - 1));
    SoundEntry* table = NamedTable();
    int firstEmpty = -1;
    for (int k = 0; k < kNamedSoundCount; ++k) {
        if (table[k].name[0] == '\0') {
            // The first free entry is only noted and the scan goes on, so a name registered
            // further along is found instead of being entered twice.
            if (firstEmpty < 0) firstEmpty = k;
            continue;
        }
        if (EqualsNoCase(table[k].name, wanted)) return kFirstNamedSound + k;
    }
    if (firstEmpty < 0) return -1;
    // The name was cut to 39 characters, so with its terminator it fits the 40-byte field.
    std::memcpy(table[firstEmpty].name, wanted.c_str(), wanted.size() + 1);
    table[firstEmpty].slot = kNotLoaded;
    return kFirstNamedSound + firstEmpty;
}

int PlaySoundByName(std::string_view name, int mode, int volumeClass) {
    const int id = RegisterSoundName(name);
    if (id < 0) return -1;
    return PlaySoundId(id, mode, volumeClass);
}

int PlayCachedWave(CachedWave* record, int mode) {
    CSoundWnd* window = LiveSoundWindow();
    if (!record || !window || record->path.empty()) return 0;
    // Here 0 also means not loaded, as it is the record's starting value and LoadWave hands out
    // slots from 1. A failure code that is not positive makes the next call try again.
    if (record->slot <= 0) record->slot = window->LoadWave(record->path);
    if (record->slot > 0) window->Play(record->slot, mode, 1);
    return 0;
}

void StopAllSounds() {
    // Entries without a slot are passed over, because PlaySoundId would load their files just to
    // stop them.
    for (int id = 0; id < kFixedSoundCount; ++id)
        if (FixedTable()[id].slot != kNotLoaded) PlaySoundId(id, kSoundStop, 0);
    for (int k = 0; k < kNamedSoundCount; ++k)
        if (NamedTable()[k].slot != kNotLoaded) PlaySoundId(kFirstNamedSound + k, kSoundStop, 0);
}

void ResetSoundTable() {
    // Forgets the slot numbers but releases no voice. RestartSound calls it after the window's
    // Shutdown has released them.
    for (int k = 0; k < kNamedSoundCount; ++k) NamedTable()[k].slot = kNotLoaded;
}

void ClearSoundTable() {
    // The slots go back to the window too, or each new world would leave its sounds' slots taken.
    CSoundWnd* window = LiveSoundWindow();
    for (int k = 0; k < kNamedSoundCount; ++k) {
        if (window && NamedTable()[k].slot > 0) window->ReleaseSlot(NamedTable()[k].slot);
        NamedTable()[k].slot = kNotLoaded;
        // An empty first character is what marks the entry as free for RegisterSoundName, so ids
        // given out before this call may later stand for other names.
        NamedTable()[k].name[0] = '\0';
    }
}

void ResetFixedSoundSlots() {
    for (int id = 0; id < kFixedSoundCount; ++id) FixedTable()[id].slot = kNotLoaded;
}
