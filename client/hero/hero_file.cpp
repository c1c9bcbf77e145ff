/*
 * Moves a vessa between memory and its group of files, and keeps the play-time count that goes
 * into the record. A save gathers spells and seconds into the live record, seals a copy and
 * commits it together with the pet and portfolio files; a load first repairs an interrupted group,
 * verifies the record, then brings in skin, pets, portfolio and spells. One shared state decides
 * whether saving is allowed: a load must succeed, or SetVessaLoaded be called, before SaveHeroFile
 * writes, and one failed write blocks the later ones until the state is reset.
 */
#include "hero/hero_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "community/guild_results.h"
#include "core/fatal_error.h"
#include "editor/world_editor_state.h"
#include "frontend/hero_skin.h"
#include "hero/hero.h"
#include "hero/hero_checksum.h"
#include "hero/hero_setup.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "hero/vessa_save_group.h"
#include "hero/vessa_state.h"
#include "minigames/portfolio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "play/items/magic_pane.h"
#include "play/pets/pet_pen.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kHerExtension = "her";
constexpr std::string_view kPetExtension = "pet";
constexpr std::string_view kPortfolioExtension = "por";
constexpr std::uint32_t kMsPerSecond = 1000;
constexpr int kCookieFailureWeight = 13;
// A rating of 0 on load is rebuilt from the level: ((level x 1,600) / 100 + 800) x 1,000.
constexpr std::int64_t kRatingPerLevel = 1600;
constexpr std::int64_t kRatingBase = 800;
constexpr std::int64_t kRatingScale = 1000;
constexpr std::int32_t kFullRatio = 100;

struct VessaFileState {
    bool vessaLoaded = false;
    bool savingDisabled = false;
    // From the program's start until a vessa is loaded or made: never the machine's uptime.
    std::uint32_t playStamp = platform::clock::TickCount();
};

VessaFileState& State() {
    static VessaFileState state;
    return state;
}

// Level 50 gives (800 + 800) x 1,000 = 1,600,000. The arithmetic is 64-bit because levels above
// 134,167 would pass the 32-bit limit; the clamp holds those at the maximum.
std::int32_t RatingForLevel(std::int32_t level) {
    std::int64_t rating = ((std::int64_t(level) * kRatingPerLevel) / 100 + kRatingBase) * kRatingScale;
    return std::int32_t(std::clamp<std::int64_t>(rating, INT32_MIN, INT32_MAX));
}

void TerminateTextFields(Hero& hero) {
    TerminateFixedText(hero.name);
    TerminateFixedText(hero.skinName);
    TerminateFixedText(hero.worldName);
    TerminateFixedText(hero.guildName);
}

// RememberedSpells and the record's array must keep the same length: this copies the pane's whole
// range into the record, and CopySpellsToPane copies kHeroRememberedSpells entries back.
void CopySpellsFromPane(Hero& hero) {
    RememberedSpells spells = GetMagicPaneRememberedSpells();
    std::copy(spells.begin(), spells.end(), hero.rememberedSpells);
}

void CopySpellsToPane(const Hero& hero) {
    RememberedSpells spells;
    std::copy(hero.rememberedSpells, hero.rememberedSpells + kHeroRememberedSpells, spells.begin());
    SetMagicPaneRememberedSpells(spells);
}

// The files of one save, in the order they are replaced.
std::vector<std::string> SaveGroupPaths(const std::string& herPath) {
    // SaveHeroFile adds its files in this same order, so keep the two in step. With the record
    // last, the pet and portfolio files are already replaced when the new record appears.
    return {SiblingOfHerFile(herPath, kPetExtension), SiblingOfHerFile(herPath, kPortfolioExtension),
            herPath};
}

// Recovery uses this to judge a record image. The bytes are copied into a real Hero before its
// fields are read, and anything beyond sizeof(Hero) is ignored.
bool IsCompleteHeroImage(const std::string& bytes) {
    if (bytes.size() < sizeof(Hero)) return false;
    Hero image;
    std::memcpy(&image, bytes.data(), sizeof image);
    return image.checksum == HeroChecksum(image);
}

// Shared exit for file-system failures: the flag makes later SaveHeroFile calls return at their
// first test. Refusals such as an empty name return a plain 0 instead and leave saving enabled.
int FailSave() {
    State().savingDisabled = true;
    PostFatalErrorMessage(kFatalFileSystemError);
    return 0;
}

}  // namespace

void RestartPlayTimeStamp() {
    State().playStamp = platform::clock::TickCount();
}

