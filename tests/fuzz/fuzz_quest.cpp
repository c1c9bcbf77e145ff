// A downloaded world's quest file with its includes, through the loader and every section parser.
// The input holds up to three files, each after the first begun by a "--8<--" line: quest.txt,
// a.txt and sub/b.txt of the world folder, so include lines have something to pull in.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_reader.h"

namespace {
constexpr std::string_view kFileBreak = "--8<--\n";
constexpr const char* kFileNames[] = {"quest.txt", "a.txt", "sub/b.txt"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<GameArena> arena = [] {
        std::unique_ptr<GameArena> a = AllocateGameArena();
        BindGameArena(a.get());
        SetQuestLogSink([](const std::string&) {});
        return a;
    }();
    (void)arena;
    std::string_view rest = fuzz_support::AsText(data, size);
    std::string questPath;
    for (const char* name : kFileNames) {
        std::size_t cut = rest.find(kFileBreak);
        std::string path =
            fuzz_support::WriteScratchFile(std::string("worlds/fuzz/") + name, rest.substr(0, cut));
        if (questPath.empty()) questPath = path;
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kFileBreak.size());
    }
    ClearQuestTables();
    LoadQuestFile(questPath);
    FreeQuestText();
    return 0;
}
