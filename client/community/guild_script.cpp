/*
 * Builds the guild script's addresses, posts forms to it and shows its answers as message boxes or
 * web pages. An address is made first, PostGuildFormTo sends the form with a reply file name, and
 * the window it names gets a message when the answer is in. Forms sent through PostGuildForm
 * report to the main view, and ShowGuildFormResults reads that reply file. The quit check depends
 * on the random number in the address, so both must come from the same MakeGuildCgiUrl call.
 */
#include "community/guild_script.h"

#include <cstdio>

#include "chat/chat_pane.h"
#include "community/form_post.h"
#include "community/guild_war_dlg.h"
#include "community/guild_wars.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/vessas_view.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/profile.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {

constexpr char kGuildHostDefault[] = "http://guilds.quillfen.example";
constexpr char kSettingsSection[] = "Preferences";
constexpr std::uint32_t kQuitKeyDefault = 0x5A17C3E9;
constexpr std::uint32_t kCreateMaskDefault = 0x3C96A5D2;
constexpr std::uint32_t kQuitGuildMultiplier = 2654435761u;
constexpr std::uint32_t kQuitRandomMultiplier = 40503u;
constexpr std::uint32_t kNonNegative31 = 0x7FFFFFFF;
constexpr int kOkBox = 0;
constexpr int kYesNoBox = 4;
constexpr int kYes = 6;
constexpr int kShowAndLoad = 0;

// The profile stores signed numbers; the casts carry the 32-bit pattern through unchanged.
std::uint32_t SettingKey(const char* key, std::uint32_t fallback) {
    return std::uint32_t(ClientSettings().GetInt(kSettingsSection, key, std::int32_t(fallback)));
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

}  // namespace

// Works on bytes: "A/B c" becomes "A%2FB+c". A real plus sign turns into %2B, so it can't be
// mistaken for a blank.
std::string GuildEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes must be unsigned. A signed char above 0x7F would be negative, and its shift would
    // index outside kHex.
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void SpacesToPlus(std::string& text) {
    for (char& c : text)
        if (c == ' ') c = '+';
}

// Joins host, script path, action, guild number, serial with name, random number and extra. With
// action "quit", guild 12, serial 0xA1B2C3, name "Red Fox", random 77 and extra 0, the part after
// the script path is "quit/12/00A1B2C3.Red+Fox/77/00000000". Callers that need a check value must
// keep the returned random number, since each call draws a new one.
int MakeGuildCgiUrl(std::string& out, std::string_view action, std::int32_t guildId, std::uint32_t serial,
                    std::string_view name, std::uint32_t extra) {
    int random = platform::GameRand().Next();
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "/%d/%08X.", guildId, serial);
    char tail[32];
    std::snprintf(tail, sizeof tail, "/%d/%08X", random, extra);
    // The script path begins with a slash, so slashes ending the configured host are removed to
    // avoid a double one.
    std::string host = ClientSettings().GetString(kSettingsSection, "guildServer", kGuildHostDefault);
    while (!host.empty() && host.back() == '/') host.pop_back();
    out = host + kGuildScriptPath + GuildEncode(action) + numbers + GuildEncode(name) + tail;
    return random;
}

// Without a local vessa the name part stays empty and the address is still built.
int MakeMyGuildCgiUrl(std::string& out, std::string_view action, std::int32_t guildId, std::uint32_t extra) {
    const Hero* me = LocalHero();
    std::string name = me ? std::string(FixedText(me->name)) : std::string();
    return MakeGuildCgiUrl(out, action, guildId, PlayerSerial(), name, extra);
}

// The path depends on the name alone, so posts given the same reply name share one file. Forms
// that can be under way together need different names.
std::string GuildReplyFile(std::string_view name) {
    std::string folder = platform::fs::CurrentFolder() + "\\temp";
    if (!platform::fs::IsFolder(folder)) platform::fs::CreateFolderChain(folder);
    return folder + "\\" + std::string(name);
}

// Address and body are taken by value because the blanks are replaced in place. The tag is passed
// on with the post; the war window uses it to tell its point replies apart.
int PostGuildFormTo(std::string url, std::string body, platform::WindowHandle window, std::uint32_t message,
                    std::string_view replyName, std::intptr_t tag) {
    SpacesToPlus(url);
    SpacesToPlus(body);
    return StartFormPost(url, body, window, message, GuildReplyFile(replyName), tag);
}

