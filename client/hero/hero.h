#pragma once
// client/hero holds the hero records, vessa files and save groups, the hero table, roster rows,
// the vessa choice and the incarnation steps.
//
// The character record: one vessa, or what is known of another player in the session. It is written
// to its ".her" file exactly as it lies in memory, so every offset below is part of the file format.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

inline constexpr int kHeroWords = 1459;
inline constexpr std::size_t kHeroBytes = 5836;
// The checksum covers everything before the last word.
inline constexpr std::size_t kHeroChecksummedBytes = 5832;

inline constexpr std::size_t kHeroNameBytes = 33;
inline constexpr std::size_t kHeroSkinNameBytes = 32;
inline constexpr std::size_t kHeroWorldNameBytes = 260;
inline constexpr std::size_t kHeroGuildNameBytes = 16;
inline constexpr int kHeroEquipSlots = 14;
inline constexpr int kHeroKnownSpellBits = 768;
inline constexpr int kHeroCountedItems = 1024;
inline constexpr int kHeroTokenBits = 4096;
inline constexpr int kHeroOwnedItemBits = 4096;
inline constexpr int kHeroHotKeys = 12;
inline constexpr int kHeroAbilities = 5;
inline constexpr int kHeroElements = 8;
inline constexpr int kHeroHands = 8;
inline constexpr int kHeroRememberedSpells = 9;
inline constexpr int kHeroTrophyWords = 128;

// The program version this client writes into the record.
inline constexpr std::int32_t kProgramVersion = 2711;

enum HeroState : std::int32_t {
    kHeroFree = 0,
    kHeroPresent = 1,
    kHeroGhost = 2,
    kHeroBetweenVessas = 4,
};

struct HeroHotKey {
    std::int32_t kind;   // 0 empty, 1 bound from the equipment panel, 2 a spell, 3 an item
    std::int32_t value;  // spell or item number
};

