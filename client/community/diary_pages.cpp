/*
 * Finds, reads and stamps the files of the bio folder, where a page is an .ini file named by
 * hexadecimal serial and player name, and notes are a .txt file named by serial. The stamping
 * functions go through PageOf, so a player without a page gets no stamp. The rating functions turn
 * a hero's two chat counters into a ratio and then into a tier. BuildMyBioString joins the local
 * hero, the library's bio and the settings into one line.
 */
#include "community/diary_pages.h"

#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "chat/chat_services.h"
#include "community/bio_file.h"
#include "community/community_services.h"
#include "community/vessa_diary_dlg.h"
#include "core/file_lists.h"
#include "frontend/vessa_names.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "play/combat/kill_records.h"
#include "qfnet_exports.h"
#include "session/known_players.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {
constexpr std::size_t kSerialChars = 8;
// Eight serial digits, the dash and at least one character of name.
constexpr std::size_t kPageMinChars = 10;
constexpr int kPageListLimit = 1 << 20;
constexpr std::int64_t kRatioScale = 100000;
constexpr std::int64_t kSmallBadWords = 10000;
constexpr std::int64_t kLargeBadWords = 1000000;
constexpr std::int64_t kFewCharacters = 200;
// Exclusive upper bounds of tiers 1 to 6, in ascending order because the first bound above the
// ratio wins.
constexpr std::int64_t kTierLimits[] = {5000, 25000, 100000, 200000, 300000, 400000};
constexpr const char* kTierTexts[kLanguageTiers] = {"~", "G", "PG", "PG-13", "R", "X", "XX", "XXX"};
constexpr int kRatingScale = 1000;
constexpr int kTitleVariantMask = 3;

// Zero padding keeps the text at eight digits, so 42 gives "0000002A"; NotedSerials accepts no
// other length for a notes file.
std::string Hex8(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// Commas end a value on the wire: a value may not carry one.
std::string Field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == ',') c = '_';
    return out;
}

// Empty when the path cannot be formed or the file does not exist; callers take that as nothing to
// stamp.
std::string PageOf(std::uint32_t serial, std::string_view name) {
    std::string page = BioFilePath(serial, name);
    return !page.empty() && platform::fs::Exists(page) ? page : std::string();
}

std::string Now() {
    return std::to_string(std::int32_t(platform::clock::SecondsSince1970()));
}
}  // namespace

// "0000002A-Bob.ini" gives serial 42 and name "Bob". The page is written only after all checks
// pass, so a refused name leaves it unchanged.
bool ParsePageName(std::string_view fileName, DiaryPage& page) {
    std::string_view stem = fileName.substr(0, fileName.rfind('.'));
    if (stem.size() < kPageMinChars || stem[kSerialChars] != '-') return false;
    std::string hex(stem.substr(0, kSerialChars));
    char* end = nullptr;
    unsigned long serial = std::strtoul(hex.c_str(), &end, 16);
    // strtoul stops at the first character that is not a hex digit, so the end pointer shows
    // whether all eight were used.
    if (end != hex.c_str() + kSerialChars) return false;
    page.serial = std::uint32_t(serial);
    page.name = std::string(stem.substr(kSerialChars + 1));
    page.file = platform::path::Join(kBioFolder, fileName);
    return true;
}

std::vector<DiaryPage> ListDiaryPages() {
    std::vector<DiaryPage> pages;
    std::vector<char*> names(kPageListLimit / 64 + 1, nullptr);
    // ListFiles fills the array with names that this function must free; one slot is held back
    // from the limit it is given.
    int found = ListFiles(kBioFolder, "*.ini", names.data(), int(names.size()) - 1);
    // The second test keeps the index inside the array should the count found exceed it.
    for (int i = 0; i < found && i < int(names.size()); ++i) {
        if (names[std::size_t(i)] == nullptr) continue;
        DiaryPage page;
        if (ParsePageName(names[std::size_t(i)], page) && page.serial != 0) pages.push_back(std::move(page));
        std::free(names[std::size_t(i)]);
        names[std::size_t(i)] = nullptr;
    }
    return pages;
}

