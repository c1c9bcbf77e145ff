// Start-up, Accept Calls, the timer duties, statistics and the title.
#include "kep_server.h"

#include <algorithm>
#include <cstdlib>

#include "../netlib/wire_constants.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/profile.h"
#include "platform/settings.h"

namespace kep {

namespace {
using platform::clock::Elapsed;
using platform::clock::TickCount;

// Servers' ids travel in ping answers XORed with this; a setting of the same value.
constexpr int kPickedPortTries = 8;
constexpr std::uint32_t kServerIdMask = 0x5A3C96E1u;
constexpr const char kServerIdMaskKey[] = "serverIdMask";
// The server password that also turns verbose mode on; a setting, none by default.
constexpr const char kVerboseCodeKey[] = "verboseCode";
}  // namespace

KepServer::KepServer(KepConfig config, std::string folder)
    : config_(std::move(config)),
      folder_(std::move(folder)),
      log_(folder_, config_.verbose),
      pool_(std::make_unique<PacketPool>()) {
    for (int i = 0; i < kSlotCount; ++i) slots_[std::size_t(i)].socket.Attach(this, i);
    // An accept is only posted and so handled later from the window's message loop, while UDP
    // reads run directly in the socket's callback. The callbacks capture this, so the object has
    // to stay at one address.
    listener_.onAccept = [this] { PostToWindow(kMsgClientAccept, 0, 0); };
    ownSocket_.onReadable = [this] { PollOwnSocket(); };
    masterSocket_.onReadable = [this] { PollMasterSocket(); };
}

KepServer::~KepServer() {
    // The owner may already have called Shutdown. SetPublic(false) clears the public flag there,
    // so a second run sends no second check-out.
    Shutdown();
}

void KepServer::Initialise(int storedListenPort) {
    // The options come first because both ClaimServerId and CheckVerboseCode work from them.
    options_.Load(folder_);
    reportedId_ = ClaimServerId(folder_, options_.serverId, idLock_);
    platform::Settings settings("Quill Fen", "Kep");
    CheckVerboseCode();
    // Settings hold signed ints. A mask with its top bit set passes through as a negative number,
    // and the cast restores the same bits.
    addressMask_ =
        std::uint32_t(settings.GetInt("Settings", qfwire::kAddressMaskKey, int(qfwire::kAddressMask)));
    serverIdMask_ = std::uint32_t(settings.GetInt("Settings", kServerIdMaskKey, int(kServerIdMask)));
    bangBang_ = settings.GetInt("Settings", "Bang Bang", 1) != 0;
    std::uint32_t now = TickCount();
    lastRateTick_ = now;
    listenPort_ = storedListenPort;
    // Zero counts as a given port and lets the system pick one; only a negative value means no
    // switch. A given port also makes the first OnTimer start listening without the administrator.
    if (config_.listenPortSwitch >= 0) listenPort_ = config_.listenPortSwitch;
    if (MasterRole()) log_.LogLine(Format("KEP Master Server, port:%d", config_.masterPort));
    log_.LogLine("KEP Server Started");
    ReloadLists();
    // Zero marks a check-in as due at once. It is set before SetPublic(true), which may replace it
    // with a later time while the settings fetch runs.
    checkInStamp_ = 0;
    if (config_.publicFlag) SetPublic(true);
    if (config_.serverName.size() > std::size_t(kServerNameMax)) config_.serverName.resize(kServerNameMax);
    SetStatus("Select port number and press 'Accept Calls' when ready.");
    // Without a window there is no Enter to press: the headless server says what it does instead.
    if (config_.listenPortSwitch < 0 && !platform::IsHeadless())
        log_.LogLine(Format("Press Enter in this window to accept calls on port %d", listenPort_));
    firstTick_ = true;
    usage_.Start(now);
    startTick_ = now;
    lastSecondTick_ = now;
}

void KepServer::CheckVerboseCode() {
    std::string code = platform::Settings("Quill Fen", "Kep").GetString("Settings", kVerboseCodeKey, "");
    if (options_.PasswordIsVerboseCode(code)) log_.SetVerbose(true);
}

void KepServer::SetStatus(const std::string& text) {
    status_ = text;
    MarkChanged();
}

void KepServer::MarkChanged() {
    // One posted message covers every change until TakeChanged clears the flag. The flag starts
    // out true, so nothing is posted before the window's first TakeChanged.
    if (changed_) return;
    changed_ = true;
    PostToWindow(kMsgShowChanges, 0, 0);
}

bool KepServer::TakeChanged() {
    bool was = changed_;
    changed_ = false;
    return was;
}

bool KepServer::AcceptCalls(int port) {
    listenPort_ = port;
    checkInInterval_ = kCheckInIntervalMs;
    lastReportedPort_ = 0;
    SetStatus("Creating Listen Socket");
    // The datagram socket takes the listen port's number too: a number the system picked may be
    // free for calls and taken for datagrams by another program, so another is picked.
    for (int tries = 1;; ++tries) {
        // A failure in either step, on a first try or a later one, closes the listener and ends
        // the call. Only a clash over the datagram socket leads to another try.
        if (!listener_.Create(std::uint16_t(port), platform::SocketKind::kStream, platform::kFdAccept) ||
            !listener_.Listen(platform::kDefaultListenBacklog)) {
            listener_.Close();
            listening_ = false;
            // The status is one line: the box's line break would cut it short.
            SetStatus(
                "Unable to create listen socket.  Are you sure you don't already have something listening "
                "at that port?");
            log_.LogLine(Format("Check Port Number: unable to listen on port %d", port));
            return false;
        }
        platform::SocketAddress bound;
        // With port 0 the real number is known only after binding. It must be in listenPort_
        // before EnsureOwnSocket, which binds the UDP socket to that same port.
        if (listener_.GetSockName(bound)) listenPort_ = bound.port;
        // A fixed port is tried once, since repeating it would ask for the same number. With port
        // 0, up to seven listeners are closed and replaced. If the eighth also lacks its UDP
        // socket, the server keeps that listener and takes calls without one.
        if (EnsureOwnSocket() || port != 0 || tries == kPickedPortTries) break;
        listener_.Close();
    }
    listening_ = true;
    // This saves the port asked for, not the one bound, so a stored 0 keeps meaning that the
    // system picks.
    platform::Settings("Quill Fen", "Kep").WriteInt("Settings", "Listen Port", port);
    // This comes before ListeningText, which falls back on the chosen address when no interface is
    // reported.
    ChooseOwnAddress();
    std::string text = ListeningText();
    SetStatus(text);
    log_.LogLine(text);
    return true;
}

std::string KepServer::ListeningText() const {
    std::string addresses;
    for (const platform::InterfaceAddress& a : platform::LocalInterfaceAddresses())
        addresses += (addresses.empty() ? "" : ", ") + platform::DottedIp(a.ip);
    if (addresses.empty()) addresses = ownAddressText_;
    return Format("Listening for incoming calls on port %d at every address of this machine (%s)",
                  listenPort_, addresses.c_str());
}

void KepServer::ChooseOwnAddress() {
    std::vector<std::uint32_t> ips = platform::LookupHostAddresses(platform::LocalHostName());
    if (ips.empty()) return;
    std::string file = folder_ + "/" + kPreferencesFile;
    std::string chosen = platform::DottedIp(ips.front());
    // The search runs from the last address down to index 1 and takes the first one not marked in
    // wrongIPs. With three addresses it tries index 2, then 1; if both are marked, index 0 is used
    // without looking at its own mark.
    for (std::size_t i = ips.size(); i-- > 1;) {
        std::string text = platform::DottedIp(ips[i]);
        if (platform::profile::GetInt("wrongIPs", text, 0, file) == 0) {
            chosen = text;
            break;
        }
    }
    ownAddressText_ = chosen;
}

void KepServer::SetPublic(bool on) {
    config_.publicFlag = on;
    MarkChanged();
    if (on) {
        if (settingsFetched_) {
            checkInStamp_ = 0;
            return;
        }
        // The maker's settings name the master and the versions; fetched once a run, for a game.
        // The first check-in waits for them, or it would go to a master the fetch may replace.
        settingsFetched_ = true;
        if (!config_.gameName.empty()) {
            // A fetch that never answers must not keep the server unlisted.
            checkInStamp_ = TickCount() - checkInInterval_ + kCheckInAwaitsFetchMs;
            StartSettingsFetch();
        }
        return;
    }
    // checkedIn_ is set when a check-in is sent, not when it is answered, so a check-out also goes
    // to a master that never replied.
    if (checkedIn_) SendCheckIn(true);
    checkedIn_ = false;
    SetStatus(ListeningText());
}

void KepServer::SetServerName(std::string_view name) {
    config_.serverName = std::string(name.substr(0, std::size_t(kServerNameMax)));
}

void KepServer::Shutdown() {
    StopSettingsFetch();
    // The check-out is sent while the sockets below are still open.
    if (config_.publicFlag) SetPublic(false);
    for (int i = 0; i < kSlotCount; ++i)
        if (slots_[std::size_t(i)].inUse) DisconnectSlot(i);
    listener_.Close();
    masterSocket_.Close();
    ownSocket_.Close();
    listening_ = false;
}

void KepServer::ScheduleCheckIn() {
    // Back-dating the stamp makes the ordinary interval test come due after the short delay. If
    // the interval were 600000 ms and the delay 5000, the stamp would lie 595000 ms in the past.
    // Unsigned wrap-around does no harm, as only differences are used.
    checkInStamp_ = TickCount() - checkInInterval_ + kCheckInAfterChangeMs;
}

bool KepServer::CreateMasterSocket() {
    if (masterSocket_.IsCreated()) return true;
    if (!MasterRole()) return false;  // no master port to bind
    if (!masterSocket_.Create(std::uint16_t(config_.masterPort), platform::SocketKind::kDatagram,
                              platform::kFdRead)) {
        log_.LogLine(Format("Unable to create master UDP port %d, error: %d", config_.masterPort,
                            int(masterSocket_.LastError())));
        return false;
    }
    return true;
}

void KepServer::OnTimer() {
    std::uint32_t now = TickCount();
    // The first tick finishes the start-up and returns, so the periodic duties begin with the next
    // one.
    if (firstTick_) {
        firstTick_ = false;
        if (hostName_.empty()) hostName_ = platform::LocalHostName();
        if (MasterRole()) CreateMasterSocket();
        if (config_.listenPortSwitch >= 0) AcceptCalls(listenPort_);
        return;
    }
    // MsUntilNextDuty repeats these conditions and the extra millisecond. Change both together, or
    // the window's timer wakes too early or too late.
    if (config_.publicFlag && listening_ &&
        (checkInStamp_ == 0 || Elapsed(now, checkInStamp_, checkInInterval_ + 1))) {
        SendCheckIn(false);
        checkInStamp_ = now;
        // This is kept apart from checkInStamp_, which ScheduleCheckIn may move back and which
        // would then give a false waiting time.
        checkInSentTick_ = now;
        checkedIn_ = true;
        ++checkInsSent_;
        awaitingAnswer_ = true;
        SetStatus("Sent UDP check-in to master, waiting for response...");
    }
    if (Elapsed(now, lastSecondTick_, kRefreshPeriodMs)) {
        // Counting from now instead of adding the period means a late timer does one refresh, not
        // a burst to catch up.
        lastSecondTick_ = now;
        OnceASecond();
    }
    WatchMasterAnswer(now);
}

std::uint32_t KepServer::MsUntilNextDuty() const {
    if (firstTick_) return kTimerPeriodMs;
    const std::uint32_t now = TickCount();
    std::int64_t best = std::int64_t(kRefreshPeriodMs);
    // The signed difference stays right when the tick counter wraps: due 0x10 with now 0xFFFFFFF0
    // gives 32 ms. An overdue duty gives a negative number, which the return below turns into 0.
    auto consider = [&](std::uint32_t due) { best = std::min<std::int64_t>(best, std::int32_t(due - now)); };
    consider(lastSecondTick_ + kRefreshPeriodMs);
    if (config_.publicFlag && listening_)
        consider(checkInStamp_ == 0 ? now : checkInStamp_ + checkInInterval_ + 1);
    if (awaitingAnswer_) consider(checkInSentTick_ + kMasterAnswerWaitMs + 1);
    return std::uint32_t(std::max<std::int64_t>(best, 0));
}

void KepServer::OnceASecond() {
    bool any = false;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!slots_[std::size_t(i)].inUse) continue;
        any = true;
        UpdateClientRow(i, false);
    }
    // The game description lasts only while some slot is in use, so an empty server stops showing
    // the last game.
    if (!any) gameInfo_.clear();
    if (MasterRole()) AgeServers(TickCount());
    RefreshStatistics();
    int rows = RowCount();
    if (rows != lastRows_) lastRows_ = rows;
    int serverPlayers = 0;
    if (MasterRole())
        for (int i = 0; i < kServerEntryCount; ++i)
            if (masterTable_.At(i).inUse) serverPlayers += masterTable_.At(i).players;
    std::string sample;
    // The sample text is written to the log only when Second returns true. The listen port in the
    // file name keeps servers that share a folder apart.
    if (usage_.Second(rows, serverPlayers, TickCount(), platform::clock::SecondsSince1970(), sample)) {
        log_.AppendLog(Format("kepMinutes-%d.csv", listenPort_), sample);
        usageSampled_ = true;
    }
    MarkChanged();
}

