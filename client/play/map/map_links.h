#pragma once
// What happens where the local Hero stands: links underfoot, other players' camps, random and hunt
// encounters, the hunt itself and the record of worlds travelled.

#include <cstdint>
#include <functional>

inline constexpr int kNearHostUnits = 10;
inline constexpr int kEncounterChanceScale = 10000;
inline constexpr int kEncounterBase = 200;
inline constexpr int kEncounterBaseRepelled = 20;
inline constexpr std::uint32_t kEncounterGapMs = 5000;
inline constexpr int kHuntsBeforeCertainEncounter = 10;
inline constexpr std::uint32_t kHuntMs = 2000;
inline constexpr std::uint32_t kHuntEncounterMinMs = 1000;
inline constexpr int kFightScene = 2;
inline constexpr std::uintptr_t kReturnLinkMark = std::uintptr_t(1) << 16;  // 0x46A wParam: a return
// 0x46A wParam: the link the vessa is set down on fires at once, as if walked onto.
inline constexpr std::uintptr_t kDropInLinkMark = std::uintptr_t(1) << 17;
// A drop-in onto `link`; a number the low half cannot hold still lands on link 0, as any bad one does.
inline constexpr std::uintptr_t DropInLinkParam(std::int32_t link) {
    return kDropInLinkMark | (link >= 0 && link <= 0xFFFF ? std::uintptr_t(link) : std::uintptr_t(0xFFFF));
}
inline constexpr const char* kNoMonstersLine = "There are no monsters here, hunt somewhere else.";
struct MapLink;

inline constexpr const char* kLinksUsed = "links used";
inline constexpr std::uint32_t kMapAnyoneJoins = 4;
inline constexpr std::uint32_t kMapNamesAll = 0x20;

// The first link whose box holds the point; also sets the nearest link. -1 while following a leader.
int FindLinkAt(int x, int y);
// The link the party is entering: the one underfoot, else the nearest; null when there is none.
const MapLink* CurrentMapLink();
void UseLink(int k);
// The host serial to join (n the scene), the local serial for an encounter, else 0.
std::uint32_t CheckEncounter(int x, int y, int& n, bool moving);
// The link and encounter step of a map tick at the local Hero's map point.
void CheckLinksAndEncounters(int x, int y, bool moving);
int IsNearestLinkShared();

void StartHunt();
void CancelHunt();
// Percent 0..100 of the running hunt once min ms have passed; 0 without a hunt.
int GetHuntProgress(int minMs);
// The hunting level of a Hero from its drum count.
struct Hero;
int GetPetHuntingLevel(const Hero& hero);

// The monsters of an encounter near a group-0 link, each given to spawn; the count (at least 1).
int SpawnPlacedMonsters(const std::function<void(int monsterId)>& spawn);
void RecordWorldTravel(std::uint32_t worldCrc);
// Sets the used flag of the links the vessa used on that map (or the current one).
void MarkVisitedLinks(int map);
void MarkVisitedMapLinks();

// Where the map's messages to the frame go; tests set it, otherwise the main frame gets them.
using FrameMessageSink = std::function<void(std::uint32_t message, std::uintptr_t w, std::intptr_t l)>;
FrameMessageSink& MapFrameMessageTap();
void SendFrameMessage(std::uint32_t message, std::uintptr_t w, std::intptr_t l, bool post);
