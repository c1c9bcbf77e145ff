#pragma once
// client/world holds the game arena and tables, the quest reader and its parsers, the world CRC,
// world loading, art paths and sets, game texts, options and the Book of Options.
//
// The game tables a world's quest file fills: the records of every table, the `GameArena` block that
// holds the large ones at fixed places, and the small tables beside it. Everything else reads them by id.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hero/hero.h"
#include "minigames/portfolio.h"
#include "play/pets/pet_pen.h"

class CDIB;

// Table sizes.
inline constexpr int kClassCount = 89;
inline constexpr int kItemCount = 5120;
inline constexpr int kMonsterCount = 4096;
inline constexpr int kSpellCount = 768;
inline constexpr int kTrophyCount = 4096;
inline constexpr int kHeroSlots = 64;
inline constexpr int kTokenCount = 4096;
inline constexpr int kMonsterGroupCount = 4096;
inline constexpr int kTerrainCount = 10;
inline constexpr int kElementCount = 8;
inline constexpr int kExtraElementCount = 256;
inline constexpr int kEquipSlotCount = 14;
inline constexpr int kHandCount = 8;
inline constexpr int kSoundThemeCount = 256;
inline constexpr int kMapCount = 1000;
inline constexpr int kChapterCount = 100;

// Record shapes.
inline constexpr int kLevelCount = 101;  // levels 0..100
inline constexpr int kMaxLevel = 100;
inline constexpr int kTitleVariants = 4;
inline constexpr int kLevelColumnCount = 9;
inline constexpr int kAbilityCount = 5;
inline constexpr int kStartListSize = 8;
inline constexpr int kStartLocationSize = 3;
inline constexpr int kGroupMonsterSlots = 9;
inline constexpr int kThemeSoundSlots = 20;
inline constexpr int kTrophyDropTexts = 10;
inline constexpr int kAbilityMax = 255;
inline constexpr int kPointsMaxDefault = 5000000;

// Text field sizes, terminator included.
inline constexpr std::size_t kLongTextSize = 261;
inline constexpr std::size_t kSkinNameSize = 33;
inline constexpr std::size_t kItemNameSize = 129;
inline constexpr std::size_t kItemSoundSize = 260;
inline constexpr std::size_t kShortNameSize = 33;
inline constexpr std::size_t kSoundNameSize = 80;
inline constexpr std::size_t kAlignmentSize = 16;
inline constexpr std::size_t kAiCommandSize = 256;
inline constexpr std::size_t kSpellNameSize = 41;
inline constexpr std::size_t kDropTextSize = 128;
inline constexpr std::size_t kDropTextMaxChars = 100;
inline constexpr std::size_t kTokenNameSize = 129;
inline constexpr std::size_t kElementNameSize = 30;
inline constexpr std::size_t kExtraElementNameSize = 32;
inline constexpr std::size_t kEquipNameSize = 40;
inline constexpr std::size_t kHandNameSize = 80;
inline constexpr std::size_t kHandSoundSize = 70;
inline constexpr std::size_t kMapImageNameSize = 65;
inline constexpr std::size_t kMapRootNameSize = 65;
inline constexpr std::size_t kMapNameSize = 66;
inline constexpr std::size_t kChapterPathSize = 264;

// Level columns of a class, indexed [column][level].
enum LevelColumn : int {
    kColFirstNumber = 0,
    kColHpGain = 1,
    kColMpGain = 2,
    kColXpNeeded = 3,
    kColMaxHp = 4,
    kColMaxMp = 5,
    kColMagicRatio = 6,
    kColHandRatio = 7,
    kColHandClass = 8,
};

struct ClassRecord {
    std::int32_t index;
    char titles[kTitleVariants][kLevelCount][kLongTextSize];
    std::int32_t levelColumns[kLevelColumnCount][kLevelCount];
    std::int32_t startAbility[kAbilityCount];  // strength, wisdom, stamina, agility, dexterity
    std::int32_t maxAbility[kAbilityCount];
    std::int32_t startElementPP[kElementCount];
    std::int32_t maxElementPP[kElementCount];
    std::int32_t startHandPP[kHandCount];
    std::int32_t maxHandPP[kHandCount];
    char description[kLongTextSize];
    std::int32_t startLocation[kStartLocationSize];
    std::int32_t noGifts;
    std::int32_t maxWallet;  // -1 no limit
    std::int32_t hiddenClass;
    std::int32_t hiddenClassValue;
    std::int32_t startAbilityGiven;
    std::int32_t startItems[kStartListSize];
    std::int32_t startTokens[kStartListSize];
    std::int32_t startSpells[kStartListSize];
    char defaultSkins[kTitleVariants][kSkinNameSize];
};
static_assert(sizeof(ClassRecord) == 109776);

// Item kinds the core knows.
inline constexpr int kItemKindTicket = 4;
inline constexpr int kItemKindDarts = 5;
inline constexpr int kItemKindFirstEquip = 10;
inline constexpr int kItemKindSword = 12;
inline constexpr int kItemKindLastHand = 19;
inline constexpr int kItemKindBoots = 20;
inline constexpr int kItemKindLastEquip = 23;

