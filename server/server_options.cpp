/*
 * Keeps the server's settings and ban records in files of one folder and answers questions about
 * them. ServerOptions::Load fills the options from the preferences file, and the writing methods
 * put single values back. MutedList holds its records in memory and rewrites its whole file after
 * a change. Serial bans have no copy in memory: each check, listing, new ban or pardon goes
 * straight to the ban file. The password hash is salted with the server id, so the id has to be
 * known before a password is hashed or compared.
 */
#include "server_options.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "key_value.h"
#include "password_hash.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/profile.h"

namespace kep {

namespace {

constexpr int kServerIdDraws = 6;

bool ReadFlag(const std::string& file, const char* key, bool defaultValue) {
    return platform::profile::GetInt("options", key, defaultValue ? 1 : 0, file) != 0;
}

std::string Cut(std::string text, std::size_t max) {
    if (text.size() > max) text.resize(max);
    return text;
}

std::uint32_t DrawServerId() {
    // The clock alone gives servers started in the same second the same id.
    std::random_device device;
    // The random device's bits are mixed into the seed, which sets apart servers whose clocks read
    // the same.
    platform::GameRandom random{std::uint32_t(platform::clock::SecondsSince1970()) ^ device()};
    std::uint32_t r[kServerIdDraws];
    for (auto& v : r) v = std::uint32_t(random.Next());
    // The draws overlap at different shifts: r[0] ends up 12 bits to the left, r[1] 8, r[2] 20,
    // r[3] 4, r[4] 16 and r[5] 0. The arithmetic is unsigned, so bits pushed past the top are
    // simply lost.
    return ((((((r[0] << 4) ^ r[1]) << 4) ^ (r[2] << 16) ^ r[3]) << 4) ^ (r[4] << 16)) ^ r[5];
}

constexpr int kBannedIdMax = 1000;
constexpr std::size_t kIdLength = 8;

// Reads one hexadecimal id per line. A file that can't be read gives an empty list, and the limit
// counts accepted ids, not lines.
std::vector<std::uint32_t> ReadIdList(const std::string& path) {
    std::vector<std::uint32_t> out;
    std::istringstream in(platform::fs::ReadAll(path).value_or(std::string()));
    std::string line;
    while (std::getline(in, line) && int(out.size()) < kBannedIdMax) {
        std::size_t end = 0;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= '!') ++end;
        // The line ends at its first blank or control character, so a carriage return or a remark
        // after a space doesn't spoil the id.
        line.resize(end);
        // Only words of exactly eight characters count; "1A2B" is skipped, while "00001A2B" is
        // taken.
        if (line.size() == kIdLength) out.push_back(std::uint32_t(std::strtoul(line.c_str(), nullptr, 16)));
    }
    return out;
}

}  // namespace

void ServerOptions::LoadIdLists(const std::string& folder) {
    bannedSites = ReadIdList(folder + "/" + kBannedSitesFile);
    bannedPcs = ReadIdList(folder + "/" + kBannedPcsFile);
}

void ServerOptions::Load(const std::string& folder) {
    LoadIdLists(folder);
    std::string file = folder + "/" + kPreferencesFile;
    autoBanish = ReadFlag(file, "autoBanish", true);
    dupeOK = ReadFlag(file, "dupeOK", true);
    banishDupes = ReadFlag(file, "banishDupes", false);
    discIdle = ReadFlag(file, "discIdle", true);
    serverSupportsVariables = ReadFlag(file, "serverSupportsVariables", true);
    requirePassword = ReadFlag(file, "requirePassword", false);
    std::string extension = platform::profile::GetString("options", "extension", "", file);
    if (extension.empty()) {
        serverId = DrawServerId();
        // Written back at once so that the next start finds the same id. A new id would also
        // change the salt and make the stored password hash useless.
        platform::profile::WriteString("options", "extension", std::to_string(serverId), file);
    } else {
        serverId = std::uint32_t(std::strtoul(extension.c_str(), nullptr, 10));
    }
    myPassword = platform::profile::GetString("options", "myPassword", "", file);
    // This has to come after serverId is set, since PasswordSalt is built from it.
    if (!myPassword.empty() && !IsHashedPassword(myPassword)) {
        // An older file kept it in clear: from now on only its hash is on disk.
        myPassword = HashPassword(Cut(myPassword, kPasswordMax), PasswordSalt());
        platform::profile::WriteString("options", "myPassword", myPassword, file);
    }
    motd = Cut(platform::profile::GetString("General", "MOTD", "", file), kMessageTextMax);
    // The current text serves as the default, so a file without BANISHED keeps the built-in
    // message.
    banished = Cut(platform::profile::GetString("General", "BANISHED", banished, file), kMessageTextMax);
    rules = Cut(platform::profile::GetString("General", "RULES", "", file), kMessageTextMax);
}

