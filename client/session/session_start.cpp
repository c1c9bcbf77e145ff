// "Play now": opening the network and the session, the library's callbacks and the player bio.
#include "session/session_start.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "core/frame_commands.h"
#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/process.h"
#include "play/play_rules.h"
#include "play/script/text_helpers.h"
#include "qfnet_exports.h"
#include "session/known_players.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/server_rules.h"
#include "session/session_leave.h"
#include "session/session_services.h"
#include "session/udp_file_socket.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {

constexpr std::int32_t kVariableReplyBytes = 4308;
constexpr std::size_t kCallbackPrefixMin = 5;
constexpr std::uint32_t kServerMessageFrameColour = 128;
constexpr std::uint32_t kServerMessageColour = 255;
constexpr std::int32_t kIconMuted = 16656;
constexpr std::int32_t kIconPlain = 256;
constexpr int kBuddyIconMax = 8;
constexpr std::size_t kFirstNameMax = 5;
constexpr std::size_t kSecondNameCap = 16;
// The first name's 5, the blank between the names and one to spare: with a maximum of 31 the
// second name could take 24, which kSecondNameCap then lowers to 16.
constexpr std::size_t kSecondNameReserve = 7;
constexpr int kFatalKindTimeBan = 1;
constexpr int kLogLevelFailure = 1;
constexpr std::uint32_t kSerialHighBit = 0x40000000u;

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(std::uint8_t(text[i])) != std::toupper(std::uint8_t(prefix[i]))) return false;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsNoCase(a, b);
}

// The game's own box; its types are the standard box's button sets.
int DefaultBox(std::string_view text, std::string_view caption, std::uint32_t buttons) {
    // Only the low four bits name the buttons; icon and default-button flags are dropped, so 0x24
    // (a question icon with Yes and No) becomes 4.
    constexpr std::uint32_t kButtonSetMask = 0xF;
    return GameMessageBox(MainFrame(), text, caption, int(buttons & kButtonSetMask));
}

// Yes on the box opens the download page.
void OfferDownload(const std::string& message, const char* caption) {
    // Goes through SessionBox so that a replaced box answers here too. Yes also starts the
    // client's closing, because OpenDownloadPage posts it; any other answer just returns.
    if (SessionBox()(message, caption, platform::MB_YESNO) == platform::IDYES) OpenDownloadPage();
}

// Undoes an open that the version, population or ban check turned down. Rights drop to 0 as well,
// so none from an earlier session remain. Each caller returns soon after, without reaching the
// channel part of OnOpenNetwork.
void CloseRefused(CMainFrame& frame) {
    QFNCloseNetwork(0);
    TheSessionLink().networkOpen = false;
    frame.sessionOpen = 0;
    frame.nameState = -1;
    MyRights() = 0;
}

void ShowServerMessage(std::string_view message) {
    PrintChat("***MESSAGE FROM SERVER***", kServerMessageFrameColour);
    PrintChat(message, kServerMessageColour);
    PrintChat("*****END OF MESSAGE******", kServerMessageFrameColour);
    AddAdminMessage(message);
    SessionLink& link = TheSessionLink();
    // The prompt may stand anywhere in the message, but the welcome has to begin it and counts
    // only while a prompt is pending, so the same words at another time start no second numbering
    // run.
    if (message.find(kPasswordPromptMark) != std::string_view::npos) {
        // The player answers in the administrator's window, which the message has raised.
        link.passwordPending = true;
    } else if (link.passwordPending && message.find("Correct password, welcome.") == 0) {
        // The numbering run before the welcome saw no peers; a second one finds the real host.
        link.passwordPending = false;
        QFNFlushMyNetworkInfo();
    }
}

std::string BrowserEntry(std::uint32_t serial, std::int32_t& icon) {
    char prefix[24];
    // Serials from 1 to 0x3FFFFFFF are shown in decimal; 0, those with the high bit set and those
    // negative as signed numbers are shown as eight hex digits. So 25 gives "Vessa 25" and
    // 0x40000001 gives "40000001".
    if (std::int32_t(serial) >= 1 && !(serial & kSerialHighBit))
        std::snprintf(prefix, sizeof prefix, "Vessa %d\t", int(serial));
    else
        std::snprintf(prefix, sizeof prefix, "%08X\t", unsigned(serial));
    std::string name = ReadSerNumInfo(serial, "lastIncarnationName");
    std::string text = prefix + (name.empty() ? std::string("<Unknown Vessa>") : name);
    int buddy = std::atoi(ReadSerNumInfo(serial, "buddyID").c_str());
    if (std::atoi(ReadSerNumInfo(serial, "muted").c_str()) != 0) {
        text += " (muted)";
        icon = kIconMuted;
    } else if (buddy >= 1 && buddy <= kBuddyIconMax) {
        // Buddy 1 gives 7, then 0x417, then 0x4170; buddy 8 gives 14 and 0x41E0. The sum stays
        // below 16 for 1 to 8, so the mask cuts nothing off. Muted is tested first, so a muted
        // buddy shows kIconMuted.
        icon = (((buddy + 6) & 15) | 0x410) * 16;
    } else {
        icon = kIconPlain;
    }
    return text;
}

