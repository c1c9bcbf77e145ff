// The main view's front-end screens: the main menu and its handlers, the network choice, the world
// choice with its paged world list, and the click that loads the chosen world.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/debug_log.h"
#include "core/file_lists.h"
#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "frontend/world_names.h"
#include "qfnet_exports.h"
#include "session/world_choice_services.h"
#include "sound/sound_services.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

using platform::Rgb;
constexpr const char* kFace = "Tempus Sans ITC";
constexpr const char* kArrowFace = "arial bold italic";
constexpr platform::Colour kGreen = Rgb(0, 255, 0);
constexpr platform::Colour kYellow = Rgb(255, 255, 0);
constexpr std::uint32_t kMenuFlags = kTextClickable | kTextShadow | kTextEndSound;
// World names and arrows use these flags, which leave out the kTextEndSound that the main menu
// rows carry.
constexpr std::uint32_t kListFlags = kTextClickable | kTextShadow;
constexpr int kBigText = 500;
constexpr std::uint32_t kTitleMs = 750;
constexpr std::uint32_t kScanningMs = 3000;
constexpr std::uint32_t kListMs = 250;
constexpr int kPageSize = 5;
// Positions are laid out on a 1000 by 1000 area, so a start of 1062 lies beyond the right edge.
constexpr int kArea = 1000;
constexpr const char* kMakerSiteName = "quillfen.example";

// The maker's name in the fourth item is a setting of this build.
std::string VisitText() {
    return std::string("Visit ") + kMakerSiteName + ".";
}

}  // namespace

// Adds the five menu rows to text group 0. Every row starts 1000 units right of its end position
// at the same height, as 1062 and 62 do, and lower rows get larger times and a larger indent.
void CVessasView::ShowMainMenu() {
    struct Row {
        const char* text;
        std::uint32_t ms;
        int startX, y, endX;
        bool toFrame;
        std::uint32_t message;
    };
    // Kept in a local because the row below holds only a pointer into it; the string has to
    // outlive the loop.
    const std::string visit = VisitText();
    const Row rows[] = {
        {"Check On-Line for New Worlds", 750, 1062, 125, 62, true, kMsgWorldSearch},
        {"Play now (it's free!).", 1000, 1124, 250, 124, false, kMsgViewPlayNow},
        {"Read the attractive help file.", 1500, 1248, 500, 248, false, kMsgViewHelp},
        {visit.c_str(), 1750, 1310, 625, 310, false, kMsgShowWebPage},
        {"Depart this realm.", 2000, 1372, 750, 372, false, kMsgLeave},
    };
    // Rows marked toFrame send their message to the main frame, the others to this view. Without a
    // main frame those rows get kNoWindow.
    const platform::WindowHandle frame = MainFrame() ? MainFrame()->Handle() : platform::kNoWindow;
    for (const Row& r : rows)
        textMenu_.AddItem(0, kMenuFlags, r.ms, r.text, kFace, kGreen, kBigText, r.startX, r.y, kBigText,
                          r.endX, r.y, r.toFrame ? frame : Handle(), r.message, 0);
}

std::intptr_t CVessasView::OnPlayNow(std::uintptr_t, std::intptr_t) {
    ResetSessionState();
    // Set before the frame is asked to start the session, so code running inside that call already
    // sees the network choice mode. A zero answer, or no main frame at all, puts the main menu
    // mode back below.
    SetGameMode(kModeNetworkChoice);
    std::intptr_t opening = MainFrame() ? MainFrame()->SendMessage(kMsgStartSession) : 0;
    if (opening) {
        ShowScanningMessage();
        PlaySoundByName("MainMenu.wav");
    } else {
        SetGameMode(kModeMainMenu);
    }
    return 0;
}

std::intptr_t CVessasView::OnHelpFile(std::uintptr_t, std::intptr_t) {
    ShowHelpContents(this);
    return 0;
}

std::intptr_t CVessasView::OnDepart(std::uintptr_t, std::intptr_t) {
    // Posted rather than sent, so this handler returns before the frame deals with the close.
    if (MainFrame()) MainFrame()->PostMessage(platform::WM_CLOSE);
    return 0;
}