std::unordered_set<std::uint32_t> NotedSerials() {
    std::unordered_set<std::uint32_t> serials;
    for (const platform::path::FindEntry& entry : platform::path::List(platform::path::Join(kBioFolder, "*.txt"))) {
        // Only a stem of exactly eight hex digits counts: "0000002A.txt" adds 42, while by-name
        // notes such as "Bob.txt" are passed over.
        const std::string hex = entry.name.substr(0, entry.name.rfind('.'));
        if (entry.isFolder || hex.size() != kSerialChars ||
            !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            continue;
        serials.insert(std::uint32_t(std::strtoul(hex.c_str(), nullptr, 16)));
    }
    return serials;
}

std::string NotesFilePath(std::uint32_t serial) {
    return platform::path::Join(kBioFolder, Hex8(serial) + ".txt");
}

std::string LegacyPagePath(std::string_view name, std::string_view extension) {
    std::string file = std::string(name) + std::string(extension);
    // A name from a peer must not reach outside the folder.
    if (name.empty() || !platform::path::IsSafeComponent(file)) return {};
    return platform::path::Join(kBioFolder, file);
}

// The by-name file is tried only when the serial's file cannot be read, so a readable serial file
// wins even if it is empty.
std::string ReadDiaryNotes(std::uint32_t serial, std::string_view name) {
    std::optional<std::string> text = platform::fs::ReadAll(NotesFilePath(serial));
    if (!text) {
        std::string legacy = LegacyPagePath(name, ".txt");
        if (!legacy.empty()) text = platform::fs::ReadAll(legacy);
    }
    if (!text) return {};
    std::string notes = text->substr(0, kDiaryNotesMaxBytes);
    // WriteDiaryNotes ends the file with a zero byte; the text stops there, so the terminator
    // never reaches the caller.
    std::size_t zero = notes.find('\0');
    if (zero != std::string::npos) notes.resize(zero);
    return notes;
}

bool WriteDiaryNotes(std::uint32_t serial, std::string_view notes) {
    std::string path = NotesFilePath(serial);
    // Deleting notes that have no file counts as success.
    if (notes.empty()) return !platform::fs::Exists(path) || platform::fs::Delete(path);
    std::string bytes(notes.substr(0, kDiaryNotesMaxBytes));
    bytes.push_back('\0');
    return platform::fs::WriteAllAtomic(path, bytes);
}

// Negative serials count as unknown too. 42 gives "Vessa 42", and 0x40000001 has the hex bit and
// gives "40000001".
std::string FormatBirthVessaId(std::int32_t serial) {
    if (serial < 1) return "unknown";
    char text[32];
    if (serial & kSerialHexBit)
        std::snprintf(text, sizeof text, "%08X", unsigned(serial));
    else
        std::snprintf(text, sizeof text, "Vessa %d", serial);
    return text;
}

// As the bad word count grows, part of the 100,000 scale moves from the product to the divisor,
// which keeps the product small. 50 in 1,000 gives 50 * 100000 / 1000 = 5000, and 20,000 in
// 400,000 gives 20000 * 1000 / 4000 = 5000 as well. The tests on c keep each divisor at 1 or more.
std::int64_t GetLanguageRatio(std::int64_t a, std::int64_t c) {
    if (a < kSmallBadWords) return c < 1 ? a * kRatioScale : a * kRatioScale / c;
    if (a < kLargeBadWords) return c < 101 ? a * 1000 : a * 1000 / (c / 100);
    return c < 100001 ? a : a / (c / kRatioScale);
}

const char* GetLanguageRating(const Hero& hero, std::int64_t& ratio, int& tier) {
    const std::int64_t a = hero.languageCounters[1];
    const std::int64_t c = hero.languageCounters[0];
    ratio = GetLanguageRatio(a, c);
    // The top tier stands unless the loop finds a bound above the ratio. A ratio of 5000 is not
    // below the first bound and gets tier 2, "PG"; 400000 passes them all and stays at "XXX".
    tier = kLanguageTiers - 1;
    // With so little chat the ratio would swing on a single word, so the hero stays in tier 0.
    if (c < kFewCharacters && a < kSmallBadWords) {
        tier = 0;
    } else {
        for (int i = 0; i < int(std::size(kTierLimits)); ++i)
            if (ratio < kTierLimits[i]) {
                tier = i + 1;
                break;
            }
    }
    return kTierTexts[tier];
}

int GetLanguageRating(const Hero& hero) {
    std::int64_t ratio = 0;
    int tier = 0;
    GetLanguageRating(hero, ratio, tier);
    return tier;
}

std::int32_t GetPlayTimeSeconds() {
    const Hero* me = LocalHero();
    if (me == nullptr) return 0;
    // A query: moving the stamp here would take the seconds from the record that is saved.
    return PlayedSecondsSoFar(*me);
}

void RecordDiaryFlags(std::uint32_t serial, std::string_view name) {
    // Holds the looked-up name for the rest of the function, because name is only a view and must
    // not outlive its text.
    std::string own;
    if (name.empty()) {
        int slot = FindHeroBySerNum(serial);
        if (slot < 0) return;
        own = std::string(FixedText(HeroTable()[slot].name));
        name = own;
    }
    std::string page = PageOf(serial, name);
    if (page.empty()) return;
    namespace profile = platform::profile;
    std::string muted = ReadSerNumInfo(serial, "muted");
    std::string buddy = ReadSerNumInfo(serial, "buddyID");
    // atoi turns a missing or non-numeric mark into 0, so the page gets a number in either case.
    profile::WriteString(kBioPageSection, "isMuted", std::to_string(std::atoi(muted.c_str())), page);
    profile::WriteString(kBioPageSection, "buddyID", std::to_string(std::atoi(buddy.c_str())), page);
    profile::WriteString(kBioPageSection, "lastUpdated", Now(), page);
    // The open diary is told after the page is written, so it can read the new marks from the
    // file.
    if (CVessaDiaryDlg* diary = VessaDiaryDialog()) diary->OnBuddyChanged(serial, std::atoi(buddy.c_str()));
}

void MarkEncountered(std::uint32_t serial, std::string_view name) {
    std::string page = PageOf(serial, name);
    if (!page.empty()) platform::profile::WriteString(kBioPageSection, "lastEncountered", Now(), page);
}

// Only a player in the hero table can be marked this way, since the page's file name needs the
// name as well as the serial.
void MarkEncountered(std::uint32_t serial) {
    int slot = FindHeroBySerNum(serial);
    if (slot >= 0) MarkEncountered(serial, FixedText(HeroTable()[slot].name));
}

void DiaryRecordPlayer(std::string_view name, std::uint32_t serial) {
    RecordDiaryFlags(serial, name);
}

std::string BuildMyBioString() {
    // Kept between calls: while the bio or the local hero is missing, the caller gets the last
    // text built, or an empty one before the first.
    static std::string text;
    const PlayerBio* bio = QFNGetPlayerBio();
    const Hero* me = LocalHero();
    if (bio == nullptr || me == nullptr) return text;
    std::string comment = ClientSettings().GetString("Bio", "guildURL", "");
    TrimName(comment);
    std::string home = ClientSettings().GetString("Bio", "homeURL", "");
    std::int64_t gagEnd = TheStoredSanctions().gagEnd;
    std::int64_t now = platform::clock::SecondsSince1970();
    // Seconds of gag left, or 0 once the end has passed: an end of 1000 at time 940 gives 60.
    int gag = IsGagged() && gagEnd > now ? int(gagEnd - now) : 0;
    char numbers[512];
    // The text begins with a comma because it is appended straight after the home value. Its
    // values are all integers, so they need no Field call.
    std::snprintf(numbers, sizeof numbers,
                  ",bCRC=%d,lCRC=%d,travel=%d,bSec=%d,nSec=%d,nD=%d,nK=%d,nI=%d,hLev=%d,hGag=%d,mods=%d,"
                  "rating=%d,nPK=%d,gID=%d,bV=%d,gn=%d,cc=%d",
                  int(me->worldCrc), int(me->lastWorldCrc), me->worldChanges, int(me->birthTime),
                  GetPlayTimeSeconds(), me->deaths, me->kills, me->incarnations, me->level, gag, me->flags,
                  GetRating(*me) / kRatingScale, me->playerKills, me->guildNumber, me->creationVersion,
                  me->titleVariant & kTitleVariantMask, me->classNumber);
    text = "name=" + Field(FixedText(bio->fullName)) + ",alias=" + Field(FixedText(bio->alias)) +
           ",loc=" + Field(FixedText(bio->location)) + ",email=" + Field(FixedText(bio->email)) +
           ",guild=" + Field(comment) + ",home=" + Field(home) + numbers;
    return text;
}
