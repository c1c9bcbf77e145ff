// Scene start, label search, frame title, script arguments, events and ticket travel.
#include <cstdio>
#include <functional>

#include "core/debug_log.h"
#include "core/game_messages.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "play/scene/scene_hover.h"
#include "play/scene/scene_pictures.h"
#include "play/scene/scene_session.h"
#include "play/scene/scene_window.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "play/script/text_expansion.h"
#include "session/packet_scene.h"
#include "session/session_leave.h"
#include "session/session_start.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

constexpr char kProduct[] = "Morvane";
constexpr char kCutStyle[] = "cut";
constexpr char kDefaultPicture[] = "fight";
// Positions on the SCENE line, where argument 0 is the keyword and argument 1 the scene number.
constexpr int kSceneArgPicture = 2;
constexpr int kSceneArgStyle = 3;
constexpr int kSceneArgTitle = 4;
constexpr int kSceneArgFx = 5;
constexpr int kSceneArgWeather = 6;
constexpr int kSceneArgColour = 7;
constexpr std::size_t kSceneWordLength = 5;
constexpr unsigned kHourSeconds = 3600;
constexpr unsigned kMinuteSeconds = 60;

// A cheap test of the first five characters after leading spaces, so a longer word starting with
// SCENE passes too; FindSceneStartLine confirms the whole word after splitting.
bool IsSceneLineText(const char* line) {
    while (*line == ' ') ++line;
    return EqualsIgnoreCase(std::string_view(line).substr(0, kSceneWordLength), "SCENE");
}

// Exclusive end of the scenes section. An endLine that is zero, negative or past the file falls
// back to the number of lines, so loops bounded by it stay inside q.lines.
int SceneSectionEnd() {
    const QuestFile& q = TheQuestFile();
    const int end = q.sections[kSectionScenes].endLine;
    return end > 0 && end <= int(q.lines.size()) ? end : int(q.lines.size());
}

// The map link that started the scene: its location name, picture, effects and weather.
const MapLink* StartingLink() {
    const Hero* local = LocalHero();
    // Without a local hero or a valid link index there is no link, so callers must handle null and
    // use their own defaults.
    if (!local || local->lastLink < 0 || local->lastLink >= kMapLinks) return nullptr;
    return &TheMapLinks()[std::size_t(local->lastLink)];
}

}  // namespace

int ScriptFightState() {
    const CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    return wnd ? wnd->battleState : kFightStateIdle;
}

std::function<void(std::string_view)>& ScriptLogTap() {
    static std::function<void(std::string_view)> tap;
    return tap;
}

void ScriptLog(std::string_view text) {
    // The tap is empty until someone assigns it, and calling an empty std::function throws, hence
    // the test.
    if (ScriptLogTap()) ScriptLogTap()(text);
    PrintToLog(text);
}

// Scans the scenes section from its first line and returns the first match, so a duplicate scene
// number further down is never reached. A negative firstLine ends the loop at once and gives -1.
int FindSceneStartLine(int sceneNumber) {
    const QuestFile& q = TheQuestFile();
    QuestArgs args;
    for (int i = q.sections[kSectionScenes].firstLine; i >= 0 && i < SceneSectionEnd(); ++i) {
        const char* line = q.lines[std::size_t(i)];
        // Skips the costlier argument split for lines that cannot be a scene heading.
        if (!IsSceneLineText(line)) continue;
        const int n = SplitQuestArgs(line, args, kMaxQuestArgs);
        if (n >= 2 && EqualsIgnoreCase(args.arg[0], "SCENE") && QuestNumber(args.arg[1]) == sceneNumber)
            return i;
    }
    return -1;
}

std::string SceneFrameTitle(std::string_view mapName, std::string_view title, std::string_view near) {
    std::string text = std::string(kProduct) + " - " + std::string(mapName);
    // The scene's own title wins over the nearby location; with neither, a single space follows
    // the map name.
    if (!title.empty())
        text += " (" + std::string(title) + ")";
    else if (!near.empty())
        text += " (Near " + std::string(near) + ")";
    else
        text += " ";
    AppendTitleVessaInfo(text);
    return text;
}

