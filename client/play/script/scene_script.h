#pragma once
// The scene script executor: scene start, label search, conditions, script events and the running
// of one line. Only the scene's host runs the script; presentation and gifts are relayed to the
// scene's guests.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "play/script/quest_args.h"

inline constexpr int kSceneLinesPerTick = 50;
inline constexpr std::size_t kConditionTextMax = 3999;
inline constexpr std::size_t kSpeechRefMax = 9899;
inline constexpr std::size_t kServerVarTextMax = 4999;
inline constexpr std::size_t kSubstrNumberMax = 99;
inline constexpr std::uint32_t kServerVarWaitMs = 10000;
inline constexpr int kMenuItemsMax = 31;
inline constexpr int kShopListItemsMax = 100;
inline constexpr std::size_t kShopListCharsMax = 800;
inline constexpr std::size_t kMissionOfferCharsMax = 900;
inline constexpr int kScriptArgsMax = 10;
inline constexpr std::int32_t kAllyOwner = 2147483647;

// Runs the current line of the current scene; more becomes 1 when the next line may run in the
// same tick. Returns the line index run, or 0 when nothing ran.
int ExecuteSceneLine(int& fightState, int& more);
// Runs lines as the fight server's script state does in one tick (up to 50); returns lines run.
int RunSceneScriptTick(int& fightState);

// The index of the scene's SCENE line, or -1 ("*** Can't find scene #%d" logged). With lookupOnly
// the number only becomes current; otherwise the scene starts at the line after it.
int StartScene(int sceneNumber, int lookupOnly);
// The SCENE line of a scene number without touching the script, or -1.
int FindSceneStartLine(int sceneNumber);
// The label's line, or -1; a "12@name" label names a label of scene 12, whose SCENE line and
// number go to otherStart and otherScene (both -1 otherwise).
int FindSceneLabel(int startLine, std::string_view label, int* otherStart, int* otherScene);
bool EvaluateCondition(std::string_view text);
// What a ticket item does: enter a scene as its host, or go to a link of a map.
void TravelByTicket(bool enterScene, int number, int link, bool clearLatch);
// Sets "arg0".. for count arguments from first (%-codes expanded) and "numArgs" (non-empty ones).
void SetScriptArgs(const QuestArgs& args, int first, int count);
// Enters the running scene's script at an event label when the fight server is between lines, also
// after the script's END.
void RunSceneEvent(std::string_view label);
// The fight server's state, kept by the scene window (0 without one).
int ScriptFightState();
// A guest's check of a 'z' condition: leaves the party (and with code 1 the scene) unless it holds.
void EnforcePartyConditions(std::string_view condition, int code);
// The script's log line ("*** ..." for errors).
void ScriptLog(std::string_view text);
// Sees every script log line as well (diagnostics and tests).
std::function<void(std::string_view)>& ScriptLogTap();
// Appends " - as <vessa>, <id> - <time in session> - <build>" while the vessa is in the world.
void AppendTitleVessaInfo(std::string& title);
// The frame's title for a scene start.
std::string SceneFrameTitle(std::string_view mapName, std::string_view title, std::string_view near);

// The script's waits as the fight server resolves them: WAIT (2) and ASK (9) end after their
// duration or, for ASK, once a line was typed ("lastAsk" set); GET_SERVER_VAR (11) ends on the reply
// or after 10 s. Returns to state 1 when a wait ended.
void AdvanceScriptWait(int& fightState, std::uint32_t now);
// The chat input's line for a waiting ASK; true when the line is kept out of the chat (mode 1).
bool OfferAskAnswer(const char* line);
