#pragma once
// The game server's core: the 128 client slots and the relay, the listening socket, the timer
// duties, check-in with a master server, the master-server role and the UDP queries. Plain code
// driven by the messages and the timer of the window that owns it (CKepMainDlg); it posts its
// socket messages to that window.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin_list.h"
#include "client_slot.h"
#include "kep_config.h"
#include "kep_limits.h"
#include "master_table.h"
#include "packet_pool.h"
#include "platform/socket_async.h"
#include "platform/types.h"
#include "player_info_cache.h"
#include "server_log.h"
#include "server_options.h"
#include "settings_fetch.h"
#include "source_limiter.h"
#include "usage_figures.h"

namespace kep {

// The listener and the two UDP sockets: accepts go to the window as kMsgClientAccept, datagrams
// are read when the socket reports them.
class CServerListenSocket : public platform::AsyncSocket {
public:
    std::function<void()> onAccept;
    std::function<void()> onReadable;

protected:
    void OnAccept(platform::SocketError) override {
        if (onAccept) onAccept();
    }
    void OnReceive(platform::SocketError) override {
        if (onReadable) onReadable();
    }
};

// What the window tells the administrator after the settings fetch.
struct SettingsNotice {
    enum Kind { kNone, kUpgradeAvailable, kMustUpgrade } kind = kNone;
    std::string text;
    std::string caption;
};

class KepServer {
public:
    // folder: the program folder, where every server file lives.
    KepServer(KepConfig config, std::string folder);
    ~KepServer();
    KepServer(const KepServer&) = delete;
    KepServer& operator=(const KepServer&) = delete;

    // The window that receives the socket messages; set before anything runs.
    void SetWindow(platform::WindowHandle window) { window_ = window; }
    // Dialog initialisation: options, ban lists, ports, the public flag.
    void Initialise(int storedListenPort);

    // Window messages.
    void OnClientAccept();
    void OnClientClosed(int slot, std::uint32_t connection);
    void OnClientLine(std::uintptr_t wParam, std::intptr_t lParam);
    void OnTimer();
    // Milliseconds until OnTimer has a duty due (0 when one is overdue): the window's timer sleeps
    // that long, so an idle server wakes about once a second rather than at every tick.
    std::uint32_t MsUntilNextDuty() const;

    // One datagram as the own UDP socket's or the master socket's read gave it (length bytes).
    void TakeOwnDatagram(const char* data, int length, const platform::SocketAddress& from);
    void TakeMasterDatagram(const char* data, int length, const platform::SocketAddress& from);

    // Accept Calls; false (with the reason in the status line) when the port cannot be listened on.
    bool AcceptCalls(int port);
    void SetPublic(bool on);
    // The name edit's text: what ping replies and later check-ins call this server.
    void SetServerName(std::string_view name);
    // The master role's UDP socket on the master port; true when it exists.
    bool CreateMasterSocket();
    // Check-out and close every socket.
    void Shutdown();

    // Relay.
    int GuardLine(int slot, const std::uint8_t* line, int length);
    void DispatchKepCommand(int slot, const std::uint8_t* p, int length);
    int RelayLine(int sender, int target, int length, const std::uint8_t* bytes);
    void SendServerMessage(int target, const std::string& text);
    void SendAddressBindings(int target, std::uint32_t serialOrZero);
    void UpdateClientRow(int slot, bool disconnecting);
    int FindSlotBySerial(std::uint32_t value) const;
    int CheckPreDataDuplicates(int slot, std::uint32_t address, int limit);
    void DisconnectSlot(int slot);

    // The settings fetch: kMsgSettingsFetched brings its outcome.
    void StartSettingsFetch();
    SettingsNotice OnSettingsFetched(bool failed);
    void StopSettingsFetch();
    // kMsgPostedLogLine: the fetch worker's lines into the log.
    void LogFetchLines();

    // Server variables.
    void HandleVariableRequest(bool isSet, int slot, const std::string& text);
    void SendVariableReply(int sender, int target, std::uint32_t serial, const std::string& file,
                           const std::string& category, const std::string& name, const std::string& value);

