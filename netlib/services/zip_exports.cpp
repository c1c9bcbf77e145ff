// The archive exports: extraction with its problem boxes shown to the player.

#include "library_settings.h"
#include "platform/common_dialogs.h"
#include "qfnet_exports.h"
#include "services/zip_extract.h"

// The boxes appear only after ExtractZip has returned, so an open box never holds up extraction
// halfway.
extern "C" std::int32_t QFNZipExtract(const char* archive, const char* folder) {
    if (archive == nullptr || folder == nullptr) return qfnet::kZipCannotOpen;
    std::int64_t capMegabytes =
        qfnet::ReadNetSetting(qfnet::kZipTotalCapSetting, qfnet::kZipDefaultTotalCapMegabytes);
    // A setting of zero or less means the default, not "no cap".
    if (capMegabytes <= 0) capMegabytes = qfnet::kZipDefaultTotalCapMegabytes;
    std::vector<qfnet::ZipProblem> problems;
    // Megabytes to bytes: 2048 << 20 is 2147483648, one more than a signed 32-bit value holds,
    // hence the 64-bit variable.
    std::int32_t result = qfnet::ExtractZip(archive, folder, problems, capMegabytes << 20);
    for (const qfnet::ZipProblem& problem : problems) {
        platform::MessageBox(nullptr, problem.text, problem.caption, platform::MB_OK);
    }
    return result;
}

extern "C" std::int32_t QFNZipArchive(std::int32_t, std::int32_t) {
    return -1;
}
