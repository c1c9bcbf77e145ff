#include "server_options.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "key_value.h"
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
    platform::GameRandom random{std::uint32_t(platform::clock::SecondsSince1970())};
    std::uint32_t r[kServerIdDraws];
    for (auto& v : r) v = std::uint32_t(random.Next());
    return ((((((r[0] << 4) ^ r[1]) << 4) ^ (r[2] << 16) ^ r[3]) << 4) ^ (r[4] << 16)) ^ r[5];
}

constexpr int kBannedIdMax = 1000;
constexpr std::size_t kIdLength = 8;

std::vector<std::uint32_t> ReadIdList(const std::string& path) {
    std::vector<std::uint32_t> out;
    std::istringstream in(platform::fs::ReadAll(path).value_or(std::string()));
    std::string line;
    while (std::getline(in, line) && int(out.size()) < kBannedIdMax) {
        std::size_t end = 0;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= '!') ++end;
        line.resize(end);
        if (line.size() == kIdLength) out.push_back(std::uint32_t(std::strtoul(line.c_str(), nullptr, 16)));
    }
    return out;
}

}  // namespace

void ServerOptions::Load(const std::string& folder) {
    bannedSites = ReadIdList(folder + "/sites.dat");
    bannedPcs = ReadIdList(folder + "/drives.dat");
    std::string file = folder + "/" + kPreferencesFile;
    autoBanish = ReadFlag(file, "autoBanish", true);
    dupeOK = ReadFlag(file, "dupeOK", true);
    banishDupes = ReadFlag(file, "banishDupes", false);
    discIdle = ReadFlag(file, "discIdle", true);
    serverSupportsVariables = ReadFlag(file, "serverSupportsVariables", true);
    requirePassword = ReadFlag(file, "requirePassword", false);
    myPassword = Cut(platform::profile::GetString("options", "myPassword", "", file), kPasswordMax);
    std::string extension = platform::profile::GetString("options", "extension", "", file);
    if (extension.empty()) {
        serverId = DrawServerId();
        platform::profile::WriteString("options", "extension", std::to_string(serverId), file);
    } else {
        serverId = std::uint32_t(std::strtoul(extension.c_str(), nullptr, 10));
    }
    motd = Cut(platform::profile::GetString("General", "MOTD", "", file), kMessageTextMax);
    banished = Cut(platform::profile::GetString("General", "BANISHED", banished, file), kMessageTextMax);
    rules = Cut(platform::profile::GetString("General", "RULES", "", file), kMessageTextMax);
}

bool ServerOptions::PasswordMatches(const std::string& answer) const {
    return !myPassword.empty() && EqualsNoCase(answer, myPassword);
}

void MutedList::Load(const std::string& folder) {
    path_ = folder + "/" + kMutedFile;
    entries_.clear();
    std::istringstream in(platform::fs::ReadAll(path_).value_or(std::string()));
    char record[kMutedRecordSize];
    for (int i = 0; i < kMutedRecordCount && in.read(record, kMutedRecordSize); ++i) {
        Entry e;
        for (int b = 0; b < 4; ++b) e.address |= std::uint32_t(std::uint8_t(record[b])) << (8 * b);
        if (e.address == 0) continue;
        record[4 + kMutedReasonMax] = 0;
        e.reason = record + 4;
        for (int b = 0; b < 4; ++b) e.added |= std::uint32_t(std::uint8_t(record[260 + b])) << (8 * b);
        entries_.push_back(std::move(e));
    }
}

bool MutedList::IsMuted(std::uint32_t address) const {
    for (const auto& e : entries_)
        if (e.address == address) return true;
    return false;
}

void MutedList::MuteAddress(std::uint32_t address, const std::string& reason) {
    if (address == 0) return;
    Entry* target = nullptr;
    for (auto& e : entries_)
        if (e.address == address) target = &e;
    if (!target) {
        if (int(entries_.size()) >= kMutedRecordCount) return;
        entries_.push_back(Entry{address, {}, 0});
        target = &entries_.back();
    }
    target->reason = Cut(reason, kMutedReasonMax);
    target->added = std::uint32_t(platform::clock::SecondsSince1970());
    Save();
}

void MutedList::Save() const {
    if (path_.empty()) return;
    std::string bytes(std::size_t(kMutedRecordCount) * kMutedRecordSize, '\0');
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        char* r = bytes.data() + i * kMutedRecordSize;
        for (int b = 0; b < 4; ++b) r[b] = char((entries_[i].address >> (8 * b)) & 0xFF);
        entries_[i].reason.copy(r + 4, kMutedReasonMax);
        for (int b = 0; b < 4; ++b) r[260 + b] = char((entries_[i].added >> (8 * b)) & 0xFF);
    }
    platform::fs::WriteAllAtomic(path_, bytes);
}

BanState CheckSerialBan(const std::string& folder, const std::string& serialText) {
    BanState state;
    std::string file = folder + "/" + kBanDataFile;
    std::string section = IniSafe(serialText);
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

std::string IniSafe(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']' || c == '=' || c == ';') c = '_';
    }
    return out;
}

std::string IniValueSafe(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '_';
    return out;
}

std::uint32_t StoredAddress(std::uint32_t ip) {
    return ((ip >> 24) & 0xFF) | (((ip >> 16) & 0xFF) << 8) | (((ip >> 8) & 0xFF) << 16) |
           ((ip & 0xFF) << 24);
}

std::uint32_t HostOrderIp(std::uint32_t stored) {
    return StoredAddress(stored);
}

}  // namespace kep