namespace {

// The unsigned subtraction stays right when the tick counter wraps past zero between the stamp and
// now.
std::uint32_t SecondsSinceStamp() {
    return std::uint32_t(platform::clock::TickCount() - State().playStamp) / kMsPerSecond;
}

// A record near the largest count stays there rather than wrap.
std::int32_t WithSeconds(const Hero& hero, std::uint32_t seconds) {
    // The sum is made in 64 bits, so it can't overflow before the limit is applied.
    return std::int32_t(std::min<std::int64_t>(std::int64_t(hero.secondsPlayed) + seconds,
                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t PlayedSecondsSoFar(const Hero& hero) {
    return WithSeconds(hero, SecondsSinceStamp());
}

// With the stamp at 10,000 and the clock at 12,750, two seconds go to the record and the stamp
// moves to 12,000, leaving 750 ms for the next call. The same seconds are also added to the
// player's total in the client settings.
void AddPlayedSeconds(Hero& hero) {
    std::uint32_t seconds = SecondsSinceStamp();
    hero.secondsPlayed = WithSeconds(hero, seconds);
    // Only whole seconds move to the record; called every tick, a restart would lose them all.
    State().playStamp += seconds * kMsPerSecond;
    AddPlayerSecondsPlayed(ClientSettings(), seconds);
}

bool IsVessaLoaded() {
    return State().vessaLoaded;
}
void SetVessaLoaded(bool loaded) {
    State().vessaLoaded = loaded;
}
bool IsVessaSavingDisabled() {
    return State().savingDisabled;
}
void ResetVessaFileState() {
    State() = VessaFileState{};
    RestartPlayTimeStamp();
}

namespace {

// Finishes a save group a crash left half-done, then reads the record and checks its seal.
bool ReadVerifiedRecord(const std::string& herPath, Hero& record) {
    // Recovery comes before the existence test because finishing an interrupted group can change
    // which files are present.
    VessaSaveGroup::Recover(SaveGroupPaths(herPath), IsCompleteHeroImage);
    if (!platform::fs::Exists(herPath)) return false;
    std::optional<std::string> bytes = platform::fs::ReadAll(herPath);
    if (!bytes || bytes->size() < sizeof(Hero)) return false;
    std::memcpy(&record, bytes->data(), sizeof record);
    return record.checksum == HeroChecksum(record);
}

}  // namespace

int SaveHeroFile(std::string_view worldName, Hero& hero) {
    if (!State().vessaLoaded || State().savingDisabled || IsWorldEditorOpen() || hero.state == kHeroGhost)
        return 0;
    // These three steps alter the live record even when a name test below refuses the save. The
    // seconds are not lost then: they stay in the record and the stamp has moved past them.
    CopySpellsFromPane(hero);
    AddPlayedSeconds(hero);
    TerminateTextFields(hero);
    std::string_view name = FixedText(hero.name);
    if (worldName.empty() || name.empty()) return 0;
    // A name that could leave the folder is never written; that is a refusal, not a disk fault.
    if (!platform::path::IsSafeComponent(worldName) || !platform::path::IsSafeComponent(name)) return 0;
    std::string herPath = SavedHeroesPath(worldName, name, kHerExtension);
    if (herPath.empty()) return FailSave();

    // The pet pen, the portfolio and the record all receive this one new counter value, which
    // marks them as parts of the same save.
    std::uint32_t counter = hero.saveCounter + 1;
    VessaSaveGroup group;
    // When there is no pen or portfolio to write, that file is left out of the group and the save
    // goes on without it.
    if (std::optional<std::string> pen = MakePetPenFile(worldName, name, counter))
        group.Add(SiblingOfHerFile(herPath, kPetExtension), std::move(*pen));
    if (std::optional<std::string> portfolio = MakePortfolioFile(worldName, name, counter))
        group.Add(SiblingOfHerFile(herPath, kPortfolioExtension), std::move(*portfolio));
    // The seal is put on a copy, so a failed commit leaves the live record with its old counter
    // and checksum. The variant is set before HeroChecksum runs because it selects the formula,
    // and the counter before it so that the sum is taken over the final record.
    Hero image = hero;
    image.saveCounter = counter;
    image.checksumVariant = 1;
    image.checksum = HeroChecksum(image);
    group.Add(herPath, std::string(reinterpret_cast<const char*>(&image), sizeof image));
    if (!group.Commit()) return FailSave();

    // Only after the commit does the live record take over the values now on disk; the next save
    // counts on from here.
    hero.saveCounter = image.saveCounter;
    hero.checksumVariant = image.checksumVariant;
    hero.checksum = image.checksum;
    return 1;
}

int SaveCurrentHero() {
    const std::string& world = CurrentWorldName();
    Hero* local = LocalHero();
    if (local == nullptr) return -1;
    Hero& hero = *local;
    if (world.empty() || hero.state <= kHeroFree || FixedText(hero.name).empty() || !IsIncarnated())
        return -1;
    // This runs before SaveHeroFile makes its own tests, so it happens even when that call then
    // refuses to write.
    UploadGuildResults();
    return SaveHeroFile(world, hero);
}

// The file is read straight into *hero before it is verified, so the caller may use the contents
// only when the result is 1.
int ReadHeroRecord(std::string_view worldName, std::string_view vessaName, Hero* hero) {
    if (hero == nullptr || worldName.empty() || vessaName.empty()) return 0;
    std::string herPath = SavedHeroesPath(worldName, vessaName, kHerExtension);
    if (herPath.empty() || !ReadVerifiedRecord(herPath, *hero)) return 0;
    TerminateTextFields(*hero);
    return 1;
}

int LoadHeroFile(std::string_view worldName, std::string_view vessaName, Hero* hero) {
    // Cleared first, so that whichever way the load fails, the record left in memory can't be
    // saved over a file.
    State().vessaLoaded = false;
    RestartPlayTimeStamp();
    if (hero == nullptr || worldName.empty()) return 0;

    // A failed load leaves an empty vessa of the same player, never a half-read record.
    auto fail = [hero] {
        ResetHeroKeepIdentity(*hero);
        return 0;
    };
    std::string herPath = SavedHeroesPath(worldName, vessaName, kHerExtension);
    // Reading into a local keeps the state and serial in *hero intact, which the reset on failure
    // needs.
    Hero loaded;
    if (vessaName.empty() || herPath.empty() || !ReadVerifiedRecord(herPath, loaded)) return fail();

    // The old skin is released while *hero still holds its fields; the assignment below overwrites
    // them.
    FreeHeroSkin(*hero);
    *hero = loaded;
    // The scene, party and skin values in the file belong to the session that saved it and mean
    // nothing in this one. LoadHeroSkin fills in the skin anew further down.
    hero->sceneHostSerial = 0;
    hero->partyLeaderSerial = 0;
    hero->skinImage = 0;
    hero->skinFrames = 0;
    hero->skinLoaded = 0;
    hero->away = 0;
    hero->buddyKind = 0;
    if (hero->rating == 0) hero->rating = RatingForLevel(hero->level);
    TerminateTextFields(*hero);

    State().vessaLoaded = true;
    LoadHeroSkin(*hero);
    LoadPetPen(herPath, worldName, *hero);
    LoadPortfolio(herPath, worldName, *hero);
    CopySpellsToPane(*hero);
    // The checksum is no guard (anyone can seal a file): the ratios are held to their range before
    // anything is derived from them.
    hero->magicRatio = std::clamp(hero->magicRatio, 0, kFullRatio);
    hero->handRatio = std::clamp(hero->handRatio, 0, kFullRatio);
    // A hand ratio of 0 becomes the rest of 100: magic 30 gives hand 70, while magic 100 leaves it
    // at 0.
    if (hero->handRatio == 0) hero->handRatio = kFullRatio - hero->magicRatio;
    return 1;
}

int IsFileReadOnly(std::string_view windowsPath) {
    if (!platform::fs::Exists(windowsPath)) return 0;
    // The attribute first: a privileged process could open a read-only file all the same.
    if (platform::fs::IsReadOnly(windowsPath)) return 1;
    // The mode "r+b" asks for writing without truncating or creating the file. A file that exists
    // but can't be opened this way, for instance because another program holds it, counts as
    // read-only.
    std::FILE* f = platform::fs::Open(windowsPath, "r+b");
    if (f == nullptr) return 1;
    std::fclose(f);
    return 0;
}

int TouchBytes(void* buffer, int length) {
    // Without volatile the compiler could drop these self-assignments, and the memory would not be
    // touched.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(buffer);
    for (int i = 0; i < length; ++i) bytes[i] = bytes[i];
    return 1;
}

int GetCookieFailures(const Hero* hero) {
    // The record holds the count multiplied by the weight: a stored 39 gives 3.
    return hero == nullptr ? 0 : hero->cookieFailures13 / kCookieFailureWeight;
}

int IsEvergreenWorld() {
    return IsEvergreenFolder(CurrentWorldName()) ? 1 : 0;
}
