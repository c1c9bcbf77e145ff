/*
 * Loads the administrators' serials and passwords into memory and checks a login against them.
 * Load remembers the file line of each entry it keeps. When Check accepts a password that is
 * stored in an older form, Rehash uses that line number to replace just the password in the file.
 * Memory and file are meant to agree, so the entry in memory changes after the file has been
 * written.
 */
#include "admin_list.h"

#include <cstdlib>
#include <sstream>

#include "password_hash.h"
#include "platform/files.h"
#include "server_log.h"

namespace kep {

namespace {

// Cuts at '\n' and leaves a '\r' at the end of its line, so a file with CR LF endings keeps them
// when Rehash writes it back.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the password of a line lies: after the first word and its blanks, up to a byte below '!'.
bool PasswordSpan(const std::string& line, std::size_t& start, std::size_t& stop) {
    std::size_t end = line.find_first_of(" \t\r");
    if (end == std::string::npos) return false;
    start = end;
    while (start < line.size() && IsBlank(line[start])) ++start;
    // The unsigned cast makes bytes above 0x7F part of the password; a blank, a '\r' or another
    // control byte ends it. A line with a serial and no password gives an empty span and returns
    // false.
    stop = start;
    while (stop < line.size() && static_cast<unsigned char>(line[stop]) >= '!') ++stop;
    return stop > start;
}

}  // namespace

// Serial 0x1A2B gives "00001A2B". Check and Rehash must use the same salt, or a hash just written
// would not match at the next login.
std::string AdminList::Salt(std::uint32_t serial) {
    return Format("%08X", serial);
}

int AdminList::Load(const std::string& folder) {
    path_ = folder + "/" + kAdminsFile;
    entries_.clear();
    // A file that can't be read counts as an empty one, which leaves the list without
    // administrators.
    std::vector<std::string> lines = SplitLines(platform::fs::ReadAll(path_).value_or(std::string()));
    for (std::size_t n = 0; n < lines.size() && int(entries_.size()) < kAdminEntryMax; ++n) {
        const std::string& line = lines[n];
        if (line.empty() || line[0] == ';' || static_cast<unsigned char>(line[0]) < ' ') continue;
        std::size_t end = line.find_first_of(" \t\r");
        std::string serialText = line.substr(0, end);
        // Eight characters are read as hexadecimal, any other length as decimal: "00001000" is
        // 4096, but "1000" is 1000.
        long long serial = serialText.size() == kAdminSerialHexLength
                               ? std::strtoll(serialText.c_str(), nullptr, 16)
                               : std::strtoll(serialText.c_str(), nullptr, 10);
        std::size_t start = 0, stop = 0;
        // Text that isn't a number parses as 0 and is skipped here, as is a serial with the top
        // bit of its 32 set, such as "80000000".
        if (std::int32_t(serial) <= 0 || !PasswordSpan(line, start, stop)) continue;
        std::string password = line.substr(start, stop - start);
        // A hash is kept whole; a clear password is cut as the file format always did.
        if (!IsHashedPassword(password) && password.size() > kAdminClearPasswordMax)
            password.resize(kAdminClearPasswordMax);
        // n counts the skipped comments and blank lines too, so it is an index into the whole
        // file.
        entries_.push_back(Entry{std::uint32_t(serial), password, n});
    }
    return Count();
}

bool AdminList::Check(std::uint32_t serial, const std::string& password) {
    // Every matching entry is tried, so a time does not tell which serials are administrators.
    bool found = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].serial != serial) continue;
        PasswordCheck check = CheckPassword(password, entries_[i].password, Salt(serial));
        // The password is checked before found is looked at, so later entries with the same serial
        // cost the same work; just the first match can be rehashed.
        if (check == PasswordCheck::kNoMatch || found) continue;
        found = true;
        if (check == PasswordCheck::kLegacyMatch) Rehash(i, password);
    }
    return found;
}

void AdminList::Rehash(std::size_t entry, const std::string& password) {
    Entry& e = entries_[entry];
    // The file is read afresh, so edits made to other lines since Load survive, provided the entry
    // is still on the same line.
    std::optional<std::string> bytes = platform::fs::ReadAll(path_);
    if (!bytes) return;
    std::vector<std::string> lines = SplitLines(*bytes);
    if (e.line >= lines.size()) return;
    std::string& line = lines[e.line];
    std::size_t start = 0, stop = 0;
    if (!PasswordSpan(line, start, stop)) return;
    std::string hashed = HashPassword(password, Salt(e.serial));
    // The span comes from the file, so a clear password of 20 characters is replaced whole,
    // although Load kept 16 of them.
    line.replace(start, stop - start, hashed);
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    // If the write fails, the entry keeps its old form in memory and the next matching login tries
    // again.
    if (platform::fs::WriteAllAtomic(path_, out)) e.password = hashed;
}

}  // namespace kep