// The idle limit follows "maxAFK"; it is armed only for sessions made through the browser.
void ApplyIdleRule() {
    // Has to run again whenever the rules are parsed, since the frame keeps its own copy of the
    // minutes; OnOpenNetwork and the kSessionRules callback both do so.
    if (CMainFrame* frame = MainFrame()) {
        frame->maxAfkMinutes = TheServerRules().maxAFK;
        frame->idleLimitArmed = TheServerFacts().throughBrowser;
    }
}

// The page is a setting: only a web address is opened, never a file or a program.
bool IsDownloadPageSafe(std::string_view page) {
    return StartsNoCase(page, "http://") || StartsNoCase(page, "https://");
}

bool IsPlaceholderName(std::string_view name) {
    for (std::string_view p : {"unknown", "?", "??", "???", "????", "?????"})
        if (EqualsNoCase(name, p)) return true;
    // An empty name counts as a placeholder, so PublishPlayerBio fills it in. The caller trims
    // first, since " ?" would not match.
    return name.empty();
}

}  // namespace

std::string& LastLookedUpName() {
    static std::string name;
    return name;
}

SessionLink& TheSessionLink() {
    static SessionLink link;
    return link;
}

std::function<int(std::string_view, std::string_view, std::uint32_t)>& SessionBox() {
    static std::function<int(std::string_view, std::string_view, std::uint32_t)> box = DefaultBox;
    return box;
}

std::function<std::string()>& SessionModeWords() {
    static std::function<std::string()> words = [] {
        platform::Application* app = platform::Application::Current();
        return app ? app->CommandLine() : std::string();
    };
    return words;
}

// Runs the whole opening when the network is closed, and only the channel part at the end when it
// is already open. A result of 0 means the client is frozen or the player cancelled; a refused
// session returns 1, having been dealt with here.
std::intptr_t CMainFrame::OnOpenNetwork(std::uintptr_t, std::intptr_t) {
    SessionLink& link = TheSessionLink();
    // The idle limit and the library's own failures close the network behind the session's back.
    if (link.networkOpen && QFNGetNetworkState() == 0) link.networkOpen = false;
    if (!link.networkOpen) {
        if (IsClientFrozen()) return 0;
        SetIncarnated(false);
        TheSessionStart() = SessionStartFields{};  // the last session's world choice is not this one's
        ServerFacts& facts = TheServerFacts();
        // The facts, rules and messages are cleared before the open, so whatever ONCallback stores
        // once the library has it is kept.
        facts = ServerFacts{};
        link.serverSession = false;
        link.passwordPending = false;
        // Set only around the library's open call and cleared before the result is looked at, so a
        // cancelled open does not leave it on.
        ModalDialogOpen() = true;
        ClearServerRules();
        ClearServerMessages();
        UpdateBioMinutes();
        std::string mode = SessionModeWords()();
        std::int32_t opened = QFNOpenNetwork(Handle(), mode.c_str(), &ONCallback);
        ModalDialogOpen() = false;
        if (opened == kOpenCancelled) return 0;
        link.networkType = QFNGetNetworkType();
        link.networkOpen = true;
        static const char* const kChannelNames[] = {"Solo Channel", "Mplayer Channel", "Modem Channel",
                                                    "LAN Channel"};
        if (link.networkType >= kNetworkNone && link.networkType <= kNetworkIpx)
            facts.name = kChannelNames[link.networkType];
        if (link.networkType == kNetworkIpx) link.serverSession = true;
        if (link.networkType == kNetworkTcp) {
            link.serverSession = true;
            // The rules must be in place before the idle limit and the maxPlayers test below read
            // them.
            ParseServerRules(1);
            ApplyIdleRule();
            std::string message;
            int verdict = CheckVersionPolicy(message);
            const ServerRules& rules = TheServerRules();
            // A maxPlayers of 0 means no limit; with 8, a population of 8 is already full. Only
            // these two verdicts give way, so a player who must upgrade still hears of the upgrade
            // first.
            if ((verdict == kVerdictWelcome || verdict == kVerdictServerDemandsNewer) &&
                rules.maxPlayers != 0 && TheServerFacts().population >= rules.maxPlayers)
                verdict = kVerdictFull;
            // Tested last, so that a time ban overrides every other verdict; kVerdictTimeBanned
            // has no case of its own and lands in default.
            if (IsTimeBanned()) verdict = kVerdictTimeBanned;
            switch (verdict) {
                case kVerdictMustUpgrade:
                    if (std::string page = DownloadPageAddress(); IsDownloadPageSafe(page))
                        OpenWebPage(page.c_str());
                    OfferDownload(message, "You need to upgrade");
                    CloseRefused(*this);
                    return 1;
                case kVerdictOptionalUpgrade:
                    // Whatever the answer, the open goes on as for a welcome; after Yes the client
                    // closes through the messages OpenDownloadPage has posted.
                    OfferDownload(message, "An Optional Upgrade is Available");
                    MyRights() = GetRights(PlayerSerial());
                    OpenUdpFileSocket(Handle());
                    break;
                case kVerdictWelcome:
                    MyRights() = GetRights(PlayerSerial());
                    OpenUdpFileSocket(Handle());
                    break;
                case kVerdictServerDemandsNewer:
                case kVerdictFull:
                    if (verdict == kVerdictServerDemandsNewer) {
                        OfferDownload(message, "Server Demands Newer Version");
                    } else {
                        char text[256];
                        std::snprintf(text, sizeof text,
                                      "The administrator of this server has set the rule 'maxPlayers' to %d, "
                                      "so there is no room for you at this time,",
                                      int(rules.maxPlayers));
                        SessionBox()(text, "Server is FULL", platform::MB_OK);
                    }
                    CloseRefused(*this);
                    if (View()) View()->SetGameMode(kModeMainMenu);
                    return 1;
                default:
                    PostMessage(kMsgFatalError, kFatalKindTimeBan);
                    CloseRefused(*this);
                    return 1;
            }
        }
    }
    if (link.networkOpen) {
        // Reached by a new network that passed the checks and by one that was open already, so the
        // channel, the player's number and openedTick are renewed each time.
        QFNOpenChannel(1, 0);
        nameState = -1;
        QFNGetMyNetworkInfo(&link.myIndex, &link.myNumber, &link.isHost, std::int32_t(PlayerSerial()),
                            kNetworkInfoWaitMs);
        sessionOpen = 1;
        pumpIdle = 1;
        link.openedTick = platform::clock::TickCount();
        PrintChat(kWelcomeText, ChatColour(kSystemChatColourSlot));
    } else {
        link.serverSession = false;
    }
    return 1;
}

