// A world's gender.ini through the word lookup. The input's first line is the word looked up (beside
// a few fixed ones); the rest is the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/profile.h"
#include "play/gender_words.h"
#include "world/world_state.h"

namespace {
constexpr std::size_t kLongestFuzzedWord = 100;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz_support::ScratchDir());
        SetCurrentWorldName("fuzzworld");
        return true;
    }();
    (void)ready;
    std::string_view text = fuzz_support::AsText(data, size);
    std::string_view word = text.substr(0, std::min(text.find('\n'), kLongestFuzzedWord));
    fuzz_support::WriteScratchFile("worlds/fuzzworld/gender.ini", text);
    platform::profile::ForgetCache();
    ResetGenderWordCache();
    char out[kGenderWordSize];
    char tiny[3];
    for (int variant = -1; variant <= 4; ++variant) {
        GenderizeWord(variant, word, out, sizeof out);
        GenderizeWord(variant, word, tiny, sizeof tiny);
        for (std::string_view fixed : {"his", "him", "adventurer"})
            GenderizeWord(variant, fixed, out, sizeof out);
    }
    return 0;
}