// Boot effects.
inline constexpr int kBootCrossesAll = 10;
inline constexpr int kBootRepelsEnemies = 11;
inline constexpr int kBootDoublesSpeed = 12;

struct ItemRecord {
    std::int32_t inUse;
    char name[kItemNameSize];
    std::int32_t kind;
    std::int32_t imageIndex;
    std::int32_t price;
    std::int32_t level;
    std::int32_t spell;
    std::int32_t element;
    std::int32_t defense;
    std::int32_t attack;
    std::int32_t hpRestored;
    std::int32_t mpRestored;
    std::int32_t findChance;
    std::int32_t abilityPoints;
    std::int32_t imageVariant;
    char description[kLongTextSize];
    char sound[kItemSoundSize];
    std::uint32_t attackPath;
    std::int32_t ticketType;
    std::int32_t ticketScene;
    std::int32_t ticketLink;
    std::int32_t ticketDropIn;
    std::int32_t ticketOnlyInScene;
    std::int32_t bootEffect;
    std::int32_t tokenRequired;
    std::int32_t soundGiven;
    std::int32_t onlyFromMonster;
    std::int32_t flags;
    std::int32_t maxCarry;
    std::int32_t trophyConsumed;
    std::int32_t trophyMade;
    std::int32_t trophyConsumedCount;
    std::int32_t trophyMadeCount;
    std::int32_t reserved;  // keeps the record at its stored size
};
static_assert(sizeof(ItemRecord) == 780);

struct MonsterRecord {
    std::int32_t inUse;
    char name[kShortNameSize];
    char skin[kShortNameSize];
    char painSound[kSoundNameSize];
    char growlSound[kSoundNameSize];
    std::int32_t scale;  // -8..8
    std::int32_t level;
    std::int32_t element;
    std::int32_t maxHP;
    std::int32_t maxMP;
    std::int32_t defensePoints;
    std::int32_t attackPoints;
    std::int32_t xp;
    std::int32_t gold;
    std::int32_t strength;
    std::int32_t stamina;
    std::int32_t agility;
    std::int32_t dexterity;
    std::int32_t wisdom;
    std::uint32_t attackPath;
    std::int32_t flags;  // bit 0: cannot be tamed
    char alignment[kAlignmentSize];
    std::int32_t colorTable;
    std::int32_t transparency;
    char aiCommand[kAiCommandSize];
    std::int32_t reserved[2];  // keeps the record at its stored size
};
static_assert(sizeof(MonsterRecord) == 584);

struct SpellRecord {
    std::int32_t inUse;
    char name[kSpellNameSize];
    char summonSound[kSoundNameSize];
    char travelSound[kSoundNameSize];
    char strikeSound[kSoundNameSize];
    std::int32_t ppCost;
    std::int32_t element;
    std::int32_t damage;
    std::int32_t mpCost;
    std::int32_t level;
    std::int32_t highLevel;
    std::int32_t pathStyle;
    std::int32_t fxRow;
    std::int32_t fxColumns;
    std::int32_t sparkleCount;
    std::int32_t frameMs;
    std::int32_t gravity;
    std::int32_t loopStyle;
    std::int32_t randomSeed;
    std::int32_t flags;
    std::int32_t levelRequired;
    std::int32_t tokenRequired;
    std::int32_t fx;
    std::int32_t weather;
    std::int32_t summonMonster;
    std::int32_t trophyConsumed;
    std::int32_t trophyMade;
    std::int32_t trophyConsumedCount;
    std::int32_t trophyMadeCount;
    std::int32_t imageVariant;
    std::int32_t imageIndex;
};
static_assert(sizeof(SpellRecord) == 392);

struct TrophyRecord {
    std::int32_t inUse;
    char name[kShortNameSize];
    char imageFile[kShortNameSize];
    std::int32_t imageIndex;
    std::int32_t stackSize;  // at most 99
    std::int32_t stackGold;
    char droppedBy[kTrophyDropTexts][kDropTextSize];
    std::int32_t dropChance;
    std::int32_t artSlot;  // -1 none
    std::int32_t tokenRequired;
    std::int32_t flags;
};
static_assert(sizeof(TrophyRecord) == 1380);

// The one zeroed block the frame allocates for the program's life; the tables lie at fixed offsets.
struct GameArena {
    ClassRecord classes[kClassCount];
    ItemRecord items[kItemCount];
    MonsterRecord monsters[kMonsterCount];
    SpellRecord spells[kSpellCount];
    PetPen petPen;
    Portfolio portfolio;
    TrophyRecord trophies[kTrophyCount];
    Hero heroes[kHeroSlots];
    std::uint8_t reserved[254112];  // the rest of the block's stored size
};
static_assert(offsetof(GameArena, classes) == 0);
static_assert(offsetof(GameArena, items) == 9770064);
static_assert(offsetof(GameArena, monsters) == 13763664);
static_assert(offsetof(GameArena, spells) == 16155728);
static_assert(offsetof(GameArena, petPen) == 16456784);
static_assert(offsetof(GameArena, portfolio) == 16507380);
static_assert(offsetof(GameArena, trophies) == 16509372);
static_assert(offsetof(GameArena, heroes) == 22161852);
static_assert(sizeof(GameArena) == 22789468);

