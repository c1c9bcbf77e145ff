// Archives come from servers and web sites, so nothing of one is written until every entry has
// passed: a name that stays inside the folder, no link, a stated size within the cap, a known
// method. Each file goes to "<name>.part" and is renamed into place once its CRC-32 matched.

#include "services/zip_extract.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/path.h"
#include "platform/zip_archive.h"
#include "trace.h"

namespace qfnet {

namespace {

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr unsigned char kLocalHeaderSignature[4] = {'P', 'K', 3, 4};
constexpr std::int32_t kInflateCodeBias = 1000;
constexpr std::int32_t kDataErrorCode = -3;  // as inflate names corrupt data
constexpr std::int32_t kBufferErrorCode = -5;

// What the checking pass of ExtractZip hands to the writing pass; target is the path that Refusal
// resolved.
struct Planned {
    std::int64_t index = 0;
    platform::ZipEntryInfo info;
    std::string target;  // real path inside the folder
};

// The format must hold exactly one %s and no other conversion. The buffer covers format and
// argument together, so the text is never cut.
std::string Printf(const char* format, const std::string& a) {
    std::vector<char> text(std::strlen(format) + a.size() + 64);
    std::snprintf(text.data(), text.size(), format, a.c_str());
    return text.data();
}

// Judges the first four bytes before the archive is opened as a ZIP. Fewer than four bytes give
// kZipNoCentralDirectory, four different ones kZipNotLocalHeader, so an archive with other data in
// front of its first entry is turned away, as is one with no entries, which starts with another
// signature.
std::int32_t FirstHeaderCheck(const std::string& archive) {
    if (!platform::fs::Exists(archive) || platform::fs::IsFolder(archive)) return kZipCannotOpen;
    std::FILE* f = platform::fs::Open(archive, "rb");
    if (f == nullptr) return kZipCannotOpen;
    unsigned char head[4] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n < sizeof head) return kZipNoCentralDirectory;
    if (std::memcmp(head, kLocalHeaderSignature, sizeof head) != 0) return kZipNotLocalHeader;
    return kZipOk;
}

std::int32_t OpenResult(platform::ZipOpenError error) {
    switch (error) {
        case platform::ZipOpenError::kNone:
            return kZipOk;
        case platform::ZipOpenError::kNotAnArchive:
            return kZipNoCentralDirectory;
        case platform::ZipOpenError::kInconsistent:
            return kZipBadHeader;
        case platform::ZipOpenError::kNoMemory:
            return kZipNoMemory;
        case platform::ZipOpenError::kRead:
            return kZipBadData;
        default:
            return kZipCannotOpen;
    }
}

// Why an entry is refused, or empty when it may be written.
std::string Refusal(const std::string& folder, const platform::ZipEntryInfo& info, std::string& target) {
    if (info.name.empty()) return "empty name";
    // The 1 stands for the separator: with a folder path of 20 bytes, a name of 978 gives 999 and
    // passes, while 979 is refused.
    if (folder.size() + 1 + info.name.size() > kZipPathMax) return "name too long";
    if (info.isLink) return "link entry";
    if (info.encrypted) return "encrypted entry";
    if (!platform::path::ResolveUnder(folder, info.name, target)) return "name outside the folder";
    return {};
}

// Streams the entry into the ".part" file, closes it and then moves it over the target, so an
// existing target stays intact until the new data is complete. Either failure path adds a problem
// for the player, and a failed read, write or move also removes the partial file.
bool WriteEntry(const platform::ZipArchive& zip, const Planned& entry, std::vector<ZipProblem>& problems) {
    const std::string part = entry.target + ".part";
    platform::fs::Delete(part);
    std::FILE* out = platform::fs::Open(part, "wb");
    if (out == nullptr) {
        problems.push_back(
            {Printf(
                 "I was unable to create this file:\r\n\r\n    %s\r\n\r\nThis is probably because there is "
                 "an existing copy which is marked read-only. If you really\r\nNEED this file (and let's "
                 "assume you do), you should hunt it down, right-click on it,\r\nselect 'properties' and "
                 "UN-check the read-only checkbox.  Then retry this.",
                 entry.target),
             kZipProblemCaption});
        return false;
    }
    std::int64_t written = 0;
    // The callback returns false on a short write, as on a full disk. The count takes in only
    // blocks written whole and is shown in the failure text.
    platform::ZipReadError error = zip.Read(entry.index, [&](const char* data, std::size_t size) {
        if (std::fwrite(data, 1, size, out) != size) return false;
        written += static_cast<std::int64_t>(size);
        return true;
    });
    // fclose stands first so that the file is closed after a read error too. It also flushes
    // buffered data, so a write that fails only then still prevents the move.
    bool ok = std::fclose(out) == 0 && error == platform::ZipReadError::kNone;
    if (ok) ok = platform::fs::Replace(part, entry.target);
    if (ok) return true;
    platform::fs::Delete(part);
    // The player sees the code less the bias: -1005 when the data ran too long, -1003 for any
    // other failure, a failed close or move included.
    std::int32_t code = error == platform::ZipReadError::kTooLong ? kBufferErrorCode : kDataErrorCode;
    char text[kZipPathMax + 512];
    std::snprintf(text, sizeof text,
                  "Encountered error %d (in %lld/out %lld) while attempting to decompress file:\r\n\r\n    "
                  "%s\r\n\r\nThis means this file has NOT been successfully unzipped, sorry.",
                  code - kInflateCodeBias, static_cast<long long>(entry.info.compressedSize),
                  static_cast<long long>(written), entry.target.c_str());
    problems.push_back({text, kZipProblemCaption});
    return false;
}

// For a file entry this makes the parent folders, for a folder entry the folder itself. A path
// that is empty once its trailing separators are gone needs no folder and counts as success.
bool MakeFolderOf(const std::string& target, bool isFolder) {
    std::string folder = isFolder ? target : std::string(platform::path::Folder(target));
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder.empty() || platform::fs::CreateFolderChain(folder);
}

}  // namespace

