// stand-in: holds the blocks that belong in the game arena (the hero table, the pet pen and the
// portfolio) until the arena is built.
#include <memory>

#include "core/hero_table.h"
#include "minigames/portfolio.h"
#include "play/pet_pen.h"

namespace {

struct ArenaBlocks {
    PetPen petPen;
    Portfolio portfolio;
    HeroTable heroTable;
};

ArenaBlocks& Blocks() {
    static std::unique_ptr<ArenaBlocks> blocks = std::make_unique<ArenaBlocks>();
    return *blocks;
}

}  // namespace

HeroTable& GetHeroTable() { return Blocks().heroTable; }
PetPen& GetPetPen() { return Blocks().petPen; }
Portfolio& GetPortfolio() { return Blocks().portfolio; }