struct Hero {
    std::int32_t state;    // HeroState
    std::uint32_t serial;  // the player who plays this vessa
    std::int32_t sessionPhase;
    std::uint32_t sceneHostSerial;  // 0 outside scenes; cleared on load
    std::int32_t hostedScene;
    char name[kHeroNameBytes];
    char skinName[kHeroSkinNameBytes];  // picture "skins\<skin>.bmp"
    std::uint8_t reserved85[3];
    std::uint32_t skinImage;   // in memory only: handle of the loaded skin sheet
    std::uint32_t skinFrames;  // in memory only
    std::int32_t classNumber;  // 1..89; the class table index is this minus 1
    std::int32_t level;
    std::int32_t experience;
    std::int32_t gold;
    std::int32_t hitPoints;
    std::int32_t maxHitPoints;
    std::int32_t magicPoints;
    std::int32_t maxMagicPoints;
    std::int32_t defenceTotal;
    std::int32_t attackTotal;
    std::int32_t facing;
    std::int32_t reserved35;
    std::int32_t map;
    std::int32_t x;  // 1/256 map units
    std::int32_t y;
    std::int32_t walkTarget[2];
    std::int32_t velocityX;  // 1/256 map units per second
    std::int32_t velocityY;
    std::int32_t speed;  // 1/256 map units per second, 0 standing
    std::uint32_t moveStartTick;
    std::int32_t moveDuration;  // ms
    std::uint32_t lastHeardTick;
    std::int32_t moveStartX;
    std::int32_t moveStartY;
    std::int32_t map0X;  // kept while on map 0
    std::int32_t map0Y;
    std::uint32_t partyLeaderSerial;         // cleared on load
    std::int32_t minutesPlayed;              // of the player, not of the vessa
    char worldName[kHeroWorldNameBytes];     // the world the vessa was born in
    std::int32_t equipped[kHeroEquipSlots];  // slot = equipment kind - 10
    std::uint8_t knownSpells[kHeroKnownSpellBits / 8];
    std::uint8_t reserved624[2];
    std::uint8_t itemCounts[kHeroCountedItems];
    std::uint8_t reserved1650[2];
    std::int32_t nearOwnVessa;  // in memory only
    std::int32_t partyMark;     // in memory only
    std::int32_t lastLink;
    std::int32_t abilities[kHeroAbilities];
    std::int32_t magicRatio;
    std::int32_t playerKiller;
    std::int32_t unspentPP;
    std::int32_t firstHand;  // 1..8, 0 none
    std::int32_t handInUse;
    std::int32_t lastIncarnationVersion;
    std::int32_t campfire;
    std::int32_t muted;
    std::uint32_t blessSerial;
    std::uint32_t curseSerial;
    std::int32_t cheaterMark;  // 0 honest, else the reason code; never lowered (also the modder mark)
    std::int32_t away;       // cleared on load
    std::uint32_t worldCrc;  // of the world at the vessa's creation
    std::int32_t check434;
    std::int32_t elementPP[kHeroElements];
    std::uint32_t lastWorldCrc;  // the world last played (scene joined)
    std::int32_t worldChanges;
    std::int32_t play445;
    std::uint32_t birthTime;  // seconds since 1970
    std::int32_t handPP[kHeroHands];
    std::int32_t check455;
    std::int32_t avoidModifiedQuests;
    std::int32_t reserved457[3];
    std::int32_t incarnations;
    std::int32_t secondsPlayed;
    std::int32_t rememberedSpells[kHeroRememberedSpells];  // per magic pane tab, -1 none
    std::int32_t nameAsked;
    std::int32_t check472;
    std::int32_t creationVersion;
    std::int32_t checksumVariant;  // 1 in every file this program writes
    std::uint8_t questTokens[kHeroTokenBits / 8];
    std::int32_t reserved603;
    std::int32_t partyPreference;
    std::int32_t check605;
    std::int32_t buddyKind;  // 0 none, 1 Heart .. 8 Cipher; the known-players "buddyID", cleared on load
    HeroHotKey hotKeys[kHeroHotKeys];
    std::int32_t peerNumber;
    std::int32_t handRatio;
    std::uint32_t saveCounter;  // the ".pet" and ".por" files carry the same number
    std::int32_t rating;
    std::int32_t dispatcher635[2];
    char guildName[kHeroGuildNameBytes];
    std::int32_t huntDrums;
    std::int32_t reserved642[7];
    std::int32_t languageCounters[2];  // characters chatted, bad-word score
    std::int32_t reserved651[2];
    std::int32_t haloPoints;
    std::int32_t fleeScore;
    std::int32_t roster655[4];
    std::uint32_t creatorSerial;
    std::int32_t reserved660;
    std::int32_t check661;
    std::int32_t flags;  // bit 1: a modder, for the roster
    std::int32_t sanctions663;
    std::int32_t check664[2];
    std::int32_t guildNumber;
    std::uint32_t gaieaPosition;
    std::int32_t word668;  // -1 for a new vessa
    std::uint32_t hostingStartTick;
    std::int32_t word670;
    std::int32_t guildRelation;  // 0 same guild, 1 ally, 2 enemy, 3 neutral
    std::int32_t reserved672;
    std::int32_t skinMissing;
    std::int32_t madeByThisProgram;
    std::uint32_t lastIncarnationTime;
    std::int32_t halo676;
    std::int32_t sendsNoSkins;
    std::int32_t languageRating;  // 0..7
    std::int32_t skinLoaded;      // in memory only: the skin load result, 0 when not loaded
    std::int32_t titleVariant;    // low two bits
    std::int32_t sceneLocked;
    std::uint32_t lastIncarnationTime2;
    std::int32_t reserved683[2];
    std::int32_t check685;
    std::int32_t sanctions686;
    std::int32_t check687[3];
    std::uint8_t ownedItems[kHeroOwnedItemBits / 8];  // items 1024..5119
    std::int32_t reserved818;
    std::int32_t check819;
    std::int32_t play820[2];
    std::int32_t startFlag;
    std::int32_t play823;
    std::int32_t trophySlots[kHeroTrophyWords];
    std::int32_t trophy952;
    std::int32_t rating953;
    std::int32_t refusesModified;
    std::int32_t check955;
    std::int32_t training956;
    std::int32_t reserved957;
    std::int32_t cookieFailures13;  // 13 x the failed cookie seals
    std::int32_t check959[2];
    std::uint32_t password;  // 0 none, else PasswordHash of it
    // The fight's records; the layout gives them no word of their own, so they take the reserved
    // tail (zero in older files).
    std::int32_t kills;  // monsters killed
    std::int32_t deaths;
    std::int32_t playerKills;
    std::int32_t deathsByPlayers;
    std::int32_t highestExperience;
    std::int32_t totalExperience;
    std::uint32_t lastPlayerKillTime;  // seconds since 1970
    std::uint32_t worldCreatorSerial;  // of the versioned world last admitted to; 0 none
    std::int32_t goldGiven;            // net: gold and priced items given away, less what others gave back
    std::int32_t actionCount;          // attacks and spells on anything but a prop
    std::int32_t reserved972[486];
    std::uint32_t checksum;

