// Check-in with a master server and the game server's own UDP socket: pings, player queries, the
// game-information text and the master's answer.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kep_server.h"
#include "key_value.h"
#include "platform/clock.h"

namespace kep {

namespace {

using platform::clock::TickCount;

// Words masked in the name of a ping answer, and the word that marks a datagram as abusive.
constexpr const char* kCensoredWords[] = {"fuck", "shit", "cunt", "bitch", "whore"};
// Must stay in lower case, because DatagramRefusal looks for it in text that has gone through
// LowerCase.
constexpr const char kOffensiveWord[] = "fuck";
constexpr std::size_t kIdFieldLength = 8;

// Commas separate the fields of the check-in text, so a comma inside a name would start a false
// field. The length does not change.
std::string Sanitised(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == ',') c = '.';
    return text;
}

// Matches ignore case and are found inside longer words as well. The mask is as long as the word,
// so the index and the size stay valid during the loop.
std::string Censored(std::string name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        for (const char* word : kCensoredWords) {
            std::size_t n = std::strlen(word);
            if (StartsWithNoCase(std::string_view(name).substr(i), word)) name.replace(i, n, n, '*');
        }
    }
    return name;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Counts days from 1 March of year 0 instead, so that the leap day falls at the end of a
    // counted year and month lengths follow one formula.
    z += 719468;
    // Division truncates toward zero, so negative day numbers are shifted first to round down; an
    // era is 400 years or 146097 days.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, which gives a year of the era from 0 to 399.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0 to February as 11. For day 0 the steps give era 4, year of era
    // 369, day of year 306 and month 10, hence day 1 and month 1.
    std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year: day 0 has 369 + 1600 = 1969 and becomes
    // 1970.
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The UTC calendar time read back as if it were local time, as peers expect in " //TM:".
std::uint32_t UtcAsLocalSeconds() {
    std::int64_t now = platform::clock::SecondsSince1970();
    platform::clock::LocalTime t;
    // Rounds down for times before 1970 as well, so that the rest stays from 0 to 86399: a time of
    // -1 gives day -1 and rest 86399.
    std::int64_t days = now >= 0 ? now / 86400 : (now - 86399) / 86400;
    std::int64_t rest = now - days * 86400;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int((rest / 60) % 60);
    t.second = int(rest % 60);
    // The result is off from the real time by the local zone's offset: one hour ahead of UTC, it
    // is 3600 less than now.
    return std::uint32_t(platform::clock::FromLocalTime(t));
}

bool IsHexText(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

// Gives the text shown in log lines, where a sender on this machine appears under the server's own
// address. Tests on addresses use from.ip and not this text.
std::string KepServer::SenderText(const platform::SocketAddress& from) const {
    std::string dotted = platform::DottedIp(from.ip);
    return dotted == "127.0.0.1" ? ownAddressText_ : dotted;
}

// Does nothing when the socket exists, so callers can ask before each send. The bound port is read
// back for the log because the system picks one when listenPort_ is 0.
bool KepServer::EnsureOwnSocket() {
    if (ownSocket_.IsCreated()) return true;
    if (!ownSocket_.Create(std::uint16_t(listenPort_), platform::SocketKind::kDatagram, platform::kFdRead)) {
        log_.LogLine(Format("Unable to create out-bound UDP port %d, error: %d", listenPort_,
                            int(ownSocket_.LastError())));
        return false;
    }
    platform::SocketAddress bound;
    ownSocket_.GetSockName(bound);
    log_.LogLine(Format("Created out-bound UDP port. m_port:%d, actualPort: %d (%s)", listenPort_, bound.port,
                        platform::DottedIp(bound.ip).c_str()));
    return true;
}

void KepServer::SendCheckIn(bool checkOut) {
    const std::string& master = config_.masterAddress;
    // An address of two characters or fewer counts as no master server, and nothing is sent.
    if (master.size() <= 2) return;
    if (!EnsureOwnSocket()) return;
    std::size_t colon = master.find(':');
    std::string host = master.substr(0, colon);
    // Without a colon the substr above has taken the whole text as the host, and the default port
    // applies.
    int port = colon == std::string::npos ? kDefaultMasterPort
                                          : int(std::strtol(master.c_str() + colon + 1, nullptr, 10));
    std::uint32_t ip = 0;
    if (platform::ResolveHost(host, ip) != platform::SocketError::kNone) {
        log_.LogLine(Format("Unable to find master server %s", host.c_str()));
        return;
    }
    // Kept before sending, because TakeOwnDatagram accepts an answer only from this address and
    // port.
    masterAddress_ = platform::SocketAddress{ip, std::uint16_t(port)};
    std::string text;
    if (checkOut) {
        text = "X";
    } else {
        std::string name = Sanitised(config_.serverName.substr(0, kServerNameMax));
        // The text is built by a function because it may be needed twice, the second time with
        // shorter game information. The name stands last, where a cut by the receiver would hit it
        // first.
        auto build = [&](const std::string& info) {
            return Format("!version=%d,nump=%d,gameid=%d,game=%s,host=%s,id=%08X,port=%d,info=%s,name=%s",
                          int(kProgramVersion), RowCount(), 0, Sanitised(config_.gameName).c_str(),
                          Sanitised(hostName_).c_str(), reportedId_, bangBang_ ? listenPort_ : 0,
                          info.c_str(), name.c_str());
        };
        std::string info = Sanitised(gameInfo_);
        text = build(info);
        // The master keeps 259 characters: shorten the game information so that the name survives.
        if (text.size() > std::size_t(kCheckInDatagramMax)) {
            // Only the game information gives way. If the text is 20 characters too long,
            // information of 50 characters is cut to 30, and information of 12 is dropped
            // entirely.
            std::size_t over = text.size() - kCheckInDatagramMax;
            info.resize(info.size() > over ? info.size() - over : 0);
            text = build(info);
        }
    }
    // One byte more than the text is sent, so that its closing NUL goes along; the ping and list
    // replies do the same.
    int sent = ownSocket_.SendTo(text.c_str(), int(text.size()) + 1, masterAddress_);
    log_.LogLine(Format("Checked in with master server (sent %d of %d) to %s:%d", sent, int(text.size()) + 1,
                        platform::DottedIp(ip).c_str(), port));
}

// The argument must be in the form StoredAddress gives, as the slots hold it; a raw from.ip may
// not match.
bool KepServer::IsConnectedAddress(std::uint32_t stored) const {
    for (const auto& s : slots_)
        if (s.inUse && s.address == stored) return true;
    return false;
}

// The two kinds of request have separate counters, so using up one does not block the other.
// HandleOwnDatagram passes false for pings and for player queries, which therefore share
// pingLimiter_.
bool KepServer::AllowFromSource(std::uint32_t ip, bool listRequest, std::uint32_t now) {
    return (listRequest ? listLimiter_ : pingLimiter_).Allow(ip, now);
}

// Returns the log line for a datagram that is to be ignored, or empty text for one to handle. The
// tests run in order and the first match decides the text. refuse is a separate result: it is set
// for banned serials, sites and PCs and for malformed queries, but stays false for a muted address
// or an offensive word, though these return text too.
std::string KepServer::DatagramRefusal(const std::string& text, bool& refuse, bool master,
                                       const platform::SocketAddress& from) {
    refuse = false;
    std::string who = Format("%s:%d", SenderText(from).c_str(), from.port);
    const char* lead = master ? "Master Ignored UDP from" : "Ignoring UDP from";
    // Drops the command letter, so that the field lookups see only the information behind it.
    std::string rest = text.size() > 1 ? text.substr(1) : std::string();
    if (!master && muted_.IsMuted(StoredAddress(from.ip)))
        return Format("Ignoring UDP from banned IP Address %s sent command: %s", who.c_str(), text.c_str());
    if (auto serial = FindInfoValue(rest, "sernum")) {
        BanState ban = CheckSerialBan(folder_, *serial);
        // A check can report a serial as forgiven; that is remembered here so that TakeForgiven
        // can report it once later.
        if (ban.forgiven) RememberForgiven(*serial);
        if (ban.banned) {
            refuse = true;
            return Format("%s banned serNum %s sent command: %s", lead, who.c_str(), text.c_str());
        }
    }
    char kind = text.empty() ? 0 : text[0];
    if (kind == '?' || kind == 'P') {
        auto serNum = FindInfoValue(rest, "serNum");
        auto d = FindInfoValue(rest, "d=");
        auto w = FindInfoValue(rest, "w=");
        auto v = FindInfoValue(rest, "v=");
        // Pings and '?' queries must carry all four fields, with d, w and v exactly eight
        // characters long. A serNum of one to four characters is malformed unless it is "0": "123"
        // is refused, while "0", an empty one and "12345" pass this test.
        bool malformed = !serNum || !d || !w || !v || d->size() != kIdFieldLength ||
                         v->size() != kIdFieldLength || w->size() != kIdFieldLength ||
                         (serNum->size() >= 1 && serNum->size() <= 4 && *serNum != "0");
        if (malformed) {
            refuse = true;
            return Format("%s banned query %s sent command: %s", lead, who.c_str(), text.c_str());
        }
    }
    // A missing or empty value is not listed, but one of the wrong length counts as listed
    // whatever the list holds. "0000002A" is compared as 42, "2A" matches at once for its length,
    // and eight characters that are not all hex match nothing.
    auto listed = [](const std::optional<std::string>& value, const std::vector<std::uint32_t>& list,
                     bool zeroNeverMatches) {
        if (!value || value->empty()) return false;
        if (value->size() != kIdFieldLength) return true;
        if (!IsHexText(*value)) return false;
        std::uint32_t id = std::uint32_t(std::strtoul(value->c_str(), nullptr, 16));
        if (zeroNeverMatches && id == 0) return false;
        for (std::uint32_t banned : list)
            if (banned == id) return true;
        return false;
    };
    auto d = FindInfoValue(rest, "d=");
    if (listed(d, options_.bannedSites, false)) {
        refuse = true;
        return Format("%s banned site %s sent command: %s", lead, who.c_str(), text.c_str());
    }
    auto w = FindInfoValue(rest, "w=");
    // For PCs an id of 0 does not match even if the list holds 0; for sites, above, it does.
    if (listed(w, options_.bannedPcs, true)) {
        refuse = true;
        return Format("%s banned PC [dr:%s] %s sent command: %s", lead, w->c_str(), who.c_str(),
                      text.c_str());
    }
    // Only the beginning of the text is lowered and searched, up to kOffensiveScanMax characters,
    // which bounds the work for each datagram.
    std::string lower = LowerCase(std::string_view(text).substr(0, kOffensiveScanMax));
    if (lower.find(kOffensiveWord) != std::string::npos) {
        refuse = false;
        return Format("%s banned BIO %s sent command: %s", lead, who.c_str(), text.c_str());
    }
    return {};
}

std::string KepServer::BuildPingReply() const {
    std::string reply = "#name=" + Censored(config_.serverName);
    if (!gameInfo_.empty()) reply += " [" + gameInfo_ + "]";
    if (!options_.rules.empty()) reply += " //Rules: " + options_.rules;
    // The mask is applied by exclusive or, so applying the same mask again gives the id back: 12
    // masked with FF is ED, and ED masked with FF is 12.
    reply += Format(" //ID:%08X", reportedId_ ^ serverIdMask_);
    reply += Format(" //TM:%08X", UtcAsLocalSeconds());
    reply += Format(" //US:%d.%d.%d", usage_.RecentSum(0), usage_.RecentSum(1), usage_.RecentSum(2));
    return reply;
}

// Connections whose serial is still 0 are left out. A list without entries is the bare letter, and
// a serial of 26 adds "1A,".
std::string KepServer::BuildPlayerList(bool withAddresses) const {
    std::string text = withAddresses ? "R" : "Q";
    int added = 0;
    for (const auto& s : slots_) {
        if (!s.inUse || s.serial == 0) continue;
        // The length is tested before an entry is added, so the text can pass kQueryListTextMax by
        // one entry, at most 18 characters for "%X|%X,".
        if (added >= kQueryListEntries || text.size() >= std::size_t(kQueryListTextMax)) break;
        text += withAddresses ? Format("%X|%X,", s.serial, s.address) : Format("%X,", s.serial);
        ++added;
    }
    return text;
}

void KepServer::PollOwnSocket() {
    char buffer[kOwnReadSize];
    platform::SocketAddress from;
    for (;;) {
        int n = ownSocket_.ReceiveFrom(buffer, kOwnReadSize, from);
        // Reads until nothing is left, since one notification can stand for several datagrams. An
        // empty datagram gives 0 and does not end the loop.
        if (n < 0) break;
        TakeOwnDatagram(buffer, n, from);
    }
}

void KepServer::TakeOwnDatagram(const char* data, int length, const platform::SocketAddress& from) {
    length = std::clamp(length, 0, kOwnReadSize);
    // The master's answer is binary; it counts only from the master asked.
    if (length >= kMasterAnswerSize && data[0] == 'M') {
        if (from == masterAddress_)
            HandleMasterAnswer(reinterpret_cast<const std::uint8_t*>(data), length);
        else
            log_.LogIgnored(Format("Ignoring master answer from %s:%d", SenderText(from).c_str(), from.port));
        // Leaves in both cases, so a binary answer from another sender is not read as text either.
        return;
    }
    // The text ends at its first NUL and keeps at most one byte less than a read takes.
    const int kept = std::min(length, kOwnReadSize - 1);
    HandleOwnDatagram(std::string(data, TextLength(data, kept)), length, from);
}

// The refusal test comes before everything else, and a refused datagram gets no reply. A refused
// ping still has its information used for matching connections; other refused commands end with
// the log line.
void KepServer::HandleOwnDatagram(const std::string& text, int, const platform::SocketAddress& from) {
    std::uint32_t now = TickCount();
    std::string who = SenderText(from);
    bool refuse = false;
    std::string refusal = DatagramRefusal(text, refuse, false, from);
    if (!refusal.empty()) {
        log_.LogIgnored(refusal);
        if (!text.empty() && text[0] == 'P') {
            std::string info = text.substr(1);
            // The call that follows is known by this ping, so that it is refused as the banned
            // serial it is and not taken for another player who pinged from the same address.
            auto serial = FindInfoValue(info, "sernum");
            if (serial && CheckSerialBan(folder_, *serial).banned)
                infoCache_.Store(StoredAddress(from.ip), info.substr(0, kPlayerInfoMax));
            // A banned player's ping after it connected anonymously still finds its connection.
            BanTestConnected(from, info);
        }
        return;
    }
    char kind = text.empty() ? 0 : text[0];
    switch (kind) {
        case 'P': {
            // Tested before the reply is built; a ping over the limit is dropped without a reply
            // or log line, and its information is neither cached nor matched to a connection.
            if (!AllowFromSource(from.ip, false, now)) return;
            std::string reply = BuildPingReply();
            ownSocket_.SendTo(reply.c_str(), int(reply.size()) + 1, from);
            std::string info = text.substr(1);
            log_.LogLine(Format("Got ping from client %s:%d (%s), we said: %s", who.c_str(), from.port,
                                info.c_str(), reply.c_str()));
            // Cached by the real source, so that a client on this machine is matched to its connection.
            std::uint32_t stored = StoredAddress(from.ip);
            infoCache_.Store(stored, info);
            // An accepted ping is matched as well, which gives the connection its latest ping
            // information and may end it if the serial turns out to be banned.
            BanTestConnected(from, info);
            MarkChanged();
            break;
        }
        case 'Q':
        case 'R': {
            if (!AllowFromSource(from.ip, false, now)) return;
            // Addresses go only to players on this server.
            bool withAddresses = kind == 'R' && IsConnectedAddress(StoredAddress(from.ip));
            // An 'R' from an address that is not connected gets the bare letter, 'R' from a player
            // gets serials with addresses, and 'Q' gets serials alone.
            std::string reply =
                kind == 'R' && !withAddresses ? std::string("R") : BuildPlayerList(kind == 'R');
            ownSocket_.SendTo(reply.c_str(), int(reply.size()) + 1, from);
            log_.LogVerbose(Format("Got user-query from client %s:%d (%s), we said: %s", who.c_str(),
                                   from.port, text.c_str(), reply.c_str()));
            break;
        }
        case 'G':
            if (!IsConnectedAddress(StoredAddress(from.ip))) {
                log_.LogIgnored(
                    Format("Ignoring game info from %s:%d, not a connected client", who.c_str(), from.port));
                return;
            }
            // The text replaces the old one and appears in later ping replies and check-ins; a
            // bare "G" clears it.
            gameInfo_ = text.substr(1, kGameInfoMax);
            log_.LogVerbose(
                Format("Client %s:%d set gameInfoString: %s", who.c_str(), from.port, gameInfo_.c_str()));
            break;
        default:
            log_.LogVerbose(
                Format("Client %s:%d sent unknown command: %s", who.c_str(), from.port, text.c_str()));
            break;
    }
}

// Players behind one address (a household, a LAN party, a carrier's NAT) are told apart by the
// serial their ping names; a ping naming no connected serial is the one connection from that
// address still unknown, when there is exactly one.
int KepServer::SlotOfPing(std::uint32_t address, const std::string& serialText) const {
    // Missing text counts as serial 0, which skips the exact match and leaves only the search for
    // an unknown connection.
    const std::uint32_t serial = serialText.empty() ? 0 : SerialFromText(serialText);
    int unknown = -1, unknownCount = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        const ClientSlot& s = slots_[std::size_t(i)];
        if (!s.inUse || s.address != address) continue;
        // An exact match wins at once, even when unknown connections from the same address were
        // passed on the way.
        if (serial != 0 && s.serial == serial) return i;
        if (s.serial == 0) {
            unknown = i;
            ++unknownCount;
        }
    }
    // With two unknown connections the ping could belong to either, so none is chosen. With one
    // unknown and one known under another serial, the unknown one is taken.
    return unknownCount == 1 ? unknown : -1;
}

// Finds the connection a ping belongs to, keeps the ping's information with it and ends the
// connection if it was anonymous and the named serial is banned. When no single connection fits,
// nothing changes.
void KepServer::BanTestConnected(const platform::SocketAddress& from, const std::string& info) {
    std::string serialText = FindInfoValue(info, "sernum").value_or("");
    int i = SlotOfPing(StoredAddress(from.ip), serialText);
    if (i < 0) return;
    ClientSlot& s = slots_[std::size_t(i)];
    log_.LogVerbose(Format("Client %s:%d matched search string %s: with sel %d, num %d",
                           SenderText(from).c_str(), from.port, platform::DottedIp(from.ip).c_str(), i,
                           RowCount()));
    s.lastPingInfo = info.substr(0, kPlayerInfoMax);
    // A connection that was not known at connect is tested now that it has a serial; one known
    // then had its test and stays until something it does ends it.
    if (s.serial != 0 || serialText.empty()) return;
    BanState ban = CheckSerialBan(folder_, serialText);
    if (!ban.banned) return;
    std::string line = Format("*** This serial number (%s) is banned\r\n", serialText.c_str());
    log_.LogLine(line);
    log_.AppendTimestamped(kMasterLog, line);
    log_.AppendTimestamped(kBanishLog, line);
    // The greeting must go out before DisconnectSlot, while the slot still has its connection.
    SendServerMessage(i, BanishedGreeting(ban));
    ++floodDisconnects_;
    DisconnectSlot(i);
}

void KepServer::RememberForgiven(const std::string& serialText) {
    // A serial already waiting is not added twice, so a player who pings repeatedly takes up one
    // place.
    if (std::find(forgivenPending_.begin(), forgivenPending_.end(), serialText) != forgivenPending_.end())
        return;
    // New entries go to the end, so the first one is the oldest and makes room when the list is
    // full.
    if (forgivenPending_.size() >= std::size_t(kForgivenPendingMax))
        forgivenPending_.erase(forgivenPending_.begin());
    forgivenPending_.push_back(serialText);
}

// Takes the entry out as it reports it, so a second call for the same serial gives false unless it
// was remembered again in between.
bool KepServer::TakeForgiven(const std::string& serialText) {
    auto it = std::find(forgivenPending_.begin(), forgivenPending_.end(), serialText);
    if (it == forgivenPending_.end()) return false;
    forgivenPending_.erase(it);
    return true;
}

void KepServer::HandleMasterAnswer(const std::uint8_t* data, int) {
    std::uint32_t now = TickCount();
    // Unsigned subtraction stays right when the tick counter wraps: sent at FFFFFFF0 and answered
    // at 00000010 gives 32 ms.
    std::uint32_t ping = now - checkInSentTick_;
    pingTotal_ += ping;
    ++answers_;
    lastPing_ = ping;
    awaitingAnswer_ = false;
    double average = double(pingTotal_) / answers_;
    // A moving average in which the newest ping weighs one tenth: a trend of 100 and a ping of 200
    // give 110.
    trend_ = trend_ * 0.9 + ping * 0.1;
    // The address arrives with its highest byte first, but the port below with its lowest first:
    // port bytes 39 30 00 00 in hex make 3039, which is 12345.
    std::uint32_t seen =
        std::uint32_t(data[4]) << 24 | std::uint32_t(data[5]) << 16 | std::uint32_t(data[6]) << 8 | data[7];
    int seenPort = int(std::uint32_t(data[8]) | std::uint32_t(data[9]) << 8 | std::uint32_t(data[10]) << 16 |
                       std::uint32_t(data[11]) << 24);
    masterSeenAddress_ = platform::DottedIp(seen);
    masterSeenPort_ = seenPort;
    // Check-ins without an answer so far; the log shows 0 when the difference is negative.
    int dropped = checkInsSent_ - answers_;
    log_.LogLine(Format(
        "Got UDP Response from Master Server, it thinks we are %s: %d. Last Ping: %u ms, Avg: %0.1f ms, "
        "Trend: %0.1f ms (%d dropped)",
        masterSeenAddress_.c_str(), seenPort, ping, average, trend_, dropped > 0 ? dropped : 0));
    // A stored port of 0 means there is no earlier report to compare with, so that answer does not
    // shorten the interval.
    if (lastReportedPort_ != 0 && lastReportedPort_ != seenPort) {
        std::uint32_t old = checkInInterval_;
        // The product is formed in 64 bits because a long interval times the percentage could
        // overflow 32. The result is held at kMinCheckInIntervalMs, and an interval already there
        // stays the same and logs no reduction.
        std::uint32_t reduced = std::uint32_t(std::uint64_t(checkInInterval_) * kPortChangePercent / 100);
        checkInInterval_ = reduced < kMinCheckInIntervalMs ? kMinCheckInIntervalMs : reduced;
        log_.LogLine(Format("Master server feels our port number changed from %d to %d since last check-in",
                            lastReportedPort_, seenPort));
        if (checkInInterval_ != old)
            log_.LogLine(
                Format("Reduced check-in from %u to %u sec in case router is timing out udp sockets.",
                       old / 1000, checkInInterval_ / 1000));
    }
    // Stored after the comparison above, which needs the port of the previous answer.
    lastReportedPort_ = seenPort;
    // When the master sees another address or port than the server's own, the status names the
    // pair it sees as needing a port forward; otherwise it shows just the ping trend.
    if (masterSeenAddress_ != ownAddressText_ || seenPort != listenPort_)
        SetStatus(ListeningText() + Format(" (need port forward from %s:%d) (ping %0.1f ms)",
                                           masterSeenAddress_.c_str(), seenPort, trend_));
    else
        SetStatus(ListeningText() + Format(" (ping %0.1f ms)", trend_));
}

}  // namespace kep
