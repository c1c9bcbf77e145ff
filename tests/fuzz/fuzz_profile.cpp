// Private profile (.ini) files: the parser behind every lookup, over a file of the fuzzer's bytes.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/profile.h"

namespace profile = platform::profile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz_support::WriteScratchFile("fuzz.ini", "");
    fuzz_support::WriteScratchFile("fuzz.ini", fuzz_support::AsText(data, size));
    // The cache goes by modification time, which a run of many inputs a second would not change.
    profile::ForgetCache();
    char value[64];
    for (const std::string& section : profile::SectionNames(path)) {
        for (const std::string& key : profile::KeyNames(section, path)) {
            profile::GetString(section, key, "none", value, sizeof value, path);
            profile::GetInt(section, key, 0, path);
        }
        profile::SectionLines(section, path);
    }
    profile::GetString("General", "name", "", path);
    return 0;
}
