// stand-in definitions of Play's rules and scene operations, and the few that are whole already.
#include "play/play_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hero/hero.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "play/play_windows.h"

namespace {

// Clears the table, then copies as many whole records of the file as fit; -1 when unreadable.
template <typename Record>
int LoadRawRecords(std::string_view path, std::span<Record> table) {
    std::fill(table.begin(), table.end(), Record{});
    const auto bytes = platform::fs::ReadAll(path);
    if (!bytes) return -1;
    const std::size_t count = std::min(table.size(), bytes->size() / sizeof(Record));
    if (count > 0) std::memcpy(table.data(), bytes->data(), count * sizeof(Record));
    return int(count);
}


}  // namespace

bool StartScene(int) {
    return true;
}
std::string BattleLogServerName() {
    return {};
}
void CopyMonsterTexts(Actor&) {}
void MarkMonsterSeen(int) {}
void SetSoundTheme(int) {}
void FreeActorSprite(Actor&) {}
void LoadActorSprite(Actor&, int) {}
void SetActorPose(Actor&, int, int, int, std::string_view) {}
void ApplySceneColor(int) {}
void ShowSceneHtml(std::string_view) {}
void SetSceneLock(std::string_view) {}
void PlaySceneSound(std::string_view, int) {}
void SetSceneMessageLine(int, int, std::string_view, std::uint32_t) {}
int LoadSceneImageCached(int, int, platform::Window*, CDIB&, std::string_view) {
    return 0;
}
int LoadSceneImageToFit(platform::Window*, CDIB&, std::string_view) {
    return 0;
}
void LoadEffectSheets() {}
void MaskSpriteGuides(CDIB&, std::uint32_t) {}
int IsSkinBlank(const CDIB&, std::uint32_t) {
    return 0;
}

void PerformAction(int, int, int, int, int) {}
void SetSceneScriptNumber(std::string_view, int) {}
void RunSceneEvent(std::string_view) {}
void EnforcePartyConditions(std::string_view, int) {}
void NotifyActionPrompt(int) {}
GuildScoreCounters& TheGuildScoreCounters() {
    static GuildScoreCounters counters;
    return counters;
}
void AddWarPoints(int, int) {}
bool IsGuildScoringActive(const Hero&) {
    return false;
}

std::string GetClassTitle(int, int) {
    return std::string(kFallbackSkinName);
}
void AppendTitleVessaInfo(std::string&) {}
std::string MakeRandomName(std::size_t) {
    return {};
}
std::string MakeRandomVariantName(std::string_view prefix, std::string_view suffix, int n) {
    const int number = n > 0 ? 1 + platform::GameRand().Next() % n : 1;
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}
int ParseDottedStrings(const char* text, char (*out)[kDottedStringBytes], int n) {
    for (int i = 0; i < n; ++i) out[i][0] = '\0';
    if (text == nullptr || n <= 0) return 0;
    const std::string_view all(text, strnlen(text, kDottedTextRead));
    int count = 0;
    std::size_t start = 0;
    while (count < n) {
        const std::size_t dot = all.find('.', start);
        const std::string_view part =
            all.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const std::size_t kept = std::min(part.size(), kDottedStringKept);
        std::memcpy(out[count], part.data(), kept);
        out[count][kept] = '\0';
        ++count;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return count;
}

void AddToCookie(std::string_view, int) {}
void OfferMission(int) {}
int MissionTermHolds(char, int) {
    return 0;
}
void GivePetOfMonster(int) {}
void AcquirePet(const Actor&, std::uint32_t) {}
void SummonMonsterIntoFight(int, int) {}
void GivePetsBattleExperience(int) {}
std::string& LastAskAnswer() {
    static std::string answer;
    return answer;
}
bool CountdownOver() {
    return true;
}

int HandlePetChatCommand(std::string_view) {
    return 0;
}
void StorePetCommand(int, std::string_view) {}
int IsPetUntameable(const PetRecord&) {
    return 0;
}
int RecallPet(int, std::uint32_t, int, std::span<const std::int32_t>) {
    return -1;
}
void SyncPetAfterFight(const Actor&) {}
void LoadPetPenArt(CPetPenDlg&) {}

MapTickFlags& TheMapTickFlags() {
    static MapTickFlags flags;
    return flags;
}
MapNearbyMarks& TheMapNearbyMarks() {
    static MapNearbyMarks marks;
    return marks;
}

SceneFightState& TheSceneFightState() {
    static SceneFightState state;
    return state;
}
PKFightState& ThePKFightState() {
    static PKFightState state;
    return state;
}
bool& SceneWorldFlag() {
    static bool flag = false;
    return flag;
}
std::int32_t& DamageVarianceOn() {
    static std::int32_t on = 1;
    return on;
}
int& LastSpeakingActor() {
    static int slot = -1;
    return slot;
}

void LoadSceneIntoStepper(int, int) {}
void RefreshSceneStepper() {}
void CloseSceneStepper() {}
void OnServerVariableReply(const ServerVariableReply&) {}


void MarkLinkUnderVessaTaken() {}

MapLinkFacts MapLinkFactsAt(int) {
    return {};
}