// Tries the numbered lock files in order and takes the first that is free. The lock stays in the
// caller's object, which must live as long as the id is in use.
std::uint32_t ClaimServerId(const std::string& folder, std::uint32_t folderId, platform::FileLock& lock) {
    constexpr int kIdSlots = 16;
    const std::string file = folder + "/" + kPreferencesFile;
    for (int n = 1; n <= kIdSlots; ++n) {
        if (!lock.TryLock(folder + "/kepId" + std::to_string(n) + ".lock")) continue;
        // The first slot uses the folder's own id, so a single server keeps the id that Load
        // found.
        if (n == 1) return folderId;
        const std::string key = "extension" + std::to_string(n);
        std::string kept = platform::profile::GetString("options", key, "", file);
        if (!kept.empty()) return std::uint32_t(std::strtoul(kept.c_str(), nullptr, 10));
        std::uint32_t id = DrawServerId();
        // n is at least 2 here, so the XOR changes the id: with n = 2, 1000 becomes 1002.
        if (id == folderId) id ^= std::uint32_t(n);
        platform::profile::WriteString("options", key, std::to_string(id), file);
        return id;
    }
    return folderId;
}

std::string ServerOptions::PasswordSalt() const {
    return std::to_string(serverId);
}

bool ServerOptions::PasswordMatches(const std::string& answer) const {
    // Every result other than kNoMatch is accepted, so a further result added to PasswordCheck
    // would count as a match.
    return CheckPassword(answer, myPassword, PasswordSalt()) != PasswordCheck::kNoMatch;
}

void ServerOptions::SetPassword(const std::string& folder, const std::string& clear) {
    // An empty password is stored as empty, not as the hash of an empty text, because Load takes
    // an empty value to mean that none is set.
    myPassword = clear.empty() ? std::string() : HashPassword(Cut(clear, kPasswordMax), PasswordSalt());
    platform::profile::WriteString("options", "myPassword", myPassword, folder + "/" + kPreferencesFile);
}

bool ServerOptions::PasswordIsVerboseCode(const std::string& code) const {
    return !code.empty() && PasswordMatches(code);
}

void ServerOptions::WriteFlag(const std::string& folder, const char* key, bool on) {
    platform::profile::WriteString("options", key, on ? "1" : "0", folder + "/" + kPreferencesFile);
}

// The messages can hold line breaks, which would end the value in the ini file. IniValueSafe turns
// each into '_', so "a\r\nb" is stored as "a__b"; the texts in memory stay as they are.
void ServerOptions::WriteMessages(const std::string& folder) const {
    std::string file = folder + "/" + kPreferencesFile;
    platform::profile::WriteString("General", "MOTD", IniValueSafe(motd), file);
    platform::profile::WriteString("General", "BANISHED", IniValueSafe(banished), file);
    platform::profile::WriteString("General", "RULES", IniValueSafe(rules), file);
}

// Reads fixed records of 264 bytes: the address at 0, the reason at 4 and the time at 260. A
// missing file leaves the list empty, and an incomplete record at the end stops the loop.
void MutedList::Load(const std::string& folder) {
    path_ = folder + "/" + kMutedFile;
    entries_.clear();
    std::istringstream in(platform::fs::ReadAll(path_).value_or(std::string()));
    char record[kMutedRecordSize];
    for (int i = 0; i < kMutedRecordCount && in.read(record, kMutedRecordSize); ++i) {
        Entry e;
        // The lowest byte comes first, whatever the machine's own order: bytes 01 02 03 04 give
        // 0x04030201. The cast to uint8_t keeps bytes from 0x80 up from being sign-extended.
        for (int b = 0; b < 4; ++b) e.address |= std::uint32_t(std::uint8_t(record[b])) << (8 * b);
        // Address 0 marks an unused record.
        if (e.address == 0) continue;
        // Byte 254 lies behind the longest reason and before the time, so the text is terminated
        // without harming either field.
        record[kMutedReasonOffset + kMutedReasonMax] = 0;
        e.reason = record + kMutedReasonOffset;
        for (int b = 0; b < 4; ++b)
            e.added |= std::uint32_t(std::uint8_t(record[kMutedTimeOffset + b])) << (8 * b);
        entries_.push_back(std::move(e));
    }
}