void AppendTitleVessaInfo(std::string& title) {
    const Hero* local = LocalHero();
    if (!local || local->state != kHeroPresent) return;
    // The time since the session began, not since this scene: the clock must not jump back.
    const std::uint32_t seconds = (platform::clock::TickCount() - TheSessionLink().openedTick) / 1000;
    char line[256];
    // For example, 3725 seconds prints as 1:02:05, and the build number is in hexadecimal. Longer
    // text is cut to fit the buffer.
    std::snprintf(line, sizeof line, " - as %s, %s - %u:%02u:%02u - %X", local->name,
                  FormatVessaId(local->serial).c_str(), seconds / kHourSeconds,
                  seconds / kMinuteSeconds % kMinuteSeconds, seconds % kMinuteSeconds,
                  unsigned(kProgramBuild));
    title += line;
}

// Looks up the heading, then either just makes the scene current or also resets its picture,
// effects, weather, colour, style and frame title before loading the stepper. A failed lookup
// returns before any scene state is changed.
int StartScene(int sceneNumber, int lookupOnly) {
    const int line = FindSceneStartLine(sceneNumber);
    SceneBlock* scene = PacketScene();
    if (line < 0 || !scene) {
        char text[64];
        std::snprintf(text, sizeof text, "*** Can't find scene #%d", sceneNumber);
        ScriptLog(text);
        return -1;
    }
    scene->scriptScene = sceneNumber;
    // Returns before the presentation is touched, so a lookup leaves the picture, weather and
    // scriptLine as they were.
    if (lookupOnly) {
        LoadSceneIntoStepper(sceneNumber, line);
        return line;
    }
    QuestArgs args;
    SplitQuestArgs(TheQuestFile().lines[std::size_t(line)], args, kMaxQuestArgs);
    const MapLink* link = StartingLink();
    std::string picture = args.arg[kSceneArgPicture];
    std::string title = args.arg[kSceneArgTitle];
    const std::string near = link ? std::string(FixedText(link->locationName)) : std::string();
    // The picture comes from the SCENE line, else from the link's camp background, else from the
    // built-in default.
    if (picture.empty())
        picture =
            link && link->campBackground[0] ? std::string(FixedText(link->campBackground)) : kDefaultPicture;
    // The test is for an empty argument, not a zero value: a written "0" overrides the link's
    // effect, while an omitted one inherits it. Weather follows the same rule; colour has no link
    // fallback.
    scene->fxCode = args.arg[kSceneArgFx][0] ? QuestNumber(args.arg[kSceneArgFx]) : link ? link->screenFx : 0;
    scene->weatherCode = args.arg[kSceneArgWeather][0] ? QuestNumber(args.arg[kSceneArgWeather])
                         : link                        ? link->weather
                                                       : 0;
    scene->colourCode = QuestNumber(args.arg[kSceneArgColour]);
    // Assigned on every full start, so a scene of another style clears the flag left by an earlier
    // cut scene.
    CutSceneFlag() = EqualsIgnoreCase(args.arg[kSceneArgStyle], kCutStyle);
    TheSceneSession().cutScene = CutSceneFlag();
    scene->scriptScene = sceneNumber;
    // Execution begins below the heading: a SCENE line at index 40 starts the script at 41.
    scene->scriptLine = line + 1;
    SetSceneImage(picture);
    SetSceneWeather(scene->weatherCode);
    SetSceneFx(scene->fxCode);
    ApplySceneColor(scene->colourCode);
    const int map = TheWorldState().mapNumber;
    // A map number outside the table gives an empty name instead of an out-of-range read.
    const std::string mapName = map >= 0 && map < kMapCount ? SmallTables().maps[map].mapName : "";
    // The title is skipped when there is no application or main window; the scene still starts.
    if (platform::Application* app = platform::Application::Current(); app && app->MainWindow())
        app->MainWindow()->SetWindowText(SceneFrameTitle(mapName, title, near));
    char text[512];
    std::snprintf(text, sizeof text, "Starting Scene #%d (image:%s)(style:%s)", sceneNumber, picture.c_str(),
                  args.arg[kSceneArgStyle]);
    ScriptLog(text);
    LoadSceneIntoStepper(sceneNumber, line);
    return line;
}

