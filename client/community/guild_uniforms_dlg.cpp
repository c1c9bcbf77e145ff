/*
 * Lists the guilds the vessa belongs to and lets the player wear, take off or quit one. Opening
 * the window fetches an ini file from the guild script, fills one row per guild and stores each
 * guild's enemy and ally lists in the vessa's settings. The buttons then work from the selected
 * row: its text holds uniform, rank and exclusivity, and its item data the guild number. Closing
 * goes through Close, which recomputes relations from the stored lists. Old results are uploaded
 * before the worn guild changes.
 */
#include "community/guild_uniforms_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "community/community_resources.h"
#include "community/fetch_file_dlg.h"
#include "community/guild_results.h"
#include "community/guild_script.h"
#include "community/guild_wars.h"
#include "community/roster.h"
#include "core/game_message_box.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/controls_list_view.h"
#include "platform/profile.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"

namespace {

constexpr int kUniformColumnWidth = 70;
constexpr int kRankColumnWidth = 110;
constexpr int kIdColumnWidth = 55;
constexpr int kExclusiveColumnWidth = 60;
// The sum of the four other columns, 70 + 110 + 55 + 60. The guild name gets what is left: 205
// pixels in a list 500 wide.
constexpr int kFixedColumnsWidth = 295;
constexpr int kRankColumn = 2;
constexpr int kExclusiveColumn = 4;
constexpr int kNameColumn = 1;
constexpr int kOkBox = 0;
constexpr int kYesNoBox = 4;
constexpr int kYes = 6;

std::string Format(const char* format, auto... values) {
    char text[4096];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The key is a pattern holding one %d: "u%d" with 3 reads "u3". A missing key gives an empty
// string, which the callers turn into 0 where they expect a number.
std::string ReadValue(const std::string& section, const char* key, int i, const std::string& file) {
    char name[16];
    std::snprintf(name, sizeof name, key, i);
    char value[kUniformValueChars + 1];
    platform::profile::GetString(section, name, "", value, sizeof value, file);
    return value;
}

}  // namespace

CGuildUniformsDlg::CGuildUniformsDlg(platform::Window* parent)
    : platform::Dialog(kGuildUniformsDialogId, parent, &CommunityResources()) {}

// Returns true on a failed fetch as well, so the window stays open with its error text and an
// empty list. Putting on or quitting then stops at the request to select a guild.
bool CGuildUniformsDlg::OnInitDialog() {
    auto* list = Item<platform::ListView>(kIdcUniformList);
    if (auto* ok = GetDlgItem(platform::IDOK)) ok->ShowWindow(platform::SW_HIDE);
    if (list == nullptr) return true;
    int width = list->GetClientRect().Width();
    list->InsertColumn(0, "Uniform", platform::LVCFMT_LEFT, kUniformColumnWidth);
    list->InsertColumn(1, "Guild Name", platform::LVCFMT_LEFT, width - kFixedColumnsWidth);
    list->InsertColumn(2, "Rank", platform::LVCFMT_LEFT, kRankColumnWidth);
    list->InsertColumn(3, "ID", platform::LVCFMT_LEFT, kIdColumnWidth);
    list->InsertColumn(4, "Exclusive", platform::LVCFMT_LEFT, kExclusiveColumnWidth);
    SetDlgItemText(kIdcUniformStatus, "Fetching your uniforms...");
    // Paints the status text now, before the fetch starts and keeps this method from returning.
    UpdateWindow();

    const Hero* me = LocalHero();
    std::string name = me ? std::string(FixedText(me->name)) : std::string();
    std::string url;
    MakeMyGuildCgiUrl(url, "uniform", 0, 0);
    SpacesToPlus(url);
    std::string file = GuildReplyFile(kUniformReply);
    if (!FetchFileWithDialog(this, "Fetching Uniforms", url, file, 1)) {
        SetDlgItemText(kIdcUniformStatus, "Something went horribly wrong fetching your uniforms...");
        return true;
    }
    SetDlgItemText(
        kIdcUniformStatus,
        Format("%s belongs to these guilds.  Pick the one you wish to champion today.", name.c_str()));
    // The reply's section is named after serial and vessa, for example "00A1B2C3.Red Fox", with
    // the name unencoded, unlike in the address.
    std::string section = Format("%08X.%s", PlayerSerial(), name.c_str());
    // The file has just been fetched again under the same name, so values cached from an earlier
    // opening must be dropped before reading.
    platform::profile::ForgetCache();
    int count = platform::profile::GetInt(section, "num", 0, file);
    // Entries are numbered from 1 to "num". When "num" is missing the count is 0 and the list
    // stays empty.
    for (int i = 1; i <= count; ++i) {
        std::string uniform = ReadValue(section, "u%d", i, file);
        std::string guildName = ReadValue(section, "n%d", i, file);
        std::string rank = ReadValue(section, "r%d", i, file);
        std::int32_t id = std::atoi(ReadValue(section, "i%d", i, file).c_str());
        bool exclusive = std::atoi(ReadValue(section, "w%d", i, file).c_str()) != 0;
        // Saved under the uniform's name, because UpdateGuildRelations looks the lists up by the
        // uniform worn. Each opening replaces the lists stored for the uniforms it reads.
        StoreGuildListOfUniform("enemies", uniform, ReadValue(section, "e%d", i, file));
        StoreGuildListOfUniform("allies", uniform, ReadValue(section, "a%d", i, file));
        int row = list->InsertItem(list->GetItemCount(), uniform);
        // Goes through 32 unsigned bits so that a negative number is not sign-extended in a wider
        // item value. The buttons reverse the same casts.
        list->SetItemData(row, std::uintptr_t(std::uint32_t(id)));
        list->SetItemText(row, 1, guildName);
        list->SetItemText(row, 2, rank);
        list->SetItemText(row, 3, Format("%d", id));
        // OnPutOnUniform compares this text with "yes", so the two must change together.
        list->SetItemText(row, 4, exclusive ? "yes" : "");
    }
    return true;
}

std::intptr_t CGuildUniformsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    // Handles clicks on the three guild buttons; other notifications from them go on to the base
    // class.
    if (message == platform::WM_COMMAND && platform::HighWord(wParam) == platform::BN_CLICKED) {
        switch (int(platform::LowWord(wParam))) {
            case kIdcPutOnUniform:
                OnPutOnUniform();
                return 0;
            case kIdcRemoveUniform:
                OnRemoveUniform();
                return 0;
            case kIdcQuitGuild:
                OnQuitGuild();
                return 0;
            default:
                break;
        }
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CGuildUniformsDlg::OnCancel() {
    Close(platform::IDCANCEL);
}

// However it closes: the uniform worn may have changed who is a friend or a foe.
void CGuildUniformsDlg::Close(int result) {
    // Looks up the lists that OnInitDialog stored, for the uniform now worn.
    UpdateGuildRelations();
    EndDialog(result);
}

// Each refusal shows a box and returns, leaving the window open for another choice. The window
// closes after the uniform has been put on.
void CGuildUniformsDlg::OnPutOnUniform() {
    auto* list = Item<platform::ListView>(kIdcUniformList);
    int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0) {
        GameMessageBox(this, "Please select which guild uniform you would like to put on.",
                       "No Guild Selected", kOkBox);
        return;
    }
    // Posts what was earned so far under the guild still worn, so it must stay ahead of the new
    // guildNumber.
    UploadGuildResults();
    // An upload that sent the results leaves the tick at 0, which blocks later uploads. Setting it
    // again starts a new 20-minute interval.
    GuildResultsDueTick() = platform::clock::TickCount();
    std::string rank = list->GetItemText(row, kRankColumn);
    // The rank is read back from the list text. Someone whose petition is pending or refused is
    // listed with the guild but may not wear its uniform.
    if (EqualsNoCase(rank, "Petitioner")) {
        GameMessageBox(this,
                       "Your petition to join this guild has not yet been evaluated.  Try again later, or "
                       "contact the guildmeister for that guild.",
                       "Petition Pending", kOkBox);
        return;
    }
    if (EqualsNoCase(rank, "Reject")) {
        GameMessageBox(this,
                       "Your petition to join this guild was rejected.  Try not to take it personally and "
                       "instead try another guild, or create one of your own.",
                       "Petition Rejected", kOkBox);
        return;
    }
    // An exclusive guild is refused as soon as the list has a second row; as the sole row it can
    // be worn.
    if (list->GetItemText(row, kExclusiveColumn) == "yes" && list->GetItemCount() >= 2) {
        GameMessageBox(this,
                       "This guild demands that its members belong to no other guilds.  You must quit all "
                       "other guilds before donning its uniform.",
                       "Loyalty Oath Required", kOkBox);
        return;
    }
    Hero* me = LocalHero();
    if (me == nullptr) return;
    me->guildNumber = std::int32_t(std::uint32_t(list->GetItemData(row)));
    // The uniform's name is cut to 15 characters before it goes into the hero's fixed-size field.
    CopyFixedText(me->guildName, list->GetItemText(row, 0).substr(0, kUniformNameChars));
    SendPacket('U');
    RefreshRosterRow(me->serial);
    // The war window's targets and scores belong to the guild worn, so they are loaded again after
    // the change.
    RefreshGuildWarDialog();
    Close(platform::IDOK);
}

// Passing the vessa's own number makes the match in TakeOffUniform hold. The window stays open,
// and relations are recomputed when it closes.
void CGuildUniformsDlg::OnRemoveUniform() {
    if (const Hero* me = LocalHero()) TakeOffUniform(me->guildNumber);
}

void CGuildUniformsDlg::OnQuitGuild() {
    auto* list = Item<platform::ListView>(kIdcUniformList);
    int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0) {
        GameMessageBox(this, "Please select which guild you would like to quit.", "No Guild Selected",
                       kOkBox);
        return;
    }
    std::string uniform = list->GetItemText(row, 0);
    std::string guildName = list->GetItemText(row, kNameColumn);
    std::string question = Format(
        "Are you sure you want to quit this guild?\r\n\r\n\"%s\" - %s\r\n\r\nIf you later change your mind "
        "you "
        "will have to go through the entire petition process again.\r\n\r\nQuit \"%s\"?",
        uniform.c_str(), guildName.c_str(), guildName.c_str());
    if (GameMessageBox(this, question, "Quit Guild?", kYesNoBox) != kYes) return;
    std::int32_t id = std::int32_t(std::uint32_t(list->GetItemData(row)));
    // Does nothing unless the guild being quit is the one worn. If it is, its results are uploaded
    // before the quit form goes out.
    TakeOffUniform(id);
    std::string url;
    // The check sent in the form is computed from the random number in this very address, so the
    // address must not be rebuilt between the two lines.
    int random = MakeMyGuildCgiUrl(url, "quit", id, 0);
    PostGuildForm(url, Format("huh=%d", GuildQuitCheck(id, random, PlayerSerial())));
    // Doesn't wait for the script's answer: PostGuildForm directs that to the main view, which
    // outlives this window.
    Close(platform::IDOK);
}

// Blocks until the window closes. The result is IDOK after a uniform was put on or a guild quit,
// and IDCANCEL after a cancel.
int RunGuildUniformsDialog(platform::Window* parent) {
    PlaySoundByName("OpenDialog.wav");
    CGuildUniformsDlg dialog(parent);
    return dialog.DoModal();
}
