#pragma once
// The map's files: links (".obl"), monster placements (".mon") and the world's object images
// ("objects.obr"), kept exactly as they lie on disk, with the tables of the current map.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int kMapLinks = 256;
inline constexpr std::size_t kMapLinkBytes = 800;
inline constexpr int kObjectImages = 1024;
inline constexpr std::size_t kObjectImageBytes = 48;
inline constexpr int kMonsterPlacements = 1000;
inline constexpr std::size_t kMonsterPlacementBytes = 276;
inline constexpr std::size_t kMonsterFileBytes = kMonsterPlacements * kMonsterPlacementBytes;

inline constexpr std::size_t kLinkTextBytes = 80;
inline constexpr std::size_t kLinkNameBytes = 128;
inline constexpr std::size_t kObjectNameBytes = 28;

enum MapLinkKind : std::int32_t {
    kLinkToNowhere = 0,
    kLinkToScene = 1,
    kLinkToLink = 2,
    kLinkReturn = 3,
    kLinkToSharedScene = 4,
};

struct MapLink {
    std::int32_t inUse;
    std::int32_t objectImage;  // 0..1023; negative none
    std::int32_t x;            // map units, centre of the image
    std::int32_t y;
    std::int32_t kind;  // MapLinkKind
    std::uint8_t reserved20[80];
    std::int32_t targetNumber;  // scene (kinds 1, 4) or link on the target map (kind 2)
    std::int32_t monsterGroup;  // 0 placed, 1 none, n group n; negated when the monsters guard it
    std::int32_t theme;
    char campBackground[kLinkTextBytes];
    char locationName[kLinkNameBytes];
    char fightMusic[kLinkTextBytes];
    std::int32_t distance;  // working value of the last search
    std::int32_t targetMap;
    std::int32_t weather;
    std::int32_t screenFx;
    std::int32_t used;
    std::int32_t requiredToken;  // 0 none, n held, -n not held
    std::int32_t campStyle;      // 0..3
    std::uint8_t reserved428[372];
};
static_assert(sizeof(MapLink) == kMapLinkBytes);
static_assert(offsetof(MapLink, objectImage) == 4);
static_assert(offsetof(MapLink, x) == 8);
static_assert(offsetof(MapLink, y) == 12);
static_assert(offsetof(MapLink, kind) == 16);
static_assert(offsetof(MapLink, targetNumber) == 100);
static_assert(offsetof(MapLink, monsterGroup) == 104);
static_assert(offsetof(MapLink, theme) == 108);
static_assert(offsetof(MapLink, campBackground) == 112);
static_assert(offsetof(MapLink, locationName) == 192);
static_assert(offsetof(MapLink, fightMusic) == 320);
static_assert(offsetof(MapLink, distance) == 400);
static_assert(offsetof(MapLink, targetMap) == 404);
static_assert(offsetof(MapLink, weather) == 408);
static_assert(offsetof(MapLink, screenFx) == 412);
static_assert(offsetof(MapLink, used) == 416);
static_assert(offsetof(MapLink, requiredToken) == 420);
static_assert(offsetof(MapLink, campStyle) == 424);
static_assert(offsetof(MapLink, reserved428) == 428);

struct MonsterPlacement {
    std::int32_t monsterId;  // 1..4095 in use, 0 free
    std::int32_t x;          // map units
    std::int32_t y;
    std::int32_t radius;       // map units
    std::int32_t cachedImage;  // always 0 here: the images are kept beside the table
    std::uint8_t reserved20[256];
};
static_assert(sizeof(MonsterPlacement) == kMonsterPlacementBytes);
static_assert(offsetof(MonsterPlacement, x) == 4);
static_assert(offsetof(MonsterPlacement, y) == 8);
static_assert(offsetof(MonsterPlacement, radius) == 12);
static_assert(offsetof(MonsterPlacement, cachedImage) == 16);
static_assert(offsetof(MonsterPlacement, reserved20) == 20);

struct ObjectRect {
    std::int32_t left, top, right, bottom;  // right and bottom exclusive
};
struct ObjectImage {
    std::int32_t inUse;
    char name[kObjectNameBytes];
    ObjectRect rect;
};
static_assert(sizeof(ObjectImage) == kObjectImageBytes);
static_assert(offsetof(ObjectImage, name) == 4);
static_assert(offsetof(ObjectImage, rect) == 32);

// Zero-fill the table, then read whole records; the number read (0 for a missing file). Texts are
// terminated and a link's image outside 0..1023 becomes "none".
int LoadMapLinks(std::string_view path, std::span<MapLink> table);
int SaveMapLinks(std::string_view path, std::span<const MapLink> table);
int LoadObjectImages(std::string_view path, std::span<ObjectImage> table);
int SaveObjectImages(std::string_view path, std::span<const ObjectImage> table);
// 1 only when exactly 276,000 bytes were read; counts the placements in use and clears the images
// and the seen cache.
int LoadMonsterPlacements(std::string_view path, std::span<MonsterPlacement> table);
// Writes the current map's placements, then frees their images; 1 when written.
int SaveMonsterPlacements(std::string_view path);

// The current map's tables and the world's object images.
std::span<MapLink> TheMapLinks();
std::span<ObjectImage> TheObjectImages();
std::span<MonsterPlacement> TheMonsterPlacements();
bool& MonsterPlacementsLoaded();
int& PlacementsInUse();

// The object image of a link, or null when the index is out of range or the record is free.
const ObjectImage* LinkObject(const MapLink& link);
// The map-unit box of a link in use with an image (the image's size over 8 each way of its centre),
// and the image's width and height; false without one. Sizes from the file are taken in 64 bits.
struct LinkBoxInfo {
    int left, top, right, bottom;
    int width, height;
};
bool LinkBox(const MapLink& link, LinkBoxInfo& box);
