// A downloaded tactics_ini.txt: every table line through its parser and the asset list built from
// the file (whose names must stay inside the tactics folder).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_download.h"
#include "platform/profile.h"
#include "world/world_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz_support::ScratchDir());
        SetCurrentWorldName("fuzzworld");
        return true;
    }();
    (void)ready;
    std::string_view text = fuzz_support::AsText(data, size);
    std::string path = fuzz_support::WriteScratchFile("worlds/fuzzworld/tactics/tactics_ini.txt", text);
    platform::profile::ForgetCache();
    std::string_view line = text.substr(0, text.find('\n'));
    ParseTileLine(1, line);
    ParsePieceLine(2, line);
    ParseSoundLine(3, line);
    ParseSoundSetLine(4, line);
    ParseWeaponLine(5, line);
    BuildAssetList(path);
    for (const std::string& name : DownloadNames())
        if (name.find("..") != std::string::npos || name.find(':') != std::string::npos) __builtin_trap();
    LoadTacticsMap(1);
    ResetTactics();
    return 0;
}
