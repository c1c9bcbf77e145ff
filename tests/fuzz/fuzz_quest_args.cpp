// The quest script's argument helpers: splitting a line, numbers, dotted numbers and colours.
#include <cstdint>
#include <string>

#include "play/script/quest_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);  // terminated, may hold NULs
    QuestArgs args;
    SplitQuestArgs(line.c_str(), args, 3);
    const int count = SplitQuestArgs(line.c_str(), args);
    int numbers[kMaxDottedInts];
    for (int i = 0; i < count; ++i) {
        QuestNumber(args.arg[i]);
        ParseDottedInts(args.arg[i], numbers, kMaxDottedInts);
        ParseAttackPath(args.arg[i]);
    }
    return 0;
}
