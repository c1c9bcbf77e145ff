#include "editor/world_install.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "core/debug_log.h"
#include "editor/editor_prompt.h"
#include "editor/world_files.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "platform/zip_archive.h"
#include "qfnet_exports.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr char kZipExtension[] = ".zip";
constexpr char kOverwriteCaption[] = "Overwrite existing world?";
constexpr char kInstallProblemCaption[] = "World Not Installed";
constexpr char kStagingPrefix[] = "unpack_";
constexpr char kSettingsSection[] = "Zip";
constexpr std::size_t kZipSignatureBytes = 4;
constexpr std::int64_t kBytesPerMegabyte = 1 << 20;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(std::uint8_t(c)));
    return out;
}

std::int64_t Setting(const char* key, std::int64_t fallback) {
    std::int64_t v = ClientSettings().GetInt(kSettingsSection, key, int(fallback));
    return v > 0 ? v : fallback;
}

void RemoveTree(const std::string& folder) {
    for (const platform::path::FindEntry& e : platform::path::List(folder + "\\*")) {
        std::string path = folder + "\\" + e.name;
        if (e.isFolder)
            RemoveTree(path);
        else
            platform::fs::Delete(path);
    }
    platform::fs::RemoveFolder(folder);
}

// Moves every file of the staging tree over the world's; false at the first that cannot move.
bool MoveTreeOver(const std::string& from, const std::string& to) {
    if (!platform::fs::CreateFolderChain(to)) return false;
    for (const platform::path::FindEntry& e : platform::path::List(from + "\\*")) {
        std::string source = from + "\\" + e.name, target = to + "\\" + e.name;
        if (e.isFolder) {
            if (!MoveTreeOver(source, target)) return false;
        } else if (!platform::fs::Replace(source, target)) {
            return false;
        }
    }
    return true;
}

bool NameHasControlBytes(std::string_view name) {
    for (char c : name)
        if (std::uint8_t(c) < 32) return true;
    return false;
}

void Problem(const std::string& text) {
    DebugTrace(text);
    EditorAsk(text, kInstallProblemCaption, kBoxOk);
}

}  // namespace

bool ParseWorldArchiveName(std::string_view path, std::string& world, std::string& patch) {
    world.clear();
    patch.clear();
    // The name of the world comes after the folder the archive lies in; a bare file name has none.
    if (path.find_first_of("\\/") == std::string_view::npos) return false;
    std::string name = Lower(platform::path::FileName(path));
    const std::size_t ext = sizeof kZipExtension - 1;
    if (name.size() <= ext || name.compare(name.size() - ext, ext, kZipExtension) != 0) return false;
    name.resize(name.size() - ext);
    if (std::size_t at = name.rfind('@'); at != std::string::npos) {
        patch = name.substr(at + 1);
        name.resize(at);
        if (!platform::path::IsSafeComponent(patch)) return false;
    }
    if (!platform::path::IsSafeComponent(name)) return false;
    world = name;
    return true;
}

bool HasZipSignature(std::string_view path) {
    std::FILE* f = platform::fs::Open(path, "rb");
    if (f == nullptr) return false;
    unsigned char head[kZipSignatureBytes] = {};
    std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == sizeof head && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

std::string VetWorldArchive(std::string_view path) {
    if (!HasZipSignature(path)) return "the file is not a ZIP archive";
    platform::ZipArchive zip;
    if (zip.Open(path) != platform::ZipOpenError::kNone) return "the archive cannot be read";
    const std::int64_t count = zip.Count();
    if (count <= 0) return "the archive is empty";
    if (count > Setting(kMaxArchiveEntriesKey, kDefaultMaxArchiveEntries))
        return "the archive has too many entries";
    const std::int64_t cap =
        Setting(kMaxArchiveMegabytesKey, kDefaultMaxArchiveMegabytes) * kBytesPerMegabyte;
    std::int64_t total = 0;
    std::string scratch;
    for (std::int64_t i = 0; i < count; ++i) {
        platform::ZipEntryInfo info;
        if (!zip.Entry(i, info)) return "the archive's directory is damaged";
        const std::string shown = info.name.substr(0, 200);
        if (info.isLink) return "the entry \"" + shown + "\" is a link";
        if (info.encrypted) return "the entry \"" + shown + "\" is encrypted";
        if (info.name.empty() || NameHasControlBytes(info.name)) return "an entry has a bad name";
        if (!platform::path::ResolveUnder(".", info.name, scratch))
            return "the entry \"" + shown + "\" would be written outside the world";
        total += std::int64_t(info.size);
        if (total > cap) return "the archive unpacks to more than the allowed size";
        if (info.isFolder) continue;
        platform::ZipReadError read = zip.Read(i, [](const char*, std::size_t) { return true; });
        if (read != platform::ZipReadError::kNone) return "the entry \"" + shown + "\" is damaged";
    }
    return {};
}

int InstallWorldZip(std::string_view archivePath) {
    std::string world, patch;
    if (!ParseWorldArchiveName(archivePath, world, patch)) {
        DebugTrace("Not a world archive name: " + std::string(platform::path::FileName(archivePath)));
        return kInstallNothing;
    }
    if (std::string why = VetWorldArchive(archivePath); !why.empty()) {
        Problem("The world '" + world + "' was not installed: " + why + ".");
        return kInstallRefused;
    }
    const std::string target = WorldFolderPath(world);
    const bool exists = platform::fs::IsFolder(target);
    if (exists) {
        char text[1024];
        if (!patch.empty())
            std::snprintf(text, sizeof text,
                          "You already have a version of the world '%s' installed. The extra version/patch "
                          "info in this download is called: '%s'\r\n\r\nGo ahead and apply this change?",
                          world.c_str(), patch.c_str());
        else
            std::snprintf(text, sizeof text,
                          "You already have a version of the world '%s' installed.  Are you sure you want to "
                          "overwrite that version?",
                          world.c_str());
        if (EditorAsk(text, kOverwriteCaption, kBoxYesNo) != kAnswerYes) return kInstallNothing;
    }
    const std::string temp = ProgramFolder() + "\\temp";
    const std::string staging = temp + "\\" + kStagingPrefix + world;
    platform::fs::CreateFolderChain(temp);
    RemoveTree(staging);
    platform::fs::CreateFolderChain(staging);
    const std::string archive(archivePath);
    const std::int32_t extracted = QFNZipExtract(archive.c_str(), staging.c_str());
    bool ok = extracted == 0;
    if (ok) {
        platform::fs::CreateFolderChain(ProgramFolder() + "\\worlds");
        ok = exists ? MoveTreeOver(staging, target) : platform::fs::Rename(staging, target);
    }
    RemoveTree(staging);
    platform::path::ForgetCachedListings();
    if (!ok) {
        char text[256];
        std::snprintf(text, sizeof text, "The world '%s' could not be unpacked (error %d).", world.c_str(),
                      int(extracted));
        Problem(text);
        return kInstallFailed;
    }
    return kInstallDone;
}
