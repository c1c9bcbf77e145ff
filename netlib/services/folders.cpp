// Folder chains and the application-data folder of the game's maker.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/path.h"
#include "qfnet_exports.h"

namespace {

constexpr char kMakerFolder[] = "\\Quill Fen\\";
constexpr char kAllUsersSuffix[] = "\\Application Data";
constexpr char kNoFolderAnswer[] = "c:\\";

// Upper and lower case match, and so do "/" and "\". An empty prefix never matches, so a null base
// leaves the relative path whole.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a == '/') a = '\\';
        if (b == '/') b = '\\';
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b)))
            return false;
    }
    return true;
}

// A variable that is set but empty counts as missing, which lets the caller go on to its next
// choice. The pointer belongs to the environment, so the caller copies it into a string at once.
const char* SetEnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

// Answers 1 only if every folder call succeeded. With base "c:\game", relative "c:/game/a/b.txt"
// and trailing 0, the base is cut off, "c:\game\a" is made and the walk stops at "b.txt".
extern "C" std::int32_t QFNCreateDirectoryChain(const char* base, const char* relative,
                                                std::int32_t trailing) {
    std::string root = base != nullptr ? base : "";
    std::string rel = relative != nullptr ? relative : "";
    if (StartsWithNoCase(rel, root)) rel.erase(0, root.size());
    if (!rel.empty() && (rel.front() == '\\' || rel.front() == '/')) rel.erase(0, 1);
    std::string built = root;
    std::int32_t ok = 1;
    size_t start = 0;
    // The test is "<=" because start equals the size after a closing separator. The last component
    // is then empty, so "a\b\" makes both folders even without the trailing flag.
    while (start <= rel.size()) {
        size_t end = rel.find_first_of("\\/", start);
        bool last = end == std::string::npos;
        std::string component = rel.substr(start, last ? std::string::npos : end - start);
        // Without the trailing flag the last component names a file.
        if (last && !trailing) break;
        if (!component.empty()) {
            built = platform::path::Join(built, component);
            // A failure is remembered but does not end the walk; the deeper folders are still
            // tried.
            if (!platform::fs::CreateFolder(built)) ok = 0;
        }
        if (last) break;
        start = end + 1;
    }
    return ok;
}

// Answers 1 for an application-data path and 0 otherwise. A 0 has two forms: the fallback folder
// has been written to out, or the path did not fit and out is untouched.
extern "C" std::int32_t QFNGetOrMakeAppDataPath(char* out, std::int32_t size, const char* subFolder,
                                                std::int32_t create, std::int32_t allUsers) {
    std::string base;
    if (allUsers) {
        if (const char* programData = SetEnvironmentValue("ProgramData")) {
            base = programData;
        } else if (const char* profile = SetEnvironmentValue("ALLUSERSPROFILE")) {
            base = std::string(profile) + kAllUsersSuffix;
        }
    }
    // Also reached for all users when neither variable gives a folder.
    if (base.empty()) base = platform::fs::ApplicationDataFolder();
    std::int32_t result = 1;
    std::string path;
    if (base.empty()) {
        // No folder of ours anywhere: the program folder stands where "c:\" used to.
        path = platform::fs::ExecutableFolder();
        if (path.empty()) path = kNoFolderAnswer;
        result = 0;
    } else {
        path = base + kMakerFolder + (subFolder != nullptr ? subFolder : "");
    }
    if (out == nullptr || size <= 0 || path.size() + 1 > static_cast<size_t>(size)) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    // The result tells which folder was chosen, not whether it could be made. The fallback folder
    // is never created here.
    if (result == 1 && create) platform::fs::CreateFolderChain(path);
    return result;
}