    // Word n of the record (byte offset 4n), for code that numbers the record in words; a word
    // outside the record reads 0 and is never written.
    std::int32_t Word(int n) const {
        std::int32_t v = 0;
        if (n >= 0 && n < kHeroWords)
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(this) + 4 * n, sizeof v);
        return v;
    }
    void SetWord(int n, std::int32_t v) {
        if (n >= 0 && n < kHeroWords)
            std::memcpy(reinterpret_cast<unsigned char*>(this) + 4 * n, &v, sizeof v);
    }
};

// Gifts move the net count of gold given either way; it stops at the ends of its word.
inline void AddGoldGiven(Hero& hero, std::int64_t amount) {
    const std::int64_t sum = std::int64_t(hero.goldGiven) + amount;
    hero.goldGiven = std::int32_t(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

static_assert(sizeof(Hero) == kHeroBytes);
static_assert(std::is_standard_layout_v<Hero> && std::is_trivially_copyable_v<Hero>);
static_assert(sizeof(Hero) == kHeroWords * 4);
static_assert(offsetof(Hero, name) == 20);
static_assert(offsetof(Hero, skinName) == 53);
static_assert(offsetof(Hero, skinImage) == 88);
static_assert(offsetof(Hero, classNumber) == 96);
static_assert(offsetof(Hero, map) == 144);
static_assert(offsetof(Hero, lastHeardTick) == 184);
static_assert(offsetof(Hero, moveStartX) == 188);
static_assert(offsetof(Hero, partyLeaderSerial) == 204);
static_assert(offsetof(Hero, worldName) == 212);
static_assert(offsetof(Hero, equipped) == 472);
static_assert(offsetof(Hero, knownSpells) == 528);
static_assert(offsetof(Hero, itemCounts) == 626);
static_assert(offsetof(Hero, nearOwnVessa) == 1652);
static_assert(offsetof(Hero, abilities) == 1664);
static_assert(offsetof(Hero, away) == 1728);
static_assert(offsetof(Hero, elementPP) == 1740);
static_assert(offsetof(Hero, lastWorldCrc) == 1772);
static_assert(offsetof(Hero, birthTime) == 1784);
static_assert(offsetof(Hero, handPP) == 1788);
static_assert(offsetof(Hero, incarnations) == 1840);
static_assert(offsetof(Hero, rememberedSpells) == 1848);
static_assert(offsetof(Hero, nameAsked) == 1884);
static_assert(offsetof(Hero, checksumVariant) == 1896);
static_assert(offsetof(Hero, questTokens) == 1900);
static_assert(offsetof(Hero, buddyKind) == 2424);
static_assert(offsetof(Hero, hotKeys) == 2428);
static_assert(offsetof(Hero, peerNumber) == 2524);
static_assert(offsetof(Hero, saveCounter) == 2532);
static_assert(offsetof(Hero, rating) == 2536);
static_assert(offsetof(Hero, guildName) == 2548);
static_assert(offsetof(Hero, huntDrums) == 2564);
static_assert(offsetof(Hero, languageCounters) == 2596);
static_assert(offsetof(Hero, creatorSerial) == 2636);
static_assert(offsetof(Hero, flags) == 2648);
static_assert(offsetof(Hero, guildNumber) == 2664);
static_assert(offsetof(Hero, word668) == 2672);
static_assert(offsetof(Hero, madeByThisProgram) == 2696);
static_assert(offsetof(Hero, languageRating) == 2712);
static_assert(offsetof(Hero, titleVariant) == 2720);
static_assert(offsetof(Hero, password) == 3844);
static_assert(offsetof(Hero, lastIncarnationTime2) == 2728);
static_assert(offsetof(Hero, ownedItems) == 2760);
static_assert(offsetof(Hero, check819) == 3276);
static_assert(offsetof(Hero, startFlag) == 3288);
static_assert(offsetof(Hero, trophySlots) == 3296);
static_assert(offsetof(Hero, refusesModified) == 3816);
static_assert(offsetof(Hero, cookieFailures13) == 3832);
static_assert(offsetof(Hero, kills) == 3848);
static_assert(offsetof(Hero, worldCreatorSerial) == 3876);
static_assert(offsetof(Hero, goldGiven) == 3880);
static_assert(offsetof(Hero, cheaterMark) == 431 * 4, "the cheater (modder) mark is word 431 of the record");
static_assert(offsetof(Hero, actionCount) == 3884);
static_assert(offsetof(Hero, reserved972) == 3888);
static_assert(offsetof(Hero, checksum) == kHeroChecksummedBytes);
