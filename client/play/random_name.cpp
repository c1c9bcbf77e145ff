// Made-up names for players who gave none: two or three syllables of the game's own generator.
#include <string>

#include "platform/game_random.h"
#include "play/play_rules.h"

namespace {

constexpr const char* kSyllables[] = {"ar",  "bel", "cor", "dun", "el",  "fen", "gar",  "hal", "is",  "jor",
                                      "kel", "lin", "mor", "nim", "or",  "pel", "quin", "ros", "sil", "tor",
                                      "ul",  "vor", "wen", "yr",  "zan", "ith", "eth",  "ald", "wyn", "bryn"};
constexpr int kSyllableCount = int(std::size(kSyllables));
constexpr int kFewestSyllables = 2;
constexpr int kExtraSyllables = 2;  // 2 or 3 in all

}  // namespace

std::string MakeRandomName(std::size_t maxLength) {
    std::string name;
    const int count = kFewestSyllables + platform::GameRand().Next() % kExtraSyllables;
    for (int i = 0; i < count; ++i) name += kSyllables[platform::GameRand().Next() % kSyllableCount];
    if (name.size() > maxLength) name.resize(maxLength);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
}
