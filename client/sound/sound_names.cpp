// Stand-in until the sound window is built: names are registered, nothing is loaded.
#include "sound/sound_names.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr int kFirstNamedSound = 1000;
constexpr std::size_t kNamedSoundSlots = 256;

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep characters above 127 from reaching tolower as negative values,
               // which is undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// An id is 1000 plus the name's index, so the third distinct name gets 1002. Names are only
// appended, which keeps earlier ids valid. Null counts as the empty name.
int RegisterSoundName(const char* name) {
    static std::vector<std::string> names;
    std::string wanted = name == nullptr ? "" : name;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameNoCase(names[i], wanted)) return kFirstNamedSound + int(i);
    }
    if (names.size() >= kNamedSoundSlots) return -1;
    names.push_back(wanted);
    return kFirstNamedSound + int(names.size() - 1);
}