// Adds only a heading: the item lacks kTextClickable and carries no message.
void CVessasView::ShowNetworkChoice() {
    textMenu_.AddItem(0, kTextShadow, kTitleMs, "Where Do You Want To Play Today?", kFace, kYellow, kBigText,
                      1062, 125, kBigText, 62, 125);
}

void CVessasView::ShowScanningMessage() {
    textMenu_.AddItem(0, kTextShadow | kTextBottom, kScanningMs, "..Scanning................", kFace, kYellow,
                      kBigText, 1062, 875, kBigText, 62, 875);
}

// Builds the world choice screen: title, first page of worlds and a bottom line that depends on
// the network. When the session already has a world, the list shrinks to that one entry, or to
// nothing with a message box if no matching folder was added.
void CVessasView::ShowWorldChoice() {
    const char* title = CanChooseWorld() ? "Choose Your World..." : "World In Progress...";
    textMenu_.AddItem(0, kTextShadow, kTitleMs, title, kFace, kYellow, kBigText, 1062, 125, kBigText, 62,
                      125);
    worldListFirst_ = 0;
    worldListWidth_ = worldListHeight_ = kArea;
    // Makes the first page's names rise into place from below, as on a page down.
    worldListDirection_ = 1;

    WorldNameTable& table = TheWorldNameTable();
    table.Clear();
    // Set before this screen only by the server's rules or by a peer who chose it: the session's.
    const std::string wanted = CurrentWorldName();
    std::string found;  // the folder's own spelling, which is the one that loads
    char* names[kWorldNameSlots] = {};
    const std::string pattern = ProgramFolder() + "\\worlds\\*.";
    const int n = ListSubdirectories(pattern.c_str(), names, kWorldNameSlots);
    for (int i = 0; i < n; ++i) {
        // A longer folder name could not be loaded by its cut name.
        if (table.Add(names[i]) && !wanted.empty() && CompareWorldNames(names[i], wanted.c_str()) == 0)
            found = names[i];
        // The listed names are owned here. Freeing comes after the copy into found, and also
        // covers names that the table refused.
        std::free(names[i]);
    }
    table.Sort();
    if (!wanted.empty()) {
        // The full list was needed only to look for the wanted world; from here on the player must
        // not be offered any other.
        table.Clear();
        if (!found.empty()) {
            table.Add(found.c_str());
        } else {
            char text[512];
            std::snprintf(
                text, sizeof text,
                "Ooops!  The first person to enter this server has selected a world you don't have.  "
                "It is called '%s' \r\nYou will need to get it before you can play.",
                wanted.c_str());
            GameMessageBox(this, text, "Where did I put that universe?", 0);
        }
    }
    ShowWorldList(kArea, kArea, 0, kPageSize);
    const platform::WindowHandle frame = MainFrame() ? MainFrame()->Handle() : platform::kNoWindow;
    const int network = QFNGetNetworkType();
    const std::uint32_t flags = kTextClickable | kTextShadow | kTextRightAlign;
    if (network == kNetworkNone) {
        textMenu_.AddItem(0, flags, kTitleMs, "... or Create Your Own World.", kFace, kGreen, kBigText, -62,
                          875, kBigText, 938, 875, frame, kMsgWorldEditorStart2, 0);
    } else if (network == kNetworkTcp) {
        textMenu_.AddItem(0, flags, kTitleMs, "... or Check On Line for New Worlds.", kFace, kGreen, kBigText,
                          -62, 875, kBigText, 938, 875, frame, kMsgWorldSearch, 0);
    } else if (table.count == 0) {
        // On the remaining network types there is no bottom item to go on with, so an empty list
        // ends the game. With kNetworkNone or kNetworkTcp the screen stays open even when no world
        // is listed.
        RequestQuitGame(0);
    }
}

