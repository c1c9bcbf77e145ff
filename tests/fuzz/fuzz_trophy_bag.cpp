// A trophy bag as a ".her" file from elsewhere brings it: the size field and the 128 cells taken
// from the input, then every bag reading and a drop roll, with the rest of the input as one
// trophy's monster-list text.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "hero/hero_table.h"
#include "play/items/trophy_bag.h"
#include "world/game_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<GameArena> arena = [] {
        auto a = AllocateGameArena();
        BindGameArena(a.get());
        return a;
    }();
    fuzz_support::Choices choices(data, size);
    Hero* me = LocalHero();
    me->trophy952 = std::int32_t(choices.Word());
    for (std::int32_t& cell : me->trophySlots) cell = std::int32_t(choices.Word());
    TrophyRecord& t = TrophyTable()[1 + choices.Byte() % 100];
    t.inUse = 1;
    t.stackSize = choices.Byte() % 100;
    t.stackGold = std::int32_t(choices.Word());
    t.dropChance = 100;
    const std::string_view rest = choices.Rest();
    std::memset(t.droppedBy[0], 0, kDropTextSize);
    std::memcpy(t.droppedBy[0], rest.data(), std::min(rest.size(), kDropTextSize - 1));
    int columns = 0, rows = 0;
    GetTrophyBagSize(columns, rows);
    for (int cell = 0; cell < kTrophyBagCells; ++cell) {
        GetSlotValue(cell);
        GetSlotFlags(cell);
    }
    FindTrophySlot(1, true);
    CountTrophies(1);
    GetRoomFor(1);
    int ids[kTrophyDropsMax];
    PickTrophyDrops(int(choices.Word() % kMonsterCount), ids, kTrophyDropsMax);
    return 0;
}
