/*
 * Shows the guilds the worn guild can fight with the state of each war, declares new wars and
 * reports war points to the script. RefreshWarInfo empties the shared war tables and posts two
 * requests; their replies arrive as window messages in either order, and the list is filled once
 * both are in. FlushWarPoints posts points pending in the tables, remembering each post by tag
 * until its reply. A flush needs both replies loaded, so it must run before a refresh clears them.
 */
#include "community/guild_war_dlg.h"

#include <algorithm>
#include <cstdio>

#include "community/community_resources.h"
#include "community/guild_script.h"
#include "community/guild_wars.h"
#include "core/game_message_box.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "session/session_leave.h"
#include "world/fixed_text.h"

namespace {

constexpr int kUniformColumnWidth = 50;
constexpr int kNameColumnWidth = 140;
constexpr int kLeaderColumnWidth = 140;
// The three fixed columns take 330 pixels; the other 20 stay free beside the status column. In a
// list 500 wide the status column gets 150.
constexpr int kFixedColumnsWidth = 350;
constexpr int kOkBox = 0;
constexpr int kYesNoBox = 4;
constexpr int kYes = 6;

// Holds the window that last initialised itself, or null. It does not own the window.
CGuildWarDlg*& DialogSlot() {
    static CGuildWarDlg* dialog = nullptr;
    return dialog;
}

std::string Format(const char* format, auto... values) {
    char text[1400];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string WarBody(const GuildIdentity& me, std::int32_t gid) {
    return "world=" + GuildEncode(me.world) + Format("&gid=%d", gid);
}

}  // namespace

CGuildWarDlg* GuildWarDialog() {
    return DialogSlot();
}

CGuildWarDlg::CGuildWarDlg() : platform::Dialog(kGuildWarDialogId, nullptr, &CommunityResources()) {}

CGuildWarDlg::~CGuildWarDlg() {
    // The slot is cleared just when it still points here, so a window that has since taken it over
    // stays registered.
    if (DialogSlot() == this) DialogSlot() = nullptr;
}

bool CGuildWarDlg::OnInitDialog() {
    DialogSlot() = this;
    if (auto* list = Item<platform::ListView>(kIdcWarList)) {
        int width = list->GetClientRect().Width();
        list->InsertColumn(0, "Uniform", platform::LVCFMT_LEFT, kUniformColumnWidth);
        list->InsertColumn(1, "Guild Name", platform::LVCFMT_LEFT, kNameColumnWidth);
        list->InsertColumn(2, "Leader (vessa#)", platform::LVCFMT_LEFT, kLeaderColumnWidth);
        list->InsertColumn(3, "War Status", platform::LVCFMT_LEFT, width - kFixedColumnsWidth);
    }
    return true;
}

// The three reply messages come from the form posts this window starts. A points reply brings the
// post's result in wParam and its tag in lParam.
std::intptr_t CGuildWarDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case kMsgWarTargetsReply:
            OnTargetsReply();
            return 0;
        case kMsgWarListReply:
            OnWarListReply();
            return 0;
        case kMsgWarPointsReply:
            OnWarPointsReply(int(wParam), lParam);
            return 0;
        case platform::WM_DESTROY:
            if (DialogSlot() == this) DialogSlot() = nullptr;
            // Leaves the switch so that the base class also sees the message.
            break;
        case platform::WM_COMMAND:
            if (int(platform::LowWord(wParam)) == kIdcDeclareWar &&
                platform::HighWord(wParam) == platform::BN_CLICKED) {
                OnDeclareWar();
                return 0;
            }
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CGuildWarDlg::RefreshWarInfo() {
    // Points credited since the last load would be lost with the reload.
    if (!firstRefresh_) FlushWarPoints();
    // Both flags must be false before the requests go out. They keep FillWarList from mixing new
    // data with old, and hold back declaring and flushing until the reload is complete.
    targetsReceived_ = warListReceived_ = firstRefresh_ = false;
    TheGuildWarTables().wars.clear();
    TheGuildWarTables().targets.clear();
    if (auto* list = Item<platform::ListView>(kIdcWarList)) list->DeleteAllItems();
    GuildIdentity me;
    // Without a usable identity the list stays empty and nothing is requested.
    if (!GetGuildIdentity(me) || me.excluded) return;
    SetDlgItemText(kIdcWarStatus, "Fetching war info...");
    if (me.guildId == 0) {
        FillWarList();
        SetDlgItemText(kIdcWarStatus, "You must be in uniform.");
        return;
    }
    std::string url;
    // The two requests run at the same time, so each has its own reply message and its own file.
    MakeMyGuildCgiUrl(url, "targets", me.guildId, 0);
    PostGuildFormTo(url, WarBody(me, me.guildId), Handle(), kMsgWarTargetsReply, kWarTargetsReply);
    MakeMyGuildCgiUrl(url, "warlist", me.guildId, 0);
    PostGuildFormTo(url, WarBody(me, me.guildId), Handle(), kMsgWarListReply, kWarListReply);
}

// The flag is set before FillWarList, which checks it. Whichever of the two replies comes second
// does the actual filling.
void CGuildWarDlg::OnTargetsReply() {
    targetsReceived_ = true;
    LoadWarTargets();
    FillWarList();
}

void CGuildWarDlg::OnWarListReply() {
    warListReceived_ = true;
    LoadWarList();
    FillWarList();
}

// Called after each reply; the first call finds one flag still false and returns. The rows are
// rebuilt from the tables each time.
void CGuildWarDlg::FillWarList() {
    if (!targetsReceived_ || !warListReceived_) return;
    auto* list = Item<platform::ListView>(kIdcWarList);
    if (list == nullptr) return;
    list->DeleteAllItems();
    const GuildWarTables& t = TheGuildWarTables();
    std::int64_t now = platform::clock::SecondsSince1970();
    for (const WarTarget& target : t.targets) {
        int row = list->InsertItem(list->GetItemCount(), target.uniform);
        // OnDeclareWar reads the enemy's guild number back from here through the same casts.
        list->SetItemData(row, std::uintptr_t(std::uint32_t(target.guildId)));
        list->SetItemText(row, 1, target.guildName);
        list->SetItemText(row, 2, target.leaderName + " (" + FormatVessaId(target.leaderSerial) + ")");
        std::string status;
        if (IsAtWarWith(target.guildId)) {
            int w = FindWar(target.guildId);
            // The war is known, but there is no entry with scores for it, so the row gives the
            // bare fact.
            if (w < 0) {
                status = "At War!";
            } else {
                const GuildWar& war = t.wars[std::size_t(w)];
                // Scores are stored by the war's guild order and turned here to our side. With
                // iAmFirst false, a first score of 30 and a second of 12, mine is 12 and theirs
                // 30: "We are losing, 12 to 30", then the time left.
                int mine = war.iAmFirst ? war.firstScore : war.secondScore;
                int theirs = war.iAmFirst ? war.secondScore : war.firstScore;
                std::string left = FormatTimeLeft(war.endTime - now);
                if (mine == theirs)
                    status = Format("We are tied, w/%d pts, %s", mine, left.c_str());
                else if (mine < theirs)
                    status = Format("We are losing, %d to %d, %s", mine, theirs, left.c_str());
                else
                    status = Format("We are winning, %d to %d, %s", mine, theirs, left.c_str());
            }
        }
        list->SetItemText(row, 3, status);
    }
    const Hero* me = LocalHero();
    std::string uniform = me ? std::string(FixedText(me->guildName)) : std::string();
    SetDlgItemText(kIdcWarStatus, Format("War info updated for your guild, '%s.' ", uniform.c_str()));
}

// Checks identity, uniform, world, loaded data and selection in that order, so the player hears
// about the first thing that is lacking. The enemy's number is read from the selected row, so the
// selection test must precede it.
void CGuildWarDlg::OnDeclareWar() {
    GuildIdentity me;
    if (!GetGuildIdentity(me) || me.excluded) return;
    if (me.guildId == 0) {
        GameMessageBox(this, "Before you can declare war, you must don the uniform of a guild.",
                       "Put on a Uniform First", kOkBox);
        return;
    }
    if (me.world.empty()) {
        GameMessageBox(this, "Before you can declare war, you must incarnate in a world.",
                       "Are you incarnated?", kOkBox);
        return;
    }
    // Without both replies, IsAtWarWith below would be asked about tables that are empty or half
    // loaded.
    if (!targetsReceived_ || !warListReceived_) {
        GameMessageBox(this, "Sorry, I was unable to fetch the guild war information I needed.", "A Problem!",
                       kOkBox);
        return;
    }
    auto* list = Item<platform::ListView>(kIdcWarList);
    int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0) {
        GameMessageBox(this, "Please click on the uniform of the guild upon which you wish to declare war.",
                       "Select Enemy Guild", kOkBox);
        return;
    }
    std::int32_t enemy = std::int32_t(std::uint32_t(list->GetItemData(row)));
    // Zero is the number for no guild, so a row carrying it can't be declared on.
    if (enemy == 0) {
        GameMessageBox(this, "I'm sorry, something is goofed up with the target list.  My apologies!",
                       "A Problem!", kOkBox);
        return;
    }
    if (IsAtWarWith(enemy)) {
        GameMessageBox(this, "I appreciate your enthusiasm, but your guild is already at war with that one",
                       "Already at War", kOkBox);
        return;
    }
    std::string question =
        Format("Are you sure you want to declare war on '%s' (%s), in the name of your guild, '%s'?",
               list->GetItemText(row, 1).c_str(), list->GetItemText(row, 0).c_str(), me.uniform.c_str());
    if (GameMessageBox(this, question, "Declare War?", kYesNoBox) != kYes) return;
    std::string url;
    MakeMyGuildCgiUrl(url, "addWar", me.guildId, 0);
    // The answer goes to the main view as a message box. If its action is "warOk",
    // ShowGuildFormResults refreshes this window and the new war appears.
    PostGuildForm(url, "world=" + GuildEncode(me.world) + Format("&gid0=%d&gid1=%d", me.guildId, enemy));
    // Hidden, not destroyed: GuildWarDialog still finds the window, and replies and point flushes
    // go on working.
    ShowWindow(platform::SW_HIDE);
}

