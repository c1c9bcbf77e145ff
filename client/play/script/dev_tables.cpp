#include "play/script/dev_tables.h"

#include <cstdio>
#include <string>

#include "session/file_byte_sum.h"

std::uint32_t SumDevTableFiles(std::string_view worldFolder) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kDevTableCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "\\devTable%02d.txt", i);
        sum += FileByteSum(std::string(worldFolder) + name, kWholeFile);
    }
    return sum;
}
