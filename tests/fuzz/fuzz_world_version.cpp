// A world's "world.ver" and the program folder's "pubCenter.dat" through their loads, the version
// state and the password check that follow. Both come with downloaded worlds and folders. The first
// byte chooses whether the rest is the file as it stands or laid over a zeroed record and sealed
// with its checksum (anyone can seal a crafted file, so the readers behind the checksum are reached).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/world_version.h"
#include "fuzz_support.h"
#include "hero/hero_checksum.h"
#include "platform/path.h"
#include "world/world_state.h"

namespace {

template <class Record>
std::string Sealed(std::string_view bytes) {
    Record record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    record.checksum = BufferChecksum(&record, offsetof(Record, checksum));
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz_support::ScratchDir());
        SetCurrentWorldName("fuzzworld");
        return true;
    }();
    (void)ready;
    fuzz_support::Choices choices(data, size);
    const bool seal = choices.Byte() & 1;
    const std::string_view rest = choices.Rest();
    fuzz_support::WriteScratchFile("worlds/fuzzworld/world.ver",
                                   seal ? Sealed<WorldVersionRecord>(rest) : std::string(rest));
    fuzz_support::WriteScratchFile("pubCenter.dat", seal ? Sealed<PubCenterRecord>(rest) : std::string(rest));
    platform::path::ForgetCachedListings();
    RefreshWorldVersionState();
    WorldVersionRecord& r = TheWorldVersion();
    if (std::strlen(r.creatorName) >= kVersionNameBytes || std::strlen(r.modifierName) >= kVersionNameBytes)
        __builtin_trap();
    CheckWorldPassword("fuzz-pass", r);
    VersionOrdinal(r.build);
    if (LoadPubCenter() == 1 && std::strlen(ThePubCenter().name) >= kVersionNameBytes) __builtin_trap();
    return 0;
}
