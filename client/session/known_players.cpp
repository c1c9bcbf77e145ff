/*
 * Keeps what is known of other players in two sets of profile files: single values by serial, and
 * one bio file per serial and name. The serial store is spread over files by the serial's low
 * byte, and each folder is made when first written to. A received bio is accepted only for a
 * player found in the hero table; the values that slot holds are written first, then the listed
 * keys from the text, and last the diary is told if it waits for that serial.
 */
#include "session/known_players.h"

#include <array>
#include <cstdio>

#include "core/trace_log.h"
#include "frontend/level_titles.h"
#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "session/session_services.h"
#include "world/fixed_text.h"

namespace {

constexpr std::uint32_t kBioTrace = kTraceDebugLog;
constexpr std::size_t kSkinKeyMinChars = 2;

// Only what a sender's own bio builder puts there: a peer cannot set the diary's own keys.
constexpr std::array<std::string_view, 23> kBioKeys = {
    "name", "alias", "loc",  "email", "guild", "home",   "bCRC", "lCRC", "travel", "bSec", "nSec", "nD",
    "nK",   "nI",    "hLev", "hGag",  "mods",  "rating", "nPK",  "gID",  "bV",     "gn",   "cc"};

// Sizes are compared first, since std::equal takes its length from k alone and could otherwise
// read past key. The uint8 casts keep characters above 127 from reaching std::tolower as negative
// numbers.
bool IsBioKey(std::string_view key) {
    for (std::string_view k : kBioKeys)
        if (k.size() == key.size() && std::equal(k.begin(), k.end(), key.begin(), [](char a, char b) {
                return std::tolower(std::uint8_t(a)) == std::tolower(std::uint8_t(b));
            }))
            return true;
    return false;
}

std::string Hex8(std::uint32_t v) {
    char t[12];
    std::snprintf(t, sizeof t, "%08X", unsigned(v));
    return t;
}

}  // namespace

std::string SerNumFile(std::uint32_t serial) {
    char name[32];
    // Serial 4660 is 0x1234, so it lands in GROUP_34.ind under section "00004660"; at most 256
    // files arise.
    std::snprintf(name, sizeof name, "GROUP_%02X.ind", unsigned(serial & 0xFFu));
    return platform::path::Join(kSerNumFolder, name);
}

std::string SerNumSection(std::uint32_t serial) {
    char section[16];
    std::snprintf(section, sizeof section, "%08d", int(serial));
    return section;
}

std::string ReadSerNumInfo(std::uint32_t serial, std::string_view key) {
    // The signed cast refuses 0 and every serial from 0x80000000 up.
    if (std::int32_t(serial) < 1 || !platform::fs::IsFolder(kSerNumFolder)) return {};
    return platform::profile::GetString(SerNumSection(serial), key, "", SerNumFile(serial));
}

void WriteSerNumInfo(std::uint32_t serial, std::string_view key, std::string_view value) {
    if (std::int32_t(serial) < 1) return;
    // When the folder cannot be made, the value is dropped without a report.
    if (!platform::fs::IsFolder(kSerNumFolder) && !platform::fs::CreateFolder(kSerNumFolder)) return;
    platform::profile::WriteString(SerNumSection(serial), key, value, SerNumFile(serial));
}

std::string BioFilePath(std::uint32_t serial, std::string_view vessaName) {
    // The serial in front keeps players of the same name apart.
    std::string file = Hex8(serial) + "-" + std::string(vessaName) + ".ini";
    if (vessaName.empty() || !platform::path::IsSafeComponent(file)) return {};
    return platform::path::Join(kBioFolder, file);
}

std::uint32_t& DiaryWaitsForBio() {
    static std::uint32_t serial = 0;
    return serial;
}

void AddNewBio(std::uint32_t serial, std::string_view text) {
    TraceLog(kBioTrace, "Entering AddNew Bio");
    int slot = FindHeroBySerNum(serial);
    if (slot < 0) return;
    const Hero& h = HeroTable()[slot];
    std::string name(FixedText(h.name));
    if (name.empty()) {
        TraceLog(kBioTrace, "Leaving AddNewBio abruptly since name empty");
        return;
    }
    // The name comes from the hero slot and not from the text's own "name" key, so the text cannot
    // choose the file it is written to.
    std::string path = BioFilePath(h.serial, name);
    if (path.empty()) {
        TraceLog(kBioTrace, ("Refused bio file name for " + name).c_str());
        return;
    }
    if (!platform::fs::IsFolder(kBioFolder) && !platform::fs::CreateFolder(kBioFolder)) return;
    namespace profile = platform::profile;
    // The keys written from the slot here are absent from kBioKeys, so nothing in the text can
    // replace them.
    profile::WriteString(kBioSection, "serNum", Hex8(h.serial), path);
    std::string skin(FixedText(h.skinName));
    if (skin.size() >= kSkinKeyMinChars) profile::WriteString(kBioSection, "skin", skin, path);
    if (h.level > 0) {
        profile::WriteString(kBioSection, "className", GetHeroLevelTitle(h, 0), path);
        profile::WriteString(kBioSection, "levelName", GetHeroLevelTitle(h, h.level), path);
    }
    profile::WriteString(kBioSection, "worldLocation", std::to_string(h.gaieaPosition), path);
    std::string_view rest = text;
    // Pieces end at commas, and those without '=' are skipped: "loc=North,junk,nD=3" stores loc
    // and nD. A value may hold a later '=' but no comma.
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = piece.substr(0, eq);
        if (IsBioKey(key)) profile::WriteString(kBioSection, key, piece.substr(eq + 1), path);
    }
    // Runs after the last write, so a page that reads the file then finds the whole bio. The test
    // for 0 keeps "nobody awaited" from matching a serial of 0.
    if (DiaryWaitsForBio() != 0 && DiaryWaitsForBio() == serial) ShowVessaDiaryAgain(name, serial);
    TraceLog(kBioTrace, "Leaving AddNewBio");
}