    // Bans and remote administration.
    void RemoteAdmin(int slot, std::uint32_t value, const std::string& text);
    void BanSerial(int slot, std::uint32_t serial, std::int64_t seconds, const std::string& reason);
    void AutoBanish(int slot, std::uint32_t serial, const std::string& reason);
    void Mute(std::uint32_t address, const std::string& reason);
    void UnmuteAddress(std::uint32_t address);
    const MutedList& Muted() const { return muted_; }
    // Verbose mode also comes on when the server password is the verbose-mode code (a setting).
    void CheckVerboseCode();
    // Every list from disk again: muted addresses, banned PCs and sites, administrators.
    void ReloadLists();
    // The administrator's commands on a client row and a server row.
    void BanishSlotAddress(int slot);
    // Bans a serial text for seconds; with a slot, the player hears the reason and is disconnected.
    void BanishSerialText(int slot, const std::string& section, std::int64_t seconds,
                          const std::string& reason);
    void ToggleServerMuted(int entry);
    const std::string& Folder() const { return folder_; }
    // Shows a comment or remote-administration text to the administrator (the comments window).
    std::function<void(const std::string&)> onComment;

    // Called by the client sockets.
    bool PostToWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    PacketPool& Pool() { return *pool_; }
    void FlushSlot(int slot);
    // kMsgFlushOutput: every slot with queued output sends it in one go.
    void OnFlushOutput();

    // What the window shows.
    const ClientSlot& Slot(int i) const { return slots_[std::size_t(i)]; }
    const MasterTable& Servers() const { return masterTable_; }
    const ServerLog& Log() const { return log_; }
    ServerLog& Log() { return log_; }
    const std::string& StatusText() const { return status_; }
    const std::string& StatisticsText() const { return statistics_; }
    std::string UptimeText() const;
    std::string TitleText(const std::string& extra = {}) const;
    bool Listening() const { return listening_; }
    int ListenPort() const { return listenPort_; }
    int RowCount() const;
    bool MasterRole() const { return config_.masterPort > 0; }
    bool MasterSocketOpen() const { return masterSocket_.IsCreated(); }
    // Whether check-ins publish the listening port ("Bang Bang").
    bool BangBang() const { return bangBang_; }
    void SetBangBang(bool on) { bangBang_ = on; }
    const KepConfig& Config() const { return config_; }
    ServerOptions& Options() { return options_; }
    const UsageFigures& Usage() const { return usage_; }
    UsageFigures& Usage() { return usage_; }
    // True once after a ten-minute usage sample (the graphs are painted again).
    bool TakeUsageSampled() {
        bool was = usageSampled_;
        usageSampled_ = false;
        return was;
    }
    // True once after something the window shows changed.
    bool TakeChanged();

private:
    // Timer duties and check-in.
    void ScheduleCheckIn();
    void SendCheckIn(bool checkOut);
    // The UDP socket on the listen port: callers' pings (who they are) and world choices arrive
    // there, on a private server as on a public one.
    bool EnsureOwnSocket();
    void RefreshStatistics();
    void OnceASecond();
    void WatchMasterAnswer(std::uint32_t now);
    void ChooseOwnAddress();
    // The listener takes calls at every address of the machine; the status says so and names them.
    std::string ListeningText() const;
    void SetStatus(const std::string& text);

    // UDP.
    void PollOwnSocket();
    void PollMasterSocket();
    void HandleOwnDatagram(const std::string& text, int length, const platform::SocketAddress& from);
    void HandleMasterDatagram(const std::string& text, const platform::SocketAddress& from);
    void HandleCheckIn(const std::string& text, const platform::SocketAddress& from);
    void HandleCheckOut(const platform::SocketAddress& from);
    void HandleListRequest(const std::string& text, const platform::SocketAddress& from);
    void HandleMasterAnswer(const std::uint8_t* data, int length);
    // The tests that make a datagram ignored; the reason text (empty when it passes).
    std::string DatagramRefusal(const std::string& text, bool& refuse, bool master,
                                const platform::SocketAddress& from);
    std::string BuildPingReply() const;
    std::string BuildPlayerList(bool withAddresses) const;
    std::string SenderText(const platform::SocketAddress& from) const;
    bool IsConnectedAddress(std::uint32_t storedAddress) const;
    bool AllowFromSource(std::uint32_t ip, bool listRequest, std::uint32_t now);
    void AgeServers(std::uint32_t now);