bool MutedList::IsMuted(std::uint32_t address) const {
    for (const auto& e : entries_)
        if (e.address == address) return true;
    return false;
}

// Muting an address again replaces its reason and time and adds no second entry. Zero is refused
// because Load would read it back as an unused record.
void MutedList::MuteAddress(std::uint32_t address, const std::string& reason) {
    if (address == 0) return;
    Entry* target = nullptr;
    for (auto& e : entries_)
        if (e.address == address) target = &e;
    if (!target) {
        // A full list ignores a new address, though existing entries can still be updated.
        // Together with the limit in Load this keeps Save inside its buffer.
        if (int(entries_.size()) >= kMutedRecordCount) return;
        entries_.push_back(Entry{address, {}, 0});
        target = &entries_.back();
    }
    target->reason = Cut(reason, kMutedReasonMax);
    target->added = std::uint32_t(platform::clock::SecondsSince1970());
    Save();
}

void MutedList::UnmuteAddress(std::uint32_t address) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->address != address) continue;
        entries_.erase(it);
        Save();
        return;
    }
}

// Writes all 1024 records, 270336 bytes, however few are in use. Entries are packed from the
// front, and the zeros behind them read back as unused. Before Load has set path_, changes stay in
// memory only.
void MutedList::Save() const {
    if (path_.empty()) return;
    std::string bytes(std::size_t(kMutedRecordCount) * kMutedRecordSize, '\0');
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        char* r = bytes.data() + i * kMutedRecordSize;
        for (int b = 0; b < 4; ++b) r[b] = char((entries_[i].address >> (8 * b)) & 0xFF);
        // copy writes no terminator and at most 250 bytes; the zeros already in the buffer end the
        // text.
        entries_[i].reason.copy(r + kMutedReasonOffset, kMutedReasonMax);
        for (int b = 0; b < 4; ++b) r[kMutedTimeOffset + b] = char((entries_[i].added >> (8 * b)) & 0xFF);
    }
    platform::fs::WriteAllAtomic(path_, bytes);
}

namespace {

// Looks up one section, where a ban needs a banCount above zero. With no banUntil it has no end. A
// ban past its time has its count set to zero, so forgiven is reported once and later lookups find
// no ban.
BanState CheckSection(const std::string& file, const std::string& section) {
    BanState state;
    if (section.empty()) return state;
    int banCount = platform::profile::GetInt(section, "banCount", 0, file);
    if (banCount <= 0) return state;
    std::string until = platform::profile::GetString(section, "banUntil", "", file);
    if (!until.empty() && std::strtoll(until.c_str(), nullptr, 10) < platform::clock::SecondsSince1970()) {
        platform::profile::WriteInt(section, "banCount", 0, file);
        state.forgiven = true;
        return state;
    }
    state.banned = true;
    state.reason = platform::profile::GetString(section, "banReason", "", file);
    return state;
}

}  // namespace

BanState CheckSerialBan(const std::string& folder, const std::string& serialText) {
    std::string file = folder + "/" + kBanDataFile;
    // The player's text becomes a section name here, so characters with a meaning in ini files are
    // replaced first.
    std::string raw = IniSafe(serialText);
    BanState state = CheckSection(file, raw);
    if (state.banned) return state;
    // The server writes bans under the serial's own name, whatever form the player's text has.
    std::string named = SerialName(SerialFromText(serialText));
    // "QX268" and "10C" both parse to 268 and lead to the section "VESSA 268". The second lookup
    // is skipped when the player already gave that form.
    if (!EqualsNoCase(named, raw)) {
        BanState other = CheckSection(file, named);
        // Keeps the news of a ban reset by the first lookup, which the second result would
        // otherwise hide.
        other.forgiven = other.forgiven || state.forgiven;
        return other;
    }
    return state;
}

