#include "world_version_stamp.h"

#include <cstdio>
#include <filesystem>

#include "editor/world_version.h"
#include "world/fixed_text.h"
#include "world/quest_reader.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace content {

namespace {

// Fixed, so that every build writes the same bytes.
constexpr std::int32_t kReleasedAt = 1798156800;  // 2026-12-25
constexpr char kAuthor[] = "Morvane";
// No password was ever hashed to this: the sample is released as it stands, and an author who
// wants to publish a change of it makes a world of their own.
constexpr std::uint32_t kNoPassword = 0x9E3779B9u;

}  // namespace

bool StampWorldVersion(const std::string& gameDir, const std::string& world) {
    SetProgramFolder(gameDir);
    SetCurrentWorldName(world);
    WorldVersionRecord& r = TheWorldVersion();
    r = WorldVersionRecord{};
    // The checksum covers more files from some builds on: the build is set before it is taken.
    r.build = kWorldVersionBuild;
    if (LoadQuestFile(gameDir + "\\worlds\\" + world + "\\quest.txt") <= 0) {
        std::fprintf(stderr, "content_generator: %s has no quest file\n", world.c_str());
        return false;
    }
    r.created = r.changed = kReleasedAt;
    r.version = 1.0;
    r.worldCrc = WorldCrc();
    CopyFixedText(r.creatorName, kAuthor);
    CopyFixedText(r.modifierName, kAuthor);
    r.passwordHash = kNoPassword;
    SaveWorldVersion();
    const std::filesystem::path written =
        std::filesystem::path(gameDir) / "worlds" / world / kWorldVersionFile;
    std::error_code ec;
    if (std::filesystem::file_size(written, ec) == sizeof(WorldVersionRecord) && !ec) return true;
    std::fprintf(stderr, "content_generator: %s was not written\n", written.string().c_str());
    return false;
}

}  // namespace content