std::int32_t ONCallback(std::int32_t code, std::int32_t a, std::int32_t b, char* text, std::int32_t length) {
    // The view ends at the terminating zero, not at length, which only tells whether there is
    // text; a line must therefore be zero-terminated. A null text gives an empty view, which the
    // prefix tests below refuse.
    std::string_view line =
        text && length > 0 ? std::string_view(text, std::strlen(text)) : std::string_view();
    switch (code) {
        case kSessionVariableReply: {
            // The library passes the length of the server's line, not of the record: the record's
            // own size word tells a reply.
            std::int32_t size = 0;
            if (text) std::memcpy(&size, text, sizeof size);
            if (size == kVariableReplyBytes)
                OnServerVariableReply(*reinterpret_cast<ServerVariableReply*>(text));
            return 0;
        }
        case kSessionRules:
            if (MainFrame() && line.size() >= kCallbackPrefixMin && StartsNoCase(line, "QF$")) {
                // "QF$" is cut off, then trailing control characters such as the line end, so
                // ParseRulesText gets only the rules themselves.
                std::string_view rules = line.substr(3);
                while (!rules.empty() && std::uint8_t(rules.back()) < ' ') rules.remove_suffix(1);
                // Rules the server sends again are taken in silence: the player saw them at the open.
                ParseRulesText(rules);
                ApplyIdleRule();
            }
            return 0;
        case kSessionBrowserAsksPlayerInfo:
            return 1;
        case kSessionBrowserPlayerChosen:
            if (!MainFrame()) return 0;
            if (std::string name = ReadSerNumInfo(std::uint32_t(b), "lastIncarnationName"); !name.empty()) {
                // Stored before the message is posted, so the name is in place when the message is
                // handled. A player with no stored name gets no message.
                LastLookedUpName() = name;
                MainFrame()->PostMessage(kMsgPlayerInfo, std::uintptr_t(a), b);
            }
            return 0;
        case kSessionBrowserPlayerEntry: {
            std::int32_t icon = kIconPlain;
            std::string entry = BrowserEntry(std::uint32_t(b), icon);
            if (text && length > 0) {
                // Room is kept for the final zero: with a length of 20 at most 19 characters are
                // copied. A longer entry is cut, and the icon is returned even when there is no
                // buffer.
                std::size_t n = std::min(entry.size(), std::size_t(length - 1));
                std::memcpy(text, entry.data(), n);
                text[n] = 0;
            }
            return icon;
        }
        case kSessionLinkLost:
            // A server that ends the session without a word (a boot) still leaves the player a line.
            if (MainFrame() && TheSessionLink().serverSession && TheSessionLink().networkType == kNetworkTcp)
                PrintChat(kServerEndedSessionText, ChatColour(kSystemChatColourSlot));
            return 0;
        case kSessionServerLine:
            if (MainFrame() && line.size() >= kCallbackPrefixMin && StartsNoCase(line, "QF@M"))
                ShowServerMessage(line.substr(4));
            return 0;
        default:
            return 0;
    }
}

