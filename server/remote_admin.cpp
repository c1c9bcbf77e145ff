// Serial bans, automatic banishing and the commands of remote administrators.
#include <cstdlib>

#include "kep_server.h"
#include "key_value.h"
#include "platform/clock.h"

namespace kep {

namespace {

using platform::clock::TickCount;

constexpr const char kUnknownSlotInfo[] = "<unknown slot < 0>";
constexpr const char kNotAuthorised[] =
    "You are not authorized for that command.  Try again and be banned from this server.";
// Must stay the length of the "vessa" prefix tested in TargetNumber, because the digits are read
// from right after it.
constexpr std::size_t kVessaPrefixLength = 5;
constexpr std::size_t kHexTargetLength = 8;

// Cuts the next word at a space and skips the spaces after it.
std::string NextWord(const std::string& text, std::size_t& at) {
    std::size_t end = text.find(' ', at);
    // The last word runs to the end of the text and leaves at there, so a further call returns an
    // empty word; RemoteAdmin recognises missing parts by that.
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
    return word;
}

// The prefix is tested first, so "vessa123" is decimal 123 although it has eight characters. Other
// targets of eight characters are hex, which makes "0000007B" 123 too and "12345678" the number
// 305419896. Anything else is decimal, and a word without digits gives 0.
std::uint32_t TargetNumber(const std::string& target) {
    if (StartsWithNoCase(target, "vessa"))
        return std::uint32_t(std::strtoul(target.c_str() + kVessaPrefixLength, nullptr, 10));
    if (target.size() == kHexTargetLength) return std::uint32_t(std::strtoul(target.c_str(), nullptr, 16));
    return std::uint32_t(std::strtoul(target.c_str(), nullptr, 10));
}

}  // namespace

void KepServer::Mute(std::uint32_t address, const std::string& reason) {
    muted_.MuteAddress(address, reason);
}

void KepServer::UnmuteAddress(std::uint32_t address) {
    muted_.UnmuteAddress(address);
}

void KepServer::ReloadLists() {
    muted_.Load(folder_);
    options_.LoadIdLists(folder_);
    int admins = admins_.Load(folder_);
    log_.LogVerbose(Format("Loaded %d banned PCs.", int(options_.bannedPcs.size())));
    log_.LogVerbose(Format("Loaded %d banned sites.", int(options_.bannedSites.size())));
    log_.LogVerbose(Format("Loaded %d remote admins.", admins));
}

// The callback is optional; with none set the text is shown nowhere.
void KepServer::ShowComment(const std::string& text) {
    if (onComment) onComment(text);
}

// The ban needs no connected player: with a slot of -1 it is still written, and the log gets
// placeholders for address and info. The slot is not closed here, so a caller that wants the
// player gone must disconnect it afterwards, as AutoBanish does.
void KepServer::BanSerial(int slot, std::uint32_t serial, std::int64_t seconds, const std::string& reason) {
    std::string section = SerialName(serial);
    WriteSerialBan(folder_, section, seconds, reason);
    const ClientSlot* s = slot >= 0 && slot < kSlotCount ? &slots_[std::size_t(slot)] : nullptr;
    if (s && !reason.empty()) SendServerMessage(slot, reason);
    std::string text = Format("*** Banishing Player Serial Number %s from %s (%s)(%s)\r\n", section.c_str(),
                              s ? s->addressText.c_str() : "0.0.0.0:0", reason.c_str(),
                              s ? s->infoText.c_str() : kUnknownSlotInfo);
    log_.LogLine(text);
    log_.AppendTimestamped(kMasterLog, text);
    log_.AppendTimestamped(kBanishLog, text);
}

// Bans the serial for kAutoBanishSeconds and, when the player is connected, mutes the address too,
// since the address is known only from the slot.
void KepServer::AutoBanish(int slot, std::uint32_t serial, const std::string& reason) {
    bool connected = slot >= 0 && slot < kSlotCount && slots_[std::size_t(slot)].inUse;
    if (connected) {
        ClientSlot& s = slots_[std::size_t(slot)];
        std::string text = Format("Auto-Banish, %s from: %s\r\n", reason.c_str(), s.infoText.c_str());
        Mute(s.address, text);
        log_.AppendTimestamped(kMasterLog, text);
        log_.AppendTimestamped(kBanishLog, text);
    }
    // A slot that is not in use is passed on as -1, so that BanSerial does not log the address and
    // info of a client that has left. The disconnect comes last because BanSerial queues the
    // reason for the player, and closing the slot sends it.
    BanSerial(connected ? slot : -1, serial, kAutoBanishSeconds, reason);
    if (connected) DisconnectSlot(slot);
}

// Mutes the address only; the serial is not banned and can still connect from elsewhere.
void KepServer::BanishSlotAddress(int slot) {
    if (slot < 0 || slot >= kSlotCount || !slots_[std::size_t(slot)].inUse) return;
    ClientSlot& s = slots_[std::size_t(slot)];
    std::string text = Format("Muting User IP Address %s\r\n", s.addressText.c_str());
    log_.LogLine(text);
    log_.AppendTimestamped(kMasterLog, text);
    log_.AppendTimestamped(kBanishLog, text);
    Mute(s.address, Format("Manual-Banish: %s", s.infoText.c_str()));
    ++banDisconnects_;
    DisconnectSlot(slot);
}

// Takes the section name as text where BanSerial takes a number. The ban is written even when the
// slot is not in use; the message, the log entries and the disconnect need a connected player. The
// address is not muted.
void KepServer::BanishSerialText(int slot, const std::string& section, std::int64_t seconds,
                                 const std::string& reason) {
    WriteSerialBan(folder_, section, seconds, reason);
    if (slot < 0 || slot >= kSlotCount || !slots_[std::size_t(slot)].inUse) return;
    ClientSlot& s = slots_[std::size_t(slot)];
    if (!reason.empty()) SendServerMessage(slot, reason);
    std::string text = Format("*** Banishing Player Serial Number %s from %s (%s)(%s)\r\n", section.c_str(),
                              s.addressText.c_str(), reason.c_str(), s.infoText.c_str());
    log_.LogLine(text);
    log_.AppendTimestamped(kMasterLog, text);
    log_.AppendTimestamped(kBanishLog, text);
    ++banDisconnects_;
    DisconnectSlot(slot);
}

void KepServer::ToggleServerMuted(int entry) {
    constexpr std::size_t kServerReasonMax = 245;
    if (entry < 0 || entry >= kServerEntryCount) return;
    ServerEntry& e = masterTable_.At(entry);
    if (!e.inUse) return;
    // The entry's flag and the list of muted addresses change together here. The length limit
    // applies to the finished reason, prefix included, so a long check-in text loses its end.
    e.muted = e.muted ? 0 : 1;
    if (e.muted)
        Mute(e.address,
             Format("Server (pop %d): %s", e.players, e.checkInText.c_str()).substr(0, kServerReasonMax));
    else
        UnmuteAddress(e.address);
    MarkChanged();
}

// Finds the entry for the address or appends a new one, so the front of the list is the oldest. If
// all entries are locked none is erased and the list grows beyond its usual size. Use the returned
// reference only until the next call, which may erase the entry.
KepServer::AdminSource& KepServer::AdminSourceOf(std::uint32_t address) {
    for (auto& a : adminSources_)
        if (a.address == address) return a;
    if (adminSources_.size() >= std::size_t(kAdminSourceTableSize)) {
        // The oldest unlocked source makes room; locked ones keep their hour.
        for (auto it = adminSources_.begin(); it != adminSources_.end(); ++it) {
            if (it->locked) continue;
            adminSources_.erase(it);
            break;
        }
    }
    adminSources_.push_back(AdminSource{address, 0, false, 0});
    return adminSources_.back();
}

// No timer ends a lockout: the entry is unlocked, and its failures forgotten, when it is next
// asked about after kAdminLockoutMs.
bool KepServer::AdminSourceLocked(std::uint32_t address) {
    for (auto& a : adminSources_) {
        if (a.address != address || !a.locked) continue;
        if (!platform::clock::Elapsed(TickCount(), a.lockedTick, kAdminLockoutMs)) return true;
        a.locked = false;
        a.failures = 0;
    }
    return false;
}

// The text is password, command, target and argument: "abc MSG all hello there" leaves "hello
// there" as the argument, spaces kept. If one of the first three is missing nothing happens. A
// command runs only when the claimed serial is nonzero, is the connection's own and passes the
// password check.
void KepServer::RemoteAdmin(int slot, std::uint32_t value, const std::string& text) {
    ClientSlot& s = slots_[std::size_t(slot)];
    std::string logText = "<Ignored.>\r\n";
    std::string reply;
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return;
    std::string password = NextWord(text, at);
    std::string command = NextWord(text, at);
    std::string target = NextWord(text, at);
    std::string argument = text.substr(at);
    if (password.empty() || command.empty() || target.empty()) return;

    // Comes before the password check, so during a lockout even the right password is refused, and
    // the attempt is not counted.
    if (AdminSourceLocked(s.address)) {
        logText = "<refused: too many failures from this address.>\r\n";
        reply = kNotAuthorised;
    } else if (value != 0 && value == s.serial && admins_.Check(value, password)) {
        logText = ExecuteAdminCommand(slot, command, target, argument, reply);
    } else {
        // Failures count per connection and per address. A new connection starts with a fresh
        // count of its own, but the count of its address goes on.
        AdminSource& source = AdminSourceOf(s.address);
        ++s.adminFailures;
        ++source.failures;
        logText = "<not from a registered admin.>\r\n";
        reply = kNotAuthorised;
        if (s.adminFailures >= kAdminFailureLimit || source.failures >= kAdminFailureLimit) {
            logText = "<auto-banning unregistered remote admin.>\r\n";
            reply.clear();
            source.failures = 0;
            if (options_.autoBanish) {
                if (value != 0 && value == s.serial) {
                    std::uint32_t serial = s.serial;
                    // Logged here because this path returns before the common log lines at the
                    // end.
                    log_.AppendLog(kRemoteAdminLog, logText, true);
                    ShowComment(logText);
                    AutoBanish(slot, serial, logText);
                    return;
                }
                // The serial was never confirmed by this connection: only its address is banished.
                std::string mute =
                    Format("Auto-Banish, %s from: %s\r\n", logText.c_str(), s.infoText.c_str());
                Mute(s.address, mute);
                log_.AppendTimestamped(kMasterLog, mute);
                log_.AppendTimestamped(kBanishLog, mute);
                log_.AppendLog(kRemoteAdminLog, logText, true);
                ShowComment(logText);
                DisconnectSlot(slot);
                return;
            }
            logText = "<refusing this address for an hour.>\r\n";
            // Without autoBanish the connection stays open and only the address is locked. The
            // connection's own count is not reset, so one more failure after the lockout locks the
            // address again at once.
            source.locked = true;
            source.lockedTick = TickCount();
        }
    }
    log_.AppendLog(kRemoteAdminLog, logText, true);
    ShowComment(logText);
    // The command may have closed the administrator's own slot, for example a BOOT with his own
    // serial as the target.
    if (!reply.empty() && s.inUse) SendServerMessage(slot, reply);
}

// Returns the text for the log and puts the answer for the administrator into reply. targetSlot is
// -1 both for "all" and for a player who is not connected, so each command must look at all before
// it trusts the slot.
std::string KepServer::ExecuteAdminCommand(int slot, const std::string& command, const std::string& target,
                                           const std::string& argument, std::string& reply) {
    const std::string adminName = SerialName(slots_[std::size_t(slot)].serial);
    const bool all = EqualsNoCase(target, "all");
    const std::uint32_t number = TargetNumber(target);
    const int targetSlot = all ? -1 : FindSlotBySerial(number);
    if (EqualsNoCase(command, "MSG")) {
        // An argument of a single character counts as no message.
        if (argument.size() <= 1) {
            reply = "no message provided\r\n";
            return "<no message provided>\r\n";
        }
        // Must come before the send: RelayLine takes -1 as everyone, so a message to a player who
        // is not there would otherwise go to all clients.
        if (!all && targetSlot < 0) {
            reply = "that user not found\r\n";
            return "<that user not found>\r\n";
        }
        SendServerMessage(all ? -1 : targetSlot, argument);
        reply = "message sent\r\n";
        return "<message sent>\r\n";
    }
    if (EqualsNoCase(command, "BOOT")) {
        if (all) {
            reply = "cannot boot all\r\n";
            return "<cannot boot all>\r\n";
        }
        if (targetSlot < 0) {
            reply = "that user not found\r\n";
            return "<that user not found>\r\n";
        }
        DisconnectSlot(targetSlot);
        reply = "user booted\r\n";
        return "<user booted>\r\n";
    }
    if (EqualsNoCase(command, "BAN")) {
        if (all) {
            reply = "cannot ban all\r\n";
            return "<cannot ban all>\r\n";
        }
        // A targetSlot of -1 is allowed here: the serial of an absent player is banned all the
        // same, and only the muting and the disconnect fall away.
        AutoBanish(targetSlot, number,
                   Format("By Remote Admin %s: reason:%s", adminName.c_str(), argument.c_str()));
        reply = "user banned (ip and sernum)\r\n";
        return "<user banned (ip and sernum)>\r\n";
    }
    reply = "unknown command, try BOOT, BAN, or MSG\r\n";
    return "<unknown command>\r\n";
}

}  // namespace kep