// Searches from the line after startLine to the next scene heading or the end of the section. The
// out parameters are reset first and are filled once the other scene is found, even if the label
// is then missing from it, so callers must check the returned line.
int FindSceneLabel(int startLine, std::string_view label, int* otherStart, int* otherScene) {
    if (otherStart) *otherStart = -1;
    if (otherScene) *otherScene = -1;
    if (label.empty()) return -1;
    const std::size_t at = label.find('@');
    // A label that begins with "@" is local. For "12@shop" the digits select scene 12, and the
    // search goes on for "@shop" from that scene's heading.
    if (label[0] != '@' && at != std::string_view::npos) {
        const int number = QuestNumber(std::string(label.substr(0, at)).c_str());
        startLine = FindSceneStartLine(number);
        if (startLine < 0) return -1;
        if (otherStart) *otherStart = startLine;
        if (otherScene) *otherScene = number;
        label = label.substr(at);
    }
    const QuestFile& q = TheQuestFile();
    // The lower bound of 1 makes a startLine of -1 fail at once, since i would begin at 0.
    for (int i = startLine + 1; i >= 1 && i < SceneSectionEnd(); ++i) {
        const char* line = q.lines[std::size_t(i)];
        while (*line == ' ') ++line;
        // Stops at the next heading so that an equal label in a following scene is not taken.
        if (EqualsIgnoreCase(std::string_view(line).substr(0, kSceneWordLength), "SCENE")) return -1;
        const std::string_view text(line);
        if (text.size() < label.size() || !EqualsIgnoreCase(text.substr(0, label.size()), label)) continue;
        // The label must end the line or be followed by a space or control character: "@go"
        // matches "@go north" but not "@gold". The unsigned cast keeps bytes above 127 from
        // turning negative and passing as separators.
        if (text.size() == label.size() || static_cast<unsigned char>(text[label.size()]) < 33) return i;
    }
    return -1;
}

// Positions outside the argument array store an empty value, which overwrites what an earlier call
// left in that variable. Since numArgs counts non-empty values, "a", "", "b" sets arg0 to arg2 but
// gives 2, so it is not the last index plus one.
void SetScriptArgs(const QuestArgs& args, int first, int count) {
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        std::string value;
        if (at >= 0 && at < kMaxQuestArgs)
            value = ExpandPercentCodes(std::string(args.arg[at]), kQuestArgSize - 1);
        if (!value.empty()) ++filled;
        SetVariable("arg" + std::to_string(i), value);
    }
    SetVariableInt("numArgs", filled);
}

// With no scene block the event is dropped, just as it is for a guest.
void RunSceneEvent(std::string_view label) {
    // Only the host runs the script; a guest's copy of the event changes nothing.
    const SceneBlock* scene = PacketScene();
    if (!scene || scene->role != kSceneHostRole) return;
    JumpToSceneLabel(TheSceneFightState().sceneWindow, label);
}

// Entering a scene uses number as the scene and ignores link and clearLatch; otherwise number
// travels with the link message.
void TravelByTicket(bool enterScene, int number, int link, bool clearLatch) {
    const Hero* local = LocalHero();
    if (enterScene) {
        SendFrameMessage(kMsgEnterScene, local ? local->serial : 0, number, true);
        return;
    }
    SendFrameMessage(kMsgLeaveScene, 0, 0, true);
    // Unlatched by the frame on arrival: leaving the scene, posted first, latches the link again.
    SendFrameMessage(kMsgGoToLink, clearLatch ? DropInLinkParam(link) : std::uintptr_t(std::uint32_t(link)),
                     number, true);
}
