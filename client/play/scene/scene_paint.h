#pragma once
// The scene's painting helpers: where an actor stands on screen, its labels, last change, speech
// bubble and idle bob, the weapon's reach ring, the weather and the fighter list.

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

class CDIB;
class CSceneWnd;
struct Actor;
namespace platform {
class DeviceContext;
}

inline constexpr int kSnowFlakes = 1000;
inline constexpr std::uint32_t kBobStepMs = 100;
inline constexpr int kLabelFontSize = 90;
inline constexpr int kSmallFontSize = 72;
inline constexpr int kChatBubbleOption = 5;
inline constexpr int kIndexNumbersOption = 25;
inline constexpr std::uint32_t kTypingClickMs = 200;
inline constexpr int kTypingCharsPerSecond = 30;

int ActorScreenX(int x, int clientWidth);
int IsActorHighlighted(int struck, int k);
int IsActorVisible(const CSceneWnd& window, const Actor& actor);
void DrawWeaponReach(CSceneWnd& window, CDIB& image, Actor& actor, int highlighted);
void DrawReachRing(CDIB& image, int x, int y, int rx, int ry, std::uint32_t now);
int StepActorBob(Actor& actor);
void DrawLastChange(CSceneWnd& window, CDIB& image, Actor& actor, std::uint32_t now);
void DrawActorLabel(CSceneWnd& window, CDIB& image, const Actor& actor);
// Characters of the speech shown by now (30 a second).
std::size_t RevealedSpeech(const Actor& actor, std::uint32_t now);
void DrawSpeechBubble(CDIB& image, Actor& actor, std::uint32_t now);
void DrawWeather(CDIB& image, CDIB* background, int code, int colour);
// Forgets every snow flake.
void ResetSnow();
int DumpFighters(platform::DeviceContext& dc, const platform::Rect& rect);
// The actor struck by the current effect, -1 none.
int& StruckActor();
