// measures: vessas_lib
// The possession lists' hot paths: a shop offer of all 5,120 items filtered and given their state
// icons by the equipment rules, and the trophy drops of a dead monster over 4,095 trophies with
// "N-M" monster ranges; each against a plain scan of the same records in the same run. The closing
// lines are the two ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "bench_ratio.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "play/items/shop_rules.h"
#include "play/items/trophy_bag.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

constexpr int kTrophies = 4095;
constexpr int kMonster = 321;

std::vector<int>& Offer() {
    static std::vector<int> offer;
    return offer;
}

// The frame, a level-20 vessa, 5,120 equipment items and 4,095 trophies with ten ranges each.
void Prepare() {
    static const bool ready = [] {
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        new CMainFrame();  // kept for the program's run
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        me.level = 20;
        me.firstHand = 1;
        ItemRecord* items = ItemTable();
        for (int id = 1; id < kItemCount; ++id) {
            ItemRecord& it = items[id];
            it.inUse = 1;
            CopyFixedText(it.name, "Item");
            it.kind = 10 + id % 14;
            it.level = id % 30;
            it.price = 1 + id % 500;
            it.attack = id % 40;
            it.defense = id % 25;
        }
        Offer().resize(kItemCount);
        std::iota(Offer().begin(), Offer().end(), 0);
        TrophyRecord* trophies = TrophyTable();
        for (int id = 1; id <= kTrophies; ++id) {
            TrophyRecord& t = trophies[id];
            t.inUse = 1;
            t.stackSize = 10;
            t.dropChance = 1;
            for (int k = 0; k < 10; ++k) {
                const int low = (id * 7 + k * 50) % 900;
                std::snprintf(t.droppedBy[k], sizeof t.droppedBy[k], "%d-%d", low, low + 20);
            }
        }
        SetTrophyBagSize(16, 8);
        platform::GameRand().Seed(7);
        return true;
    }();
    (void)ready;
}

void BM_ShopOfferWithRules(benchmark::State& state) {
    Prepare();
    bench_ratio::CpuRoundTimer timer("shop");
    for (auto _ : state) {
        int icons = 0;
        for (int id : ShopListedItems(Offer())) icons += ItemStateIcon(id);
        benchmark::DoNotOptimize(icons);
    }
    timer.Stop(state.iterations());
}

void BM_ShopPlainScan(benchmark::State& state) {
    Prepare();
    bench_ratio::CpuRoundTimer timer("shop plain");
    const ItemRecord* items = ItemTable();
    for (auto _ : state) {
        long long sum = 0;
        for (int id : Offer())
            if (items[id].inUse && items[id].price > 0) sum += items[id].kind + items[id].level;
        benchmark::DoNotOptimize(sum);
    }
    timer.Stop(state.iterations());
}

void BM_TrophyDrops(benchmark::State& state) {
    Prepare();
    bench_ratio::CpuRoundTimer timer("drops");
    std::vector<int> ids(kTrophies);
    for (auto _ : state) benchmark::DoNotOptimize(PickTrophyDrops(kMonster, ids.data(), kTrophies));
    timer.Stop(state.iterations());
}

void BM_TrophyPlainScan(benchmark::State& state) {
    Prepare();
    bench_ratio::CpuRoundTimer timer("drops plain");
    const TrophyRecord* trophies = TrophyTable();
    for (auto _ : state) {
        int n = 0;
        for (int id = 1; id <= kTrophies; ++id)
            for (int k = 0; k < 10; ++k) n += trophies[id].inUse && trophies[id].droppedBy[k][0] == '3';
        benchmark::DoNotOptimize(n);
    }
    timer.Stop(state.iterations());
}

// Alternating rounds of fixed length (about 0.1 s each), each case's figure the median of its
// rounds: one long run per case let a busy moment of the machine land on one side only.
constexpr int kRounds = 7;
const bool kRegistered = [] {
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_ShopOfferWithRules", BM_ShopOfferWithRules)->Iterations(200);
        benchmark::RegisterBenchmark("BM_ShopPlainScan", BM_ShopPlainScan)->Iterations(7000);
        benchmark::RegisterBenchmark("BM_TrophyDrops", BM_TrophyDrops)->Iterations(90);
        benchmark::RegisterBenchmark("BM_TrophyPlainScan", BM_TrophyPlainScan)->Iterations(1700);
    }
    return true;
}();

// Printed in reverse order of construction: drops last.
const bench_ratio::Closing kDropsRatio("trophy drops / plain scan", "drops", "drops plain");
const bench_ratio::Closing kShopRatio("shop offer with rules / plain scan", "shop", "shop plain");

}  // namespace