// Shows up to n worlds from index first, with arrows only where another page exists. Everything
// goes into group 1, so that a page change replaces the names and arrows and leaves the title and
// bottom line of group 0 alone.
void CVessasView::ShowWorldList(int w, int h, int first, int n) {
    textMenu_.RemoveGroup(1);
    // n divides below. Since the group is removed before this test, a count of zero leaves an
    // empty list.
    if (n < 1) return;
    const WorldNameTable& table = TheWorldNameTable();
    // With h = 1000 and five rows the text size is 400.
    const int size = 2 * h / n;
    const int arrowX = w / 8 + w / 16;
    if (first > 0)
        textMenu_.AddItem(1, kListFlags, kListMs, "<<", kArrowFace, kGreen, size, arrowX + w, h / 4, size,
                          arrowX, h / 4, Handle(), kMsgWorldPageUp, 0);
    if (first + n < table.count)
        textMenu_.AddItem(1, kListFlags, kListMs, ">>", kArrowFace, kGreen, size, arrowX - w, h * 3 / 4, size,
                          arrowX, h * 3 / 4, Handle(), kMsgWorldPageDown, 0);
    const int x = 2 * (w / 8);
    for (int i = first; i < std::min(first + n, table.count); ++i) {
        // Spreads the rows over the middle of the area: for w = h = 1000 and n = 5 they stand at
        // 300, 390, 480, 570 and 660, between the arrow heights of 250 and 750.
        int y = (i - first) * (h - h / 20 - 2 * (h / 4)) / n + h / 20 + h / 4;
        // The direction sets the side a row comes from: with the same numbers it starts 111 units
        // below its place for 1 and 111 above for -1.
        int from = y + worldListDirection_ * h / (n + 4);
        // The message carries the index in the whole table, not the row on the page, so
        // OnWorldListClick needs no paging state.
        textMenu_.AddItem(1, kListFlags, kListMs, table.Name(i), kFace, kGreen, size, x, from, size, x, y,
                          Handle(), kMsgWorldChosen, i);
    }
}

std::intptr_t CVessasView::OnWorldListUp(std::uintptr_t, std::intptr_t) {
    if (worldListFirst_ < 1) return 0;
    worldListFirst_ = std::max(0, worldListFirst_ - kPageSize);
    // Has to be set before ShowWorldList, which reads it for the starting heights.
    worldListDirection_ = -1;
    ShowWorldList(worldListWidth_, worldListHeight_, worldListFirst_, kPageSize);
    return 0;
}

std::intptr_t CVessasView::OnWorldListDown(std::uintptr_t, std::intptr_t) {
    // Stops on the last page: with 12 worlds the first index goes 0, 5, 10, and 10 + 5 is no
    // longer below 12.
    if (worldListFirst_ + kPageSize >= TheWorldNameTable().count) return 0;
    worldListFirst_ += kPageSize;
    worldListDirection_ = 1;
    ShowWorldList(worldListWidth_, worldListHeight_, worldListFirst_, kPageSize);
    return 0;
}

// Makes the clicked world current, then refreshes the vessa list, sends out the name, has the
// frame reload its art and loads the world. The story mode comes last, once LoadWorld has
// returned.
std::intptr_t CVessasView::OnWorldListClick(std::uintptr_t, std::intptr_t index) {
    const WorldNameTable& table = TheWorldNameTable();
    // The index arrives as a message parameter, so it is checked against the table as it stands
    // now.
    if (index < 0 || index >= table.count) return 0;
    const std::string name = table.Name(int(index));
    char line[128];
    // A long world name is cut in this log line only; the steps below use the full name.
    std::snprintf(line, sizeof line, "You clicked on entry #%d (%s)", int(index), name.c_str());
    PrintToLog(line);
    SetCurrentWorldName(name);
    TraceLog(kTraceDebugLog, "Scanning for old vessas");
    RefreshVessaList();
    SendGameInfoString("world=" + name);
    if (MainFrame()) MainFrame()->SendMessage(kMsgReloadArt);
    LoadWorld(name, 0, 1);
    SetGameMode(kModeStory);
    return 0;
}
