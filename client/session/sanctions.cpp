// Admin sanctions on this client and their stored end times.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "hero/vessa_state.h"
#include "minigames/portfolio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "play/pets/pet_pen.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_leave.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {

constexpr char kGagKey[] = "g";
constexpr char kBanKey[] = "m";
constexpr char kPkKey[] = "k";
constexpr std::size_t kRenameMinChars = 2;
constexpr std::int32_t kModderFlagsCleared = 1;
constexpr std::int32_t kModderWordCleared = -1;
constexpr char kFrozenText[] = "An administrator has frozen your game; nothing more is sent from it.";
// Written by the save under the new name.
constexpr const char* kSavedExtensions[] = {"her", "por", "pet"};
// Written only as the vessa plays: carried over to the new name before the old ones go.
struct CarriedFile {
    const char* suffix;
    const char* extension;
};
constexpr CarriedFile kCarriedFiles[] = {{"", "ini"}, {"", "mis"}, {"_tactics", "ini"}};

bool& Frozen() {
    static bool frozen = false;
    return frozen;
}

// The profile holds 32-bit numbers: end times are kept in range rather than wrapped.
std::int32_t StoredTime(std::int64_t seconds) {
    return std::int32_t(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
}

bool Holds(std::int64_t end) {
    return end != 0 && end >= App().startTime;
}

bool IsPrintableName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return std::uint8_t(c) >= 0x20 && c != 0x7F; });
}

std::string CarriedPath(std::string_view name, const CarriedFile& file) {
    return GetSavedHeroesPath(std::string(name) + file.suffix, file.extension);
}

void DeleteCarried(std::string_view name) {
    for (const CarriedFile& file : kCarriedFiles) {
        std::string path = CarriedPath(name, file);
        if (!path.empty() && platform::fs::Exists(path)) platform::fs::Delete(path);
    }
}

// Every file of the new name exists before any of the old name goes, so a failure at any step
// leaves the vessa loadable under its old name with all it has learnt.
void Rename(std::string_view text) {
    Hero* me = LocalHero();
    if (!me || !IsIncarnated()) return;
    std::string name(TrimBlanks(text.substr(0, kHeroNameBytes - 1)));
    std::string old(FixedText(me->name));
    if (name.size() < kRenameMinChars || !IsPrintableName(name) ||
        !platform::path::IsSafeComponent(name, kHeroNameBytes) || name == old)
        return;
    // Another vessa of that name would be overwritten.
    std::string newHer = GetSavedHeroesPath(name, "her");
    if (newHer.empty() || platform::fs::Exists(newHer)) return;
    for (const CarriedFile& file : kCarriedFiles) {
        std::string from = CarriedPath(old, file);
        if (from.empty() || !platform::fs::Exists(from)) continue;
        std::string to = CarriedPath(name, file);
        if (to.empty() || !platform::fs::Copy(from, to, false)) {
            DeleteCarried(name);
            return;
        }
    }
    auto setName = [me](std::string_view n) {
        CopyFixedText(me->name, n);
        if (PetPen* pen = ThePetPen()) CopyFixedText(pen->vessaName, n);
        if (Portfolio* portfolio = ThePortfolio()) CopyFixedText(portfolio->vessaName, n);
    };
    setName(name);
    if (SaveCurrentHero() != 1) {
        setName(old);
        DeleteCarried(name);
        return;
    }
    for (const char* extension : kSavedExtensions) {
        std::string path = GetSavedHeroesPath(old, extension);
        if (!path.empty() && platform::fs::Exists(path)) platform::fs::Delete(path);
    }
    DeleteCarried(old);
    SendPacket('3');
    SendPacket('s');
}

}  // namespace

StoredSanctions& TheStoredSanctions() {
    static StoredSanctions stored;
    return stored;
}

void LoadSanctions() {
    platform::Settings& s = ClientSettings();
    StoredSanctions& stored = TheStoredSanctions();
    // Stored as 32-bit numbers; read back unsigned so late dates stay in the future.
    stored.gagEnd = std::uint32_t(s.GetInt(kSanctionSection, kGagKey, 0));
    stored.banEnd = std::uint32_t(s.GetInt(kSanctionSection, kBanKey, 0));
    stored.pkOff = s.GetInt(kSanctionSection, kPkKey, 0);
}

int IsGagged() {
    return SessionGagFlag() || Holds(TheStoredSanctions().gagEnd) ? 1 : 0;
}
int IsTimeBanned() {
    return Holds(TheStoredSanctions().banEnd) ? 1 : 0;
}
bool IsClientFrozen() {
    return Frozen();
}
bool IsClientGagged() {
    return IsGagged() != 0;
}
bool IsPkFlagOverride() {
    return TheStoredSanctions().pkOff == 1;
}
void ThawClient() {
    Frozen() = false;
}

void ApplySanction(std::uint32_t sender, std::int32_t target, std::int32_t bits, std::int32_t duration,
                   std::int32_t, std::string_view text) {
    if (std::int32_t(sender) <= 0 || std::uint32_t(target) != PlayerSerial()) return;
    bits &= GetRights(sender);
    if (bits == 0) return;
    platform::Settings& s = ClientSettings();
    StoredSanctions& stored = TheStoredSanctions();
    std::int64_t now = platform::clock::SecondsSince1970();
    // A negative duration would end the sanction before it began.
    bool timed = duration >= 0;
    if ((bits & kSanctionGag) && timed) {
        stored.gagEnd = StoredTime(now + duration);
        s.WriteInt(kSanctionSection, kGagKey, std::int32_t(stored.gagEnd));
    }
    if ((bits & kSanctionTimeBan) && timed) {
        stored.banEnd = StoredTime(now + duration);
        s.WriteInt(kSanctionSection, kBanKey, std::int32_t(stored.banEnd));
    }
    if (bits & kSanctionLosePk) {
        stored.pkOff = (bits & kSanctionRemoveModder) ? 0 : 1;
        s.WriteInt(kSanctionSection, kPkKey, stored.pkOff);
    }
    if (bits & kSanctionRename) Rename(text);
    if ((bits & kSanctionRemoveModder) && LocalHero()) {
        LocalHero()->flags = kModderFlagsCleared;
        LocalHero()->sanctions663 = kModderWordCleared;
        SendPacket('s');
    }
    if (bits & kSanctionBoot) RequestQuitGame(1);
    if ((bits & kSanctionFreeze) && !Frozen()) {
        Frozen() = true;
        PrintChat(kFrozenText, ChatColour(kSystemChatColourSlot));
    }
}