struct TokenRecord {
    std::int32_t inUse;
    char name[kTokenNameSize];
};

struct MonsterGroupRecord {
    std::int32_t inUse;
    std::int32_t count;  // 1..9
    std::int32_t monsters[kGroupMonsterSlots];
};

struct TerrainRecord {
    std::int32_t inUse;
    char name[kLongTextSize];
    std::int32_t value;
    std::int32_t tokenToCross;
};

struct ElementRecord {
    std::int32_t inUse;
    char name[kElementNameSize];
};

struct EquipTypeRecord {
    char name[kEquipNameSize];
};

struct HandRecord {
    std::int32_t inUse;
    char name[kHandNameSize];
    std::int32_t reach;  // 10..50 percent
    char sound[kHandSoundSize];
};

struct SoundThemeRecord {
    std::int32_t inUse;
    std::int32_t baseSound;
    std::int32_t sounds[kThemeSoundSlots];
    std::int32_t seconds[kThemeSoundSlots];
};

struct MapRecord {
    std::int32_t inUse;
    char imageName[kMapImageNameSize];
    char rootName[kMapRootNameSize];
    char mapName[kMapNameSize];
    std::shared_ptr<CDIB> picture;     // loaded on first visit
    std::shared_ptr<CDIB> bigPicture;  // four times enlarged
    std::uint32_t flags;
    std::int32_t theme;
};

struct ChapterRecord {
    std::int32_t number;
    std::int32_t firstToken;
    std::int32_t lastToken;
    char title[kLongTextSize];
    char subtitle[kLongTextSize];
    char footer[kLongTextSize];
    std::int32_t tokenCount;
    char pagePath[kChapterPathSize];
};

// The small tables, ordinary program-wide storage outside the arena.
struct WorldTables {
    TokenRecord tokens[kTokenCount];
    MonsterGroupRecord groups[kMonsterGroupCount];
    std::int32_t wholeGroupSwitch;  // non-zero: every monster of a group joins a fight
    TerrainRecord terrains[kTerrainCount];
    ElementRecord elements[kElementCount];
    char extraElementNames[kExtraElementCount][kExtraElementNameSize];
    EquipTypeRecord equipTypes[kEquipSlotCount];
    HandRecord hands[kHandCount];
    SoundThemeRecord themes[kSoundThemeCount];
    MapRecord maps[kMapCount];
    ChapterRecord chapters[kChapterCount];
    std::int32_t chapterCount;
};

// Makes a zeroed arena on the heap; null when memory is short. The frame owns it.
std::unique_ptr<GameArena> AllocateGameArena();
// Points the table accessors at an arena (null detaches them).
void BindGameArena(GameArena* arena);
GameArena* BoundArena();

ClassRecord* ClassTable();
ItemRecord* ItemTable();
MonsterRecord* MonsterTable();
SpellRecord* SpellTable();
TrophyRecord* TrophyTable();
Hero* HeroTable();
PetPen* ThePetPen();
Portfolio* ThePortfolio();
WorldTables& SmallTables();

// Name accessors: the name of an in-use record, else "" (never null).
const char* GetSpellName(int spell);
const char* GetMonsterName(int monster);
const char* GetItemName(int item);
const char* GetTokenName(int token);
const char* GetHandName(int hand);
const char* GetEquipSlotName(int slot);

int GetElementDamagePercent(int attacker, int defender);
int ApplyGlobalPercent(int percent, int value);

// Map rules: the low byte holds the player-attack bits.
inline constexpr std::uint32_t kMapPkExempt = 4;
inline constexpr std::uint32_t kMapPkForbidden = 8;
inline constexpr std::uint32_t kMapPkAllowed = 2 | 4;
struct PkRules {
    bool noPK = false;
    bool arenaPK = false;
    bool allPK = false;
};
// The rules applied to a map's own flags and the scene override.
std::uint32_t ApplyMapRules(std::uint32_t mapFlags, std::uint32_t sceneOverride, const PkRules& rules);
std::uint32_t GetMapFlags(int map, std::uint32_t mask);
std::uint32_t GetCurrentMapFlags(std::uint32_t mask);

// Whether the local vessa's equipment lets it do kind (a terrain number to cross; 0 or -1 always
// yes); flags receives 2 when an item repels enemies and 1 when one doubles speed.
int GetEquippedClassFlags(int kind, int* flags);

// Empties all 1,000 maps and frees their pictures.
void ClearMapTable();
// Empties every table the quest file fills (the arena's pet pen, portfolio and heroes stay).
void ClearQuestTables();