    // Relay helpers.
    int SendToSlot(int i, const std::uint8_t* bytes, int length);
    void OnConnectSequence(int slot);
    void Flood(int slot, std::uint32_t elapsed);
    void ShowComment(const std::string& text);
    // Bans tested on a ping: the connection from that address, and expiries the connect greets.
    void BanTestConnected(const platform::SocketAddress& from, const std::string& info);
    int SlotOfPing(std::uint32_t address, const std::string& serialText) const;
    std::string BanishedGreeting(const BanState& ban) const;
    void RememberForgiven(const std::string& serialText);
    bool TakeForgiven(const std::string& serialText);
    // Remote administration refusals by source address, kept across connections.
    struct AdminSource {
        std::uint32_t address = 0;
        int failures = 0;
        bool locked = false;
        std::uint32_t lockedTick = 0;
    };
    AdminSource& AdminSourceOf(std::uint32_t address);
    bool AdminSourceLocked(std::uint32_t address);
    std::string ExecuteAdminCommand(int slot, const std::string& command, const std::string& target,
                                    const std::string& argument, std::string& reply);
    bool CheckTladdr(int slot, const std::uint8_t* at, int remaining);

    KepConfig config_;
    std::string folder_;
    ServerLog log_;
    ServerOptions options_;
    MutedList muted_;
    AdminList admins_;
    std::vector<AdminSource> adminSources_;
    std::vector<std::string> forgivenPending_;
    SettingsFetch settingsFetch_;
    std::unique_ptr<PacketPool> pool_;
    PlayerInfoCache infoCache_;
    MasterTable masterTable_;
    platform::WindowHandle window_ = platform::kNoWindow;
    std::uint32_t addressMask_ = 0;
    std::uint32_t serverIdMask_ = 0;
    bool bangBang_ = true;

    std::array<ClientSlot, kSlotCount> slots_;
    CServerListenSocket listener_;
    CServerListenSocket masterSocket_;
    CServerListenSocket ownSocket_;
    std::uint32_t nextConnection_ = 0;
    std::vector<int> dirtySlots_;
    bool flushPosted_ = false;

    // Statistics.
    std::uint32_t lastRateTick_ = 0;
    std::int64_t inRate_ = 0, outRate_ = 0, inBytes_ = 0, outBytes_ = 0;
    int floodDisconnects_ = 0, duplicateDisconnects_ = 0, banDisconnects_ = 0, calls_ = 0;
    int listRequests_ = 0, serversConnected_ = 0;

    // Listening and check-in.
    std::string ownAddressText_ = "127.0.0.1";
    std::string hostName_;
    std::string gameInfo_;
    int listenPort_ = kDefaultListenPort;
    bool listening_ = false;
    bool checkedIn_ = false;
    bool settingsFetched_ = false;
    std::uint32_t checkInStamp_ = 0;
    std::uint32_t checkInSentTick_ = 0;  // the send itself, for the answer time
    std::uint32_t checkInInterval_ = kCheckInIntervalMs;
    int lastReportedPort_ = 0;
    int checkInsSent_ = 0, answers_ = 0;
    std::int64_t pingTotal_ = 0;
    std::uint32_t lastPing_ = 0;
    double trend_ = kInitialTrendMs;
    bool awaitingAnswer_ = false;
    std::string masterSeenAddress_;
    int masterSeenPort_ = 0;
    platform::SocketAddress masterAddress_{};  // resolved at each check-in; answers only from it
    bool firstTick_ = true;
    std::uint32_t startTick_ = 0;
    std::uint32_t lastSecondTick_ = 0;
    std::string status_;
    std::string statistics_;
    // Tells the window once until it takes the change: its timer sleeps until the next duty.
    void MarkChanged();
    bool changed_ = true;
    int lastRows_ = 0;
    std::string titleExtra_;  // shown in the title while the settings fetch runs
    UsageFigures usage_;
    bool usageSampled_ = false;

    // Per-source limits on list requests and pings.
    platform::FileLock idLock_;
    std::uint32_t reportedId_ = 0;
    SourceLimiter listLimiter_{kListRequestIntervalMs, kListRequestsPerInterval};
    SourceLimiter pingLimiter_{kPingIntervalMs, kPingsPerSecond};
};

}  // namespace kep