void NetLogCallback(std::int32_t level, const char* text) {
    if (level != kLogLevelFailure || !text) return;
    PrintToLog(text);
}

// Replaces a placeholder name in place and leaves a real one alone. The field must have room for
// maximum + 1 bytes, as the final zero is written too.
void PublishPlayerBio(char* field, std::size_t maximum, int kind) {
    if (!field) return;
    std::string trimmed(TrimBlanks(std::string_view(field, strnlen(field, maximum + 1))));
    if (!IsPlaceholderName(trimmed)) return;
    std::string made;
    if (kind == 1) {
        made = MakeRandomName(maximum);
    } else {
        // A maximum below 7 would make the unsigned subtraction wrap round, so it gives 0 instead.
        // For 20 the parts are 5, a blank and up to 13.
        std::size_t second = maximum > kSecondNameReserve ? maximum - kSecondNameReserve : 0;
        made = MakeRandomName(kFirstNameMax) + " " + MakeRandomName(std::min(second, kSecondNameCap));
    }
    // Holds the limit whatever lengths the parts came out with, which the copy below relies on.
    made = made.substr(0, maximum);
    // Without a made-up name the stored one stays rather than becoming empty.
    if (TrimBlanks(made).empty()) return;
    std::memcpy(field, made.c_str(), made.size() + 1);
    QFNSetPlayerBio();
}

void PublishPlayerBio() {
    PlayerBio* bio = QFNGetPlayerBio();
    if (!bio) return;
    PublishPlayerBio(bio->alias, kBioNameMax, 1);
    PublishPlayerBio(bio->fullName, kBioNameMax, 2);
    std::snprintf(bio->serialText, sizeof bio->serialText, "%08X", unsigned(PlayerSerial()));
    bio->minutesPlayed = PlayerMinutesPlayed();
}

void UpdateBioMinutes() {
    if (PlayerBio* bio = QFNGetPlayerBio()) bio->minutesPlayed = PlayerMinutesPlayed();
}

int IsMyAddressTheServer() {
    char mine[kSocAddressTextSize] = {};
    std::int32_t port = 0;
    QFNGetMySocInfo(mine, &port);
    std::string_view server = TheServerFacts().address;
    server = server.substr(0, server.find(':'));
    // An empty server address must not match, or a lookup that leaves mine empty would make this
    // client the server.
    return !server.empty() && EqualsNoCase(mine, server) ? 1 : 0;
}

int IsServerSession() {
    return TheSessionLink().serverSession ? 1 : 0;
}

int CanChooseWorld() {
    return MainFrame() && TheSessionStart().mayChooseWorld ? 1 : 0;
}

void SetSessionPhase(int phase) {
    if (!MainFrame()) return;
    // Kept in two places: SessionPhase reads this one, and the local hero carries a copy when
    // there is one. Without a frame neither changes.
    ThePeerSession().phase = phase;
    if (Hero* me = LocalHero()) me->sessionPhase = phase;
}

int SessionPhase() {
    return ThePeerSession().phase;
}

std::string DownloadPageAddress() {
    return ClientSettings().GetString(kDownloadPageSection, kDownloadPageKey, kDownloadPageDefault);
}

void OpenDownloadPage() {
    std::string page = DownloadPageAddress();
    if (!IsDownloadPageSafe(page)) {
        TraceLog(kTraceDebugLog, ("Refused download page address: " + page).c_str());
    } else {
        platform::process::OpenUrl(page);
    }
    if (CMainFrame* frame = MainFrame()) {
        // Both are posted, so the caller can finish first, and the leave is queued ahead of the
        // close. This runs even when the page was refused.
        frame->PostMessage(kMsgLeave, 1);
        frame->PostMessage(platform::WM_CLOSE);
    }
}

SessionStartFields& TheSessionStart() {
    static SessionStartFields fields;
    return fields;
}