// Plans in a first pass and writes in a second. An entry that cannot be read or a total over the
// cap returns before the second pass, with nothing written. A refused entry is merely skipped: the
// others are still extracted and the result becomes kZipEntryFailed.
std::int32_t ExtractZip(const std::string& archive, const std::string& folder,
                        std::vector<ZipProblem>& problems, std::int64_t totalCapBytes) {
    if (std::int32_t first = FirstHeaderCheck(archive); first != kZipOk) return first;
    platform::ZipArchive zip;
    if (std::int32_t opened = OpenResult(zip.Open(archive)); opened != kZipOk) return opened;
    std::int64_t count = zip.Count();
    if (count <= 0) return kZipNoCentralDirectory;

    std::vector<Planned> plan;
    bool anyFailed = false;
    // An unknown method ends the walk there: the entries before it are still written.
    bool unknownMethod = false;
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        Planned entry;
        entry.index = i;
        if (!zip.Entry(i, entry.info)) return kZipBadHeader;
        if (entry.info.method != kMethodStored && entry.info.method != kMethodDeflated) {
            char text[kZipPathMax + 128];
            std::snprintf(text, sizeof text,
                          "Unknown Compression type %d found while attempting to decompress file: %s",
                          entry.info.method, entry.info.name.c_str());
            problems.push_back({text, kZipProblemCaption});
            unknownMethod = true;
            break;
        }
        // The sum is taken before the name check, so refused entries count towards the cap as
        // well. A total exactly equal to the cap passes.
        total += static_cast<std::int64_t>(entry.info.size);
        if (total > totalCapBytes) {
            Trace("zip %s: states more than %lld bytes, refused", archive.c_str(),
                  static_cast<long long>(totalCapBytes));
            return kZipEntryFailed;
        }
        std::string why = Refusal(folder, entry.info, entry.target);
        if (!why.empty()) {
            Trace("zip %s: entry \"%.200s\" refused: %s", archive.c_str(), entry.info.name.c_str(),
                  why.c_str());
            anyFailed = true;
            continue;
        }
        plan.push_back(std::move(entry));
    }

    for (const Planned& entry : plan) {
        bool isFolder = entry.info.isFolder;
        // A folder or file that fails does not end the loop; later entries still get their turn.
        if (!MakeFolderOf(entry.target, isFolder)) {
            Trace("zip %s: cannot make the folder for \"%.200s\"", archive.c_str(), entry.info.name.c_str());
            anyFailed = true;
            continue;
        }
        // An empty entry makes its folders only.
        if (isFolder || entry.info.size == 0) continue;
        if (!WriteEntry(zip, entry, problems)) anyFailed = true;
    }
    // An unknown method outranks other failures in the result, even if some entries were refused
    // or could not be written.
    if (unknownMethod) return kZipUnknownMethod;
    return anyFailed ? kZipEntryFailed : kZipOk;
}

}  // namespace qfnet