// The prefix decides the number base, and its length is skipped before parsing. Text without
// usable digits gives 0.
std::uint32_t SerialFromText(const std::string& text) {
    if (StartsWithNoCase(text, "VESSA ")) return std::uint32_t(std::strtoul(text.c_str() + 6, nullptr, 10));
    if (StartsWithNoCase(text, "QX")) return std::uint32_t(std::strtoul(text.c_str() + 2, nullptr, 10));
    return std::uint32_t(std::strtoul(text.c_str(), nullptr, 16));
}

std::string SerialName(std::uint32_t serial) {
    char text[32];
    // The two forms can't be confused when read back: 0x0FFFFFFF becomes "VESSA 268435455", while
    // 0x10000000 becomes "10000000", which SerialFromText reads as hexadecimal.
    if (serial <= kDecimalSerialMax)
        std::snprintf(text, sizeof text, "VESSA %u", serial);
    else
        std::snprintf(text, sizeof text, "%X", serial);
    return text;
}

std::vector<SerialBan> ReadSerialBans(const std::string& folder) {
    std::string file = folder + "/" + kBanDataFile;
    std::vector<SerialBan> bans;
    for (const std::string& section : platform::profile::SectionNames(file)) {
        if (EqualsNoCase(section, kBanSectionGeneral)) {
            platform::profile::DeleteSection(section, file);
            continue;
        }
        SerialBan ban;
        ban.section = section;
        ban.until =
            std::strtoll(platform::profile::GetString(section, "banUntil", "0", file).c_str(), nullptr, 10);
        ban.count = platform::profile::GetInt(section, "banCount", 0, file);
        ban.reason = platform::profile::GetString(section, "banReason", "", file);
        bans.push_back(std::move(ban));
    }
    return bans;
}

// The end is counted from now, so a repeated ban replaces the old end instead of extending it. The
// raised banCount is what makes CheckSection see the ban; a section that is new or was reset
// starts again at 1.
void WriteSerialBan(const std::string& folder, const std::string& section, std::int64_t seconds,
                    const std::string& reason) {
    std::string file = folder + "/" + kBanDataFile;
    std::string name = IniSafe(section);
    std::int64_t until = platform::clock::SecondsSince1970() + seconds;
    platform::profile::WriteString(name, "banUntil", std::to_string(until), file);
    platform::profile::WriteInt(name, "banCount", platform::profile::GetInt(name, "banCount", 0, file) + 1,
                                file);
    platform::profile::WriteString(name, "banReason", IniValueSafe(reason), file);
}

void ForgiveSerial(const std::string& folder, const std::string& section) {
    std::string file = folder + "/" + kBanDataFile;
    // With banCount at zero CheckSection no longer bans, even if the section itself were to
    // remain.
    for (const char* key : {"banCount", "banUntil", "banReason"})
        platform::profile::WriteString(section, key, "0", file);
    platform::profile::DeleteSection(section, file);
}

std::string ExpiresText(const SerialBan& ban, std::int64_t now) {
    constexpr std::int64_t kSecondsPerDay = 86400;
    constexpr std::int64_t kTenthsPerDay = 10;
    if (ban.count == 0 || ban.until <= now) return "expired";
    std::int64_t left = ban.until - now;
    std::int64_t days = left / kSecondsPerDay;
    // Whole-number arithmetic cuts off and never rounds up: 129600 seconds left give 1 day and
    // 43200 * 10 / 86400 = 5, so "1.5 days", and 86399 seconds give "0.9 days".
    std::int64_t tenths = (left % kSecondsPerDay) * kTenthsPerDay / kSecondsPerDay;
    return std::to_string(days) + "." + std::to_string(tenths) + " days";
}

std::string IniSafe(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // The unsigned cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text,
        // would be negative and be replaced as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']' || c == '=' || c == ';') c = '_';
    }
    return out;
}

// Milder than IniSafe: brackets, '=' and ';' stay, since this text stands behind the key's own
// '='.
std::string IniValueSafe(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '_';
    return out;
}

// Reverses the four bytes, so 0x0A0B0C0D becomes 0x0D0C0B0A.
std::uint32_t StoredAddress(std::uint32_t ip) {
    return ((ip >> 24) & 0xFF) | (((ip >> 16) & 0xFF) << 8) | (((ip >> 8) & 0xFF) << 16) |
           ((ip & 0xFF) << 24);
}

std::uint32_t HostOrderIp(std::uint32_t stored) {
    // Reversing the bytes twice restores the value, so one function serves both directions.
    return StoredAddress(stored);
}

}  // namespace kep