void KepServer::WatchMasterAnswer(std::uint32_t now) {
    if (!awaitingAnswer_ || !Elapsed(now, checkInSentTick_, kMasterAnswerWaitMs + 1)) return;
    // Clearing the flag first gives one report for each unanswered check-in.
    awaitingAnswer_ = false;
    const char* text =
        "No UDP response received from master server.  Perhaps we are behind a UDP-blocking firewall?";
    log_.LogLine(text);
    // Once a master has answered, a later silence goes to the log alone and leaves the status line
    // as it is.
    if (answers_ == 0) SetStatus(text);
}

void KepServer::RefreshStatistics() {
    std::uint32_t now = TickCount();
    std::uint32_t elapsed = now - lastRateTick_;
    // The test also keeps the divisor above zero. Until the window has passed, the old rates stay
    // on show and the byte counts go on growing.
    if (elapsed > kRateWindowMs) {
        // The result is ten times the bytes per second: 12000 bytes in 60000 ms gives 2000. The
        // 64-bit byte count keeps the product from overflowing.
        inRate_ = inBytes_ * 10000 / elapsed;
        outRate_ = outBytes_ * 10000 / elapsed;
        inBytes_ = outBytes_ = 0;
        lastRateTick_ = now;
    }
    // calls_ appears as "# Calls" here and as "# Players" in the master's text, where list
    // requests and connected servers are counted too.
    if (!MasterRole()) {
        statistics_ = Format(
            "# Calls: %d\r\n# PktDc: %d\r\n# DupDc: %d\r\n# IPDc: %d\r\n# IN: %lld bd\r\n# OUT: %lld bd\r\n",
            calls_, floodDisconnects_, duplicateDisconnects_, banDisconnects_, (long long)inRate_,
            (long long)outRate_);
    } else {
        statistics_ = Format(
            "# Clients: %d\r\n# Servers: %d\r\n# Players: %d\r\n# PktDc: %d\r\n# DupDc: %d\r\n# IPDc: "
            "%d\r\n# IN: %lld bd\r\n# OUT: %lld bd\r\n",
            listRequests_, serversConnected_, calls_, floodDisconnects_, duplicateDisconnects_,
            banDisconnects_, (long long)inRate_, (long long)outRate_);
    }
    MarkChanged();
}

std::string KepServer::UptimeText() const {
    std::uint32_t s = (TickCount() - startTick_) / 1000;
    // For example, 3725 seconds reads 1:02:05.
    return Format("%u:%02u:%02u", s / 3600, (s / 60) % 60, s % 60);
}

std::string KepServer::TitleText(const std::string& extra) const {
    std::string title;
    int rows = RowCount();
    if (rows > 0) title += Format("[%d on] ", rows);
    if (config_.publicFlag) title += "PUBLIC ";
    title += "KEP ";
    title += MasterRole() ? Format("MASTER %d ", config_.masterPort) : Format("%d ", listenPort_);
    // Text passed by the caller wins over titleExtra_. With three rows, a public server on port
    // 5000 and the text "x", the title is "[3 on] PUBLIC KEP 5000 - x".
    const std::string& shown = extra.empty() ? titleExtra_ : extra;
    if (!shown.empty()) title += "- " + shown;
    return title;
}

}  // namespace kep
