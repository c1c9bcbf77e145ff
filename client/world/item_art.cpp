/*
 * Keeps the strips of item pictures for the current world in one program-wide table, addressed by
 * set and variant. LoadItemArtSets fills the table slot by slot and can be called again for
 * another world, since each slot is either loaded afresh or emptied. GetItemArtDib turns an item
 * kind into a set and works out the cell size from the height of the strip. The pictures are
 * handed out by reference into the table, so a later load or FreeItemArtSets changes what a caller
 * is still holding.
 */
#include "world/item_art.h"

#include <array>
#include <string>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/path.h"
#include "world/folder_files.h"
#include "world/world_state.h"

namespace {

// File name stems, in the same order as SetIndex: a set's number picks both its stem here and its
// row in Sets(), so the two lists must change together.
constexpr const char* kSetNames[kItemArtSetCount] = {
    "items",  "darts",  "helmets", "armor", "swords", "staffs",  "bows",    "music",  "right5",
    "right6", "right7", "right8",  "boots", "rings",  "amulets", "shields", "spells",
};

enum SetIndex {
    kItems,
    kDarts,
    kHelmets,
    kArmor,
    kSwords,
    kStaffs,
    kBows,
    kMusic,
    kRight5,
    kRight6,
    kRight7,
    kRight8,
    kBoots,
    kRings,
    kAmulets,
    kShields,
    kSpells
};

using ArtSets = std::array<std::array<CDIB, kItemArtVariants>, kItemArtSetCount>;

// The table is made on first use and not deleted, so no picture is destroyed during program exit
// and references to its entries stay valid until then.
ArtSets& Sets() {
    static ArtSets* sets = new ArtSets();  // lives to the end of the program
    return *sets;
}

// Item kinds don't follow set order at the end: kind 21 is shields, set 15, while 22 and 23 are
// rings and amulets, sets 13 and 14. A kind without a case shares the general items strip.
int SetOfKind(int kind) {
    switch (kind) {
        case 5:
            return kDarts;
        case 10:
            return kHelmets;
        case 11:
            return kArmor;
        case 12:
            return kSwords;
        case 13:
            return kStaffs;
        case 14:
            return kBows;
        case 15:
            return kMusic;
        case 16:
            return kRight5;
        case 17:
            return kRight6;
        case 18:
            return kRight7;
        case 19:
            return kRight8;
        case 20:
            return kBoots;
        case 21:
            return kShields;
        case 22:
            return kRings;
        case 23:
            return kAmulets;
        case 50:
            return kSpells;
        default:
            return kItems;
    }
}

// These kinds have cells three quarters as wide as they are high; the others have square cells.
bool NarrowCells(int kind) {
    return (kind >= 11 && kind <= 19) || kind == 21;
}

}  // namespace

void LoadItemArtSets(std::string_view world) {
    // Most of the variants exist nowhere: each art folder is listed once, not asked after each.
    const std::string program = ProgramFolder();
    // The world name becomes part of a path, so one that isn't a plain folder name is not used,
    // and the pictures then come from the program folder alone.
    const bool useWorld = platform::path::IsSafeComponent(world);
    const std::string worldFolder = useWorld ? program + "\\worlds\\" + std::string(world) : std::string();
    const FolderFiles worldArt = useWorld ? FolderFiles(worldFolder + "\\art\\*.bmp") : FolderFiles();
    const FolderFiles programArt(program + "\\art\\*.bmp");
    for (int s = 0; s < kItemArtSetCount; ++s) {
        CDIB* variants = Sets()[std::size_t(s)].data();
        for (int v = 0; v < kItemArtVariants; ++v) {
            // Variant 0 has no suffix: set swords gives swords.bmp for variant 0 and swords_3.bmp
            // for variant 3.
            std::string name = kSetNames[s];
            if (v > 0) name.append("_").append(std::to_string(v));
            name.append(".bmp");
            // When neither folder has the file the slot is freed, otherwise the picture of a world
            // loaded earlier would still show.
            if (worldArt.Has(name))
                variants[v].Load(worldFolder + "\\art\\" + name, GamePalettePointer());
            else if (programArt.Has(name))
                variants[v].Load(program + "\\art\\" + name, GamePalettePointer());
            else
                variants[v].Free();
        }
    }
}

CDIB& GetItemArtDib(int kind, int variant, int* cellWidth, int* cellHeight) {
    if (variant < 0 || variant >= kItemArtVariants) variant = 0;
    CDIB& dib = Sets()[std::size_t(SetOfKind(kind))][std::size_t(variant)];
    int h = dib.GetHeight();
    // A strip 64 high has cells 48 wide. Whole-number division makes a height of 1 give 0, and the
    // next line then falls back to a square cell.
    int w = NarrowCells(kind) ? h * 3 / 4 : h;
    if (w == 0) w = h;
    if (cellWidth) *cellWidth = w;
    if (cellHeight) *cellHeight = h;
    return dib;
}

void FreeItemArtSets() {
    for (auto& set : Sets())
        for (auto& dib : set) dib.Free();
}