// Sends one form per war with points pending. The busy flag turns away a nested call while the
// loop is running.
void CGuildWarDlg::FlushWarPoints() {
    if (flushBusy_ || !targetsReceived_ || !warListReceived_) return;
    flushBusy_ = true;
    GuildIdentity me;
    auto& wars = TheGuildWarTables().wars;
    if (GetGuildIdentity(me) && !me.excluded && me.guildId != 0 && !wars.empty()) {
        for (GuildWar& w : wars) {
            std::int32_t points = w.pendingPoints;
            // Zeroed before the post, so points credited while the form is under way start a new
            // amount. A refused post adds its own amount back on top.
            w.pendingPoints = 0;
            if (points <= 0) continue;
            std::string url;
            MakeMyGuildCgiUrl(url, "wp", me.guildId, 0);
            // With 5 points in the war between guilds 12 and 34, the body ends in
            // "&p=5&war=12.34".
            std::string body =
                WarBody(me, me.guildId) + Format("&p=%d&war=%d.%d", points, w.firstGuild, w.secondGuild);
            std::intptr_t tag = nextTag_++;
            // Recorded before the post starts, so the entry exists by the time its reply is
            // handled. The tag differs for each post, which separates two flushes of the same war.
            inFlight_.push_back({tag, w.firstGuild, w.secondGuild, points});
            PostGuildFormTo(url, body, Handle(), kMsgWarPointsReply, kWarPointsReply, tag);
        }
    }
    flushBusy_ = false;
}

void CGuildWarDlg::OnWarPointsReply(int result, std::intptr_t tag) {
    auto it =
        std::find_if(inFlight_.begin(), inFlight_.end(), [tag](const InFlight& f) { return f.tag == tag; });
    if (it == inFlight_.end()) return;
    // Copied first, because erasing the entry makes the iterator invalid.
    InFlight sent = *it;
    inFlight_.erase(it);
    // Points the script did not take are kept for the next flush.
    if (result == 0) return;
    // Looks the war up by its two guilds, not by a kept index or pointer, since RefreshWarInfo may
    // have cleared and reloaded the table in the meantime. The points are added to those pending,
    // so credits made since the flush are kept.
    for (GuildWar& w : TheGuildWarTables().wars) {
        if (w.firstGuild == sent.firstGuild && w.secondGuild == sent.secondGuild) {
            w.pendingPoints += sent.points;
            return;
        }
    }
}