// The view is the window that receives the answer, so without one nothing is posted.
int PostGuildForm(std::string url, std::string body) {
    CVessasView* view = MainView();
    if (view == nullptr) return 0;
    return PostGuildFormTo(std::move(url), std::move(body), view->Handle(), kMsgGuildFormResults,
                           kGuildFormReply);
}

void ShowGuildFormResults(platform::Window* parent) {
    std::string file = GuildReplyFile(kGuildFormReply);
    // The reply file keeps its name from one post to the next, so cached values could belong to an
    // earlier answer. This must come before the first read.
    platform::profile::ForgetCache();
    char title[kGuildReplyValueChars + 1], url[kGuildReplyValueChars + 1], msg[kGuildReplyValueChars + 1],
        action[kGuildReplyValueChars + 1];
    platform::profile::GetString("MESSAGEBOX", "title", "", title, sizeof title, file);
    platform::profile::GetString("MESSAGEBOX", "url", "", url, sizeof url, file);
    platform::profile::GetString("MESSAGEBOX", "msg", "", msg, sizeof msg, file);
    platform::profile::GetString("MESSAGEBOX", "action", "", action, sizeof action, file);
    // A reply lacking a message or a title shows nothing, and its action is ignored too.
    if (msg[0] == '\0' || title[0] == '\0') return;
    // Without a usable address the box just informs, with an OK button. With one it asks yes or
    // no, and yes opens the page.
    if (std::string_view(url).size() < std::size_t(kGuildUrlMinChars)) {
        GameMessageBox(parent, msg, title, kOkBox);
        // The dialog the war was declared from shows it, on any session that could declare it.
        if (EqualsNoCase(action, "warOk"))
            if (CGuildWarDlg* dialog = GuildWarDialog()) dialog->RefreshWarInfo();
        return;
    }
    if (GameMessageBox(parent, msg, title, kYesNoBox) != kYes) return;
    // The script's address is outside input: only web pages are opened.
    if (!IsWebLink(url)) return;
    if (CVessasView* view = MainView()) view->OnShowWebPage(kShowAndLoad, url);
}

// War pages add the world and guild number as a query and open nothing for a missing or excluded
// identity. The "create" page carries a check value in the address's last field; other pages carry
// 0 there.
void OpenGuildPage(std::string_view action) {
    CVessasView* view = MainView();
    if (view == nullptr) return;
    std::string url;
    const bool wars = action == "myWars" || action == "worldWars" || action == "worldWarLadder";
    if (wars) {
        GuildIdentity me;
        if (!GetGuildIdentity(me) || me.excluded) return;
        MakeMyGuildCgiUrl(url, action, me.guildId, 0);
        char query[32];
        std::snprintf(query, sizeof query, "&gid=%d", me.guildId);
        url += "?world=" + GuildEncode(me.world) + query;
    } else if (action == "create") {
        MakeMyGuildCgiUrl(url, action, 0, GuildCreateCheck(PlayerSerial()));
    } else {
        MakeMyGuildCgiUrl(url, action, 0, 0);
    }
    // SendMessage returns after the view has handled the message, so the pointer into the local
    // string stays valid. A posted message would arrive after url is gone.
    view->SendMessage(kMsgShowWebPage, 0, reinterpret_cast<std::intptr_t>(url.c_str()));
}

// Shows an existing war window; it does not create one.
void ShowGuildWarDialog() {
    CGuildWarDlg* dialog = GuildWarDialog();
    if (dialog == nullptr) return;
    dialog->ShowWindow(platform::SW_SHOW);
    dialog->RefreshWarInfo();
}

// The products are unsigned and wrap modulo 2^32, which signed arithmetic may not do. Guild 1 with
// random 0, serial 0 and the default key gives 0x9E3779B1 xor 0x5A17C3E9 = 0xC420BA58. Clearing
// the top bit leaves 0x4420BA58, so the value prints without a minus sign under %d.
std::int32_t GuildQuitCheck(std::int32_t guildId, int random, std::uint32_t serial) {
    std::uint32_t v = std::uint32_t(guildId) * kQuitGuildMultiplier;
    v ^= std::uint32_t(random) * kQuitRandomMultiplier;
    v ^= serial ^ SettingKey("guildQuitKey", kQuitKeyDefault);
    return std::int32_t(v & kNonNegative31);
}

// Uses no random number, so a serial gives the same value each time while the setting is
// unchanged.
std::uint32_t GuildCreateCheck(std::uint32_t serial) {
    return serial ^ SettingKey("guildCreateMask", kCreateMaskDefault);
}
