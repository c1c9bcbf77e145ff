/*
 * Runs missions from two ini files: the world's missions.ini describes them, and a file for the
 * hero holds the status of each, both with the mission number as section name. The window lists
 * missions by mode, and showing one settles its status, its text and what the button does. The
 * button accepts, abandons or collects, then fires the matching script event. Status is read back
 * from the file whenever it is needed, so it must be written before a row is refreshed.
 */
#include "play/script/missions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "core/game_message_box.h"
#include "core/vessas_view.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "play/combat/gift_codes.h"
#include "play/combat/progression.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/script/dev_tables.h"
#include "play/script/scene_script.h"
#include "play/script/script_variables.h"
#include "play/script/text_expansion.h"
#include "session/session_services.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

constexpr const char* kStatusTexts[] = {"Available", "In Progress", "Complete", "Done"};
constexpr int kHexDigits = 4;
constexpr int kTenthsMax = 999;
constexpr int kRewardXPMax = 998298;
constexpr int kLevelsAhead = 2;
constexpr int kBoxYesNo = 4;
constexpr int kBoxYes = 6;
constexpr int kTokenGift = 'T';
constexpr char kStatusKey[] = "Status";

// The one window the free functions here work on. The constructor and FillList set it, the
// destructor clears it, and it is null while there is none.
CMissionsDlg*& CurrentWindow() {
    static CMissionsDlg* window = nullptr;
    return window;
}

// Guards access to the hero's mission file: without a present hero and a named world there is no
// status to read or write.
bool InWorld() {
    const Hero* h = LocalHero();
    return h && h->state == kHeroPresent && !CurrentWorldName().empty();
}

std::string MissionsIni() {
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\missions.ini";
}

std::string VessaMissionFile() {
    const Hero* h = LocalHero();
    return h ? GetSavedHeroesPath(FixedText(h->name), "mis") : std::string();
}

void Say(std::string_view text) {
    PrintChat(text, ChatColour(kSystemChatColourSlot));
}

void SayMission(std::string_view text) {
    Say("* Mission: " + std::string(text) + " *");
}

// Applies a gift code with its line ("You receive: '%s' for accepting mission."); tokens stay silent.
void GiveWithLine(const std::string& code, int sign, const char* pattern) {
    if (code.empty()) return;
    ApplyGiftCode(LocalHero(), code, sign);
    // The gift has been applied by now; just the chat line is left out. The test is for capital T
    // alone.
    if (code[0] == kTokenGift) return;
    // A percent sign before the code turns it into a percent code, which the expansion replaces
    // with text for the player. The pattern must hold exactly one %s, which takes that text.
    const std::string text = ExpandPercentCodes("%" + code, kMissionTextMax);
    char line[1200];
    std::snprintf(line, sizeof line, pattern, text.c_str());
    Say(line);
}

std::string TrophyName(int trophy) {
    const TrophyRecord* t = TrophyTable();
    return t && trophy > 0 && trophy < kTrophyCount ? std::string(FixedText(t[trophy].name)) : std::string();
}

}  // namespace

const char* MissionStatusText(int status) {
    // A status outside the table reads as "Available", so a damaged value in the hero's file
    // cannot index past the end.
    return status >= 0 && status <= kMissionDone ? kStatusTexts[status] : kStatusTexts[0];
}

std::string GetMissionString(int mission, std::string_view key) {
    std::string text = platform::profile::GetString(std::to_string(mission), key, "", MissionsIni());
    if (text.size() > kMissionTextMax) text.resize(kMissionTextMax);
    // ExpandVariableRefs works in place on a plain character buffer, so the string is first grown
    // to its full size with zeros, giving the expansion room and a terminator. The strlen below
    // cuts the unused rest off again. Percent codes are expanded after variables, so a variable's
    // value may itself contain them.
    text.resize(kMissionTextMax + 1, '\0');
    ExpandVariableRefs(text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    return ExpandPercentCodes(text, kMissionTextMax);
}

int GetMissionInt(int mission, std::string_view key, int defaultValue) {
    // Unlike GetMissionString, this hands over the text as it stands in the file, with neither
    // expansion. A missing or empty key gives the default.
    const std::string text = platform::profile::GetString(std::to_string(mission), key, "", MissionsIni());
    return text.empty() ? defaultValue : QuestNumber(text.c_str());
}

std::string ReadVessaMission(int mission, std::string_view key) {
    if (!InWorld()) return {};
    return platform::profile::GetString(std::to_string(mission), key, "", VessaMissionFile());
}

void WriteVessaMission(int mission, std::string_view key, std::string_view value) {
    if (!InWorld()) return;
    const std::string file = VessaMissionFile();
    // A null key, not merely an empty one, asks for the whole section to be deleted. Callers pass
    // std::string_view{} to forget a mission.
    if (key.data() == nullptr)
        platform::profile::DeleteSection(std::to_string(mission), file);
    else
        platform::profile::WriteString(std::to_string(mission), key, value, file);
}

int GetMissionStatus(int mission) {
    return QuestNumber(ReadVessaMission(mission, kStatusKey).c_str());
}

void SetMissionStatus(int mission, int status) {
    WriteVessaMission(mission, kStatusKey, std::to_string(status));
}

std::vector<int> ListVessaMissions() {
    // The hero's file has a section for each mission that has been written to, so the section
    // names are the list. A mission that was abandoned is gone from it.
    std::vector<int> out;
    if (!InWorld()) return out;
    for (const std::string& name : platform::profile::SectionNames(VessaMissionFile()))
        out.push_back(QuestNumber(name.c_str()));
    return out;
}

bool IsMissionDone(int mission) {
    return GetMissionStatus(mission) == kMissionDone;
}

bool MissionQualifies(int mission) {
    // A mission already done never qualifies again, whatever its Qualify text says. Without such a
    // text, any other mission qualifies.
    if (IsMissionDone(mission)) return false;
    const std::string qualify = GetMissionString(mission, "Qualify");
    return qualify.empty() || EvaluateCondition(qualify);
}

std::vector<MissionTrophy> ParseMissionTrophies(std::string_view text) {
    std::vector<MissionTrophy> out;
    std::size_t start = 0;
    // "3x2,7x1" gives two of trophy 3 and one of trophy 7. An item without an x, or with trophy 0,
    // is skipped, and empty text gives an empty list. Entries past kMissionTrophiesMax are not
    // read.
    while (start <= text.size() && int(out.size()) < kMissionTrophiesMax) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string item(text.substr(start, comma - start));
        const std::size_t x = item.find('x');
        if (x != std::string::npos) {
            const int id = std::abs(QuestNumber(item.substr(0, x).c_str()));
            const int count = QuestNumber(item.substr(x + 1).c_str());
            if (id != 0) out.push_back({id, count});
        }
        start = comma + 1;
    }
    return out;
}

bool HasMissionTrophies(int mission) {
    // A mission that names no trophies passes at once, so ShowMission turns it Complete as soon as
    // it is in progress.
    for (const MissionTrophy& t : ParseMissionTrophies(GetMissionString(mission, "Trophies")))
        if (CountTrophies(t.trophy) < t.count) return false;
    return true;
}

bool IsTrophyNeededByOpenMission(int trophy) {
    for (int mission : ListVessaMissions()) {
        // Complete missions do not count here, although their trophies are not taken until the
        // reward is collected.
        if (GetMissionStatus(mission) != kMissionInProgress) continue;
        for (const MissionTrophy& t : ParseMissionTrophies(GetMissionString(mission, "Trophies")))
            if (t.trophy == trophy) return true;
    }
    return false;
}

CMissionsDlg::CMissionsDlg() : Dialog(MissionsDialogTemplate()) {
    CurrentWindow() = this;
}

CMissionsDlg::~CMissionsDlg() {
    // A newer window may have taken the place already; clearing it without this test would lose
    // that one.
    if (CurrentWindow() == this) CurrentWindow() = nullptr;
    if (IsWindow()) DestroyWindow();
}

CMissionsDlg* MissionsWindow() {
    return CurrentWindow();
}

void CMissionsDlg::FillList(int mode, std::string_view offer) {
    CurrentWindow() = this;
    const Hero* local = LocalHero();
    // Remembers whose list this is. OfferMission refuses when the local hero's serial no longer
    // matches.
    owner_ = local ? local->serial : 0;
    mode_ = mode;
    offer_ = std::string(offer);
    action_ = kActionNone;
    buttonText_.clear();
    rows_.clear();
    std::vector<int> missions;
    if (mode == 1 || mode == 3) {
        title_ = mode == 1 ? "Open Missions" : "Completed Missions";
        // Mode 1 lists missions in progress or complete, mode 3 those done. Both come from the
        // hero's file, whereas mode 2 takes its missions from the offer.
        for (int m : ListVessaMissions()) {
            const int status = GetMissionStatus(m);
            if ((mode == 1 && (status == kMissionInProgress || status == kMissionComplete)) ||
                (mode == 3 && status == kMissionDone))
                missions.push_back(m);
        }
    } else if (mode == 2) {
        title_ = "Available Missions";
        // The offer is a run of four-digit hexadecimal numbers without separators: "000A0010"
        // offers missions 10 and 16. Fewer than four characters left at the end are ignored.
        for (std::size_t i = 0; i + kHexDigits <= offer_.size(); i += kHexDigits) {
            const int m = int(std::strtol(offer_.substr(i, kHexDigits).c_str(), nullptr, 16));
            if (MissionQualifies(m)) missions.push_back(m);
        }
    }
    for (int m : missions) {
        const std::string name = GetMissionString(m, "Name");
        // A mission without a name in missions.ini gets no row, which also drops numbers the world
        // does not define.
        if (name.empty()) continue;
        rows_.push_back({m, name, MissionStatusText(GetMissionStatus(m))});
    }
    ShowMission(rows_.empty() ? -1 : 0);
}

void CMissionsDlg::RefreshRow(int mission) {
    // The text comes from the saved status, so callers must store a new status before calling
    // this.
    for (Row& r : rows_)
        if (r.mission == mission) r.status = MissionStatusText(GetMissionStatus(mission));
    SyncControls();
}

// Takes the row out of the list but leaves the selection as it was; AbandonMission calls
// ShowMission next to choose another.
void CMissionsDlg::RemoveRow(int mission) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].mission == mission) {
            rows_.erase(rows_.begin() + std::ptrdiff_t(i));
            break;
        }
    SyncControls();
}

void CMissionsDlg::ShowMission(int row) {
    description_.clear();
    if (row < 0 || row >= int(rows_.size())) {
        description_ = "No Mission Selected";
        selected_ = -1;
        action_ = kActionNone;
        buttonText_.clear();
        SyncControls();
        return;
    }
    const int m = rows_[std::size_t(row)].mission;
    // The selection holds the mission number, not the row, so it stays right when rows are
    // removed.
    selected_ = m;
    int status = GetMissionStatus(m);
    const auto trophies = ParseMissionTrophies(GetMissionString(m, "Trophies"));
    // Showing a mission can change it: one in progress whose trophies are all held is saved as
    // Complete here. That must come before the text and button below, which follow the new status.
    if (status == kMissionInProgress && HasMissionTrophies(m)) {
        SetMissionStatus(m, kMissionComplete);
        status = kMissionComplete;
        RefreshRow(m);
    }
    std::string& d = description_;
    d += GetMissionString(m, "Name");
    d += "\r\n" + GetMissionString(m, "Desc") + "\r\n";
    if (status == kMissionComplete) d += "You have met all expectations, you should collect your reward!\r\n";
    const std::string foot = GetMissionString(m, "FootNote");
    if (status == kMissionDone && !foot.empty()) d += "Footnote: " + foot + "\r\n";
    char line[600];
    if (!trophies.empty()) {
        d += std::string("Needs") + (status >= kMissionComplete ? " (already met)" : "") + ":";
        for (const MissionTrophy& t : trophies) {
            std::string tail;
            // The count held is limited to the count needed: with 5 held and 3 needed the line
            // says "have 3".
            if (status == kMissionInProgress)
                tail = " (have " + std::to_string(std::min(CountTrophies(t.trophy), t.count)) + ")";
            else if (status >= kMissionComplete)
                tail = " (done)";
            std::snprintf(line, sizeof line, "\r\n   * %s: %d%s", TrophyName(t.trophy).c_str(), t.count,
                          tail.c_str());
            d += line;
        }
        d += "\r\n";
    }
    d += std::string("\r\nRewards") + (status == kMissionDone ? " (already collected)" : "") + ":";
    if (const int gold = GetMissionInt(m, "RewardGold", 0); gold > 0) {
        std::snprintf(line, sizeof line, "\r\n   * %d %s", gold, TheWorldConfig().goldName.c_str());
        d += line;
    }
    // Experience, participation and war points are announced without amounts; gold is the reward
    // shown with its number.
    if (!GetMissionString(m, "RewardLevel").empty()) d += "\r\n   * Experience Points";
    const int pp = GetMissionInt(m, "RewardPP", 0), wp = GetMissionInt(m, "RewardWP", 0);
    if (pp >= 1 && pp <= kMissionPointsMax) d += "\r\n   * Participation Points";
    if (wp >= 1 && wp <= kMissionPointsMax) d += "\r\n   * War Points";
    const std::string give = GetMissionString(m, "RewardGive");
    if (!give.empty()) {
        const std::string what = ExpandPercentCodes("%" + give, kMissionTextMax);
        const char letter = give[0];
        if (letter == 'S' || letter == 's')
            d += "\r\n   * Spell: " + what + " ";
        else if (letter == 'I' || letter == 'i')
            d += "\r\n   * Item: " + what + " ";
        else if (letter == 'Z' || letter == 'z')
            d += "\r\n   * Trophy: " + what + " ";
        else if (letter == 't') {
            if (!what.empty()) d += "\r\n   * Token: " + what + " ";
        } else if (letter != 'T')
            d += "\r\n   * Object?: " + give + " (" + what + ")";
    }
    // Both arrays follow the order of the status values, so available offers Accept, in progress
    // Abandon and complete Collect, while done has no action. A new status needs an entry in each
    // of them.
    static constexpr const char* kButtons[] = {"Accept Mission", "Abandon Mission", "Collect Reward", ""};
    static constexpr MissionAction kActions[] = {kActionAccept, kActionAbandon, kActionCollect, kActionNone};
    const int s = status >= 0 && status <= kMissionDone ? status : 0;
    buttonText_ = kButtons[s];
    action_ = kActions[s];
    SyncControls();
}

void CMissionsDlg::OnActionButton() {
    // Copied first because the action may move the selection: AbandonMission shows the first
    // remaining row, yet the event must still carry the mission that was acted on.
    const int m = selected_;
    switch (action_) {
        case kActionAccept:
            AcceptMission(m);
            FireMissionEvent(m, 0);
            break;
        case kActionCollect:
            CollectMissionReward(m);
            FireMissionEvent(m, 1);
            break;
        case kActionAbandon:
            AbandonMission(m);
            FireMissionEvent(m, 2);
            break;
        default:
            break;
    }
}

void AcceptMission(int mission) {
    CMissionsDlg* w = MissionsWindow();
    // Accepting needs an open window with a mission selected, also when the call comes from
    // OfferMission.
    if (!w || w->Selected() < 0 || !InWorld()) return;
    // Saved before the refresh, which reads the status back from the file.
    SetMissionStatus(mission, kMissionInProgress);
    w->RefreshRow(mission);
    const std::string msg = GetMissionString(mission, "AcceptMsg");
    if (!msg.empty()) SayMission(msg);
    PlaySoundByName("missionAccepted.wav");
    GiveWithLine(GetMissionString(mission, "AcceptGive"), 1, "You receive: '%s' for accepting mission.");
    GiveWithLine(GetMissionString(mission, "AcceptTake"), -1, "You lose: '%s' for accepting mission.");
    // Shown last, after the gifts have been given and taken, because ShowMission counts trophies
    // again and may turn the mission Complete straight away.
    for (int i = 0; i < int(w->Rows().size()); ++i)
        if (w->Rows()[std::size_t(i)].mission == mission) w->ShowMission(i);
}

// Returned by reference so that the question can be replaced by another function. The default asks
// with a yes or no box and counts anything but yes as a refusal.
std::function<bool(std::string_view, std::string_view)>& MissionConfirm() {
    static std::function<bool(std::string_view, std::string_view)> confirm = [](std::string_view text,
                                                                                std::string_view caption) {
        return GameMessageBox(MainView(), text, caption, kBoxYesNo) == kBoxYes;
    };
    return confirm;
}

void AbandonMission(int mission) {
    CMissionsDlg* w = MissionsWindow();
    if (!w || w->Selected() < 0 || !InWorld()) return;
    std::string name = GetMissionString(mission, "Name");
    if (name.empty()) name = "Unknown Mission";
    const std::string question =
        "Do you no longer plan on fulfilling your commitment to complete the mission: " + name;
    // An empty function counts as a no, and nothing has been changed up to this point.
    if (!MissionConfirm() || !MissionConfirm()(question, "Abandon Mission?")) return;
    // Deletes the hero's record of the mission. The messages and gifts read further down come from
    // missions.ini, so they are still there afterwards.
    WriteVessaMission(mission, std::string_view{}, {});
    w->RemoveRow(mission);
    w->ShowMission(w->Rows().empty() ? -1 : 0);
    const std::string msg = GetMissionString(mission, "AbandonMsg");
    if (!msg.empty()) SayMission(msg);
    PlaySoundByName("missionAbandoned.wav");
    GiveWithLine(GetMissionString(mission, "AbandonGive"), 1, "You receive: '%s' for abandoning mission.");
    GiveWithLine(GetMissionString(mission, "AbandonTake"), -1, "You lose: '%s' for abandoning mission.");
}

// Pays out in a fixed order: trophies are taken, then gold, gifts and token are handled, then
// experience and points, and the status becomes Done at the end. The window is optional here,
// unlike in accepting and abandoning.
void CollectMissionReward(int mission) {
    Hero* hero = LocalHero();
    CMissionsDlg* w = MissionsWindow();
    if (!hero || !InWorld()) return;
    const int status = GetMissionStatus(mission);
    if (status == kMissionDone) return;  // a reward is collected once
    if (!MissionQualifies(mission) || !HasMissionTrophies(mission)) {
        // A mission marked Complete can stop qualifying or lose its trophies before it is
        // collected. Its record is then deleted, so it has to be accepted again, and no reward is
        // given.
        if (status == kMissionComplete) {
            WriteVessaMission(mission, std::string_view{}, {});
            if (w) w->RefreshRow(mission);
        }
        return;
    }
    // The negative count takes the needed trophies out of the bag.
    for (const MissionTrophy& t : ParseMissionTrophies(GetMissionString(mission, "Trophies")))
        AddToTrophyBag(t.trophy, -t.count);
    const std::string gold = GetMissionString(mission, "RewardGold");
    if (const int g = QuestNumber(gold.c_str()); g > 0) {
        AddGold(*hero, g);
        Say("You receive " + std::to_string(g) + " " + TheWorldConfig().goldName);
    }
    const std::string give = GetMissionString(mission, "RewardGive");
    if (!give.empty()) {
        ApplyGiftCode(hero, give, 1);
        if (give[0] != kTokenGift) Say("You receive: " + ExpandPercentCodes("%" + give, kMissionTextMax));
    }
    const std::string take = GetMissionString(mission, "RewardTake");
    if (!take.empty()) {
        ApplyGiftCode(hero, take, -1);
        if (take[0] != kTokenGift) Say("You lose: " + ExpandPercentCodes("%" + take, kMissionTextMax));
    }
    const int token = GetMissionInt(mission, "RewardToken", 0);
    // The sign chooses the value: 12 calls SetToken(12, 1) and -12 calls SetToken(12, -1). Zero,
    // or no key, leaves the tokens alone.
    if (token > 0)
        SetToken(token, 1);
    else if (token < 0)
        SetToken(-token, -1);
    SaveHeroFile(CurrentWorldName(), *hero);
    const std::string level = GetMissionString(mission, "RewardLevel");
    // RewardLevel is a decimal number of levels, turned into tenths with the fraction cut off.
    // Text that is no number gives 0 and so no experience.
    const int tenths = static_cast<int>(std::strtod(level.c_str(), nullptr) * kTenthsPerLevel);
    if (tenths >= 1 && tenths <= kTenthsMax) {
        const int classIndex = ClassIndexOf(*hero);
        // One reward can lift the hero to the threshold two levels ahead at most: at level 10 the
        // cap is the threshold of level 12 less the experience already held. The index is held to
        // the last level so the lookup stays in range. A result outside 1 to 998298 adds nothing.
        const int cap = LevelThreshold(classIndex, std::min(hero->level + kLevelsAhead, kLevelCount - 1)) -
                        hero->experience;
        const int xp = std::min(XPForLevelTenths(classIndex, tenths), cap);
        if (xp >= 1 && xp <= kRewardXPMax) AddExperience(*hero, xp);
    }
    const int pp = GetMissionInt(mission, "RewardPP", 0);
    // Points outside 1 to kMissionPointsMax are ignored, not cut to the limit; ShowMission uses
    // the same range to decide whether to list them.
    if (pp >= 1 && pp <= kMissionPointsMax) AddUnspentPoints(*hero, pp);
    const int wp = GetMissionInt(mission, "RewardWP", 0);
    if (wp >= 1 && wp <= kMissionPointsMax) AddWarPoints(0, wp);
    SaveHeroFile(CurrentWorldName(), *hero);
    SayMission("You have been rewarded for completing mission: " + GetMissionString(mission, "Name"));
    // The check for Done at the top relies on this to keep a second collection from paying again.
    SetMissionStatus(mission, kMissionDone);
    if (w) {
        w->RefreshRow(mission);
        for (int i = 0; i < int(w->Rows().size()); ++i)
            if (w->Rows()[std::size_t(i)].mission == mission) w->ShowMission(i);
    }
}

void FireMissionEvent(int mission, int kind) {
    static constexpr const char* kLabels[] = {"@eventMissionAccepted", "@eventMissionRewarded",
                                              "@eventMissionAbandoned"};
    if (kind < 0 || kind > 2) return;
    // Set before the event runs, so the script at the label can read which mission it concerns.
    // Kind 0 is accepted, 1 rewarded and 2 abandoned; other kinds do nothing.
    SetVariableInt("event.missionId", mission);
    RunSceneEvent(kLabels[kind]);
}

void OnTrophyAdded(int trophy) {
    CMissionsDlg* w = MissionsWindow();
    if (!w) return;
    for (int mission : ListVessaMissions()) {
        if (GetMissionStatus(mission) != kMissionInProgress) continue;
        const auto needs = ParseMissionTrophies(GetMissionString(mission, "Trophies"));
        for (const MissionTrophy& t : needs) {
            if (t.trophy != trophy) continue;
            StartTrophyNote(mission, trophy, t.count);
            // Tests the mission's whole list, not just this trophy. The counts come from
            // CountTrophies, so the trophy must be in the bag before this function is called.
            if (HasMissionTrophies(mission)) {
                SetMissionStatus(mission, kMissionComplete);
                PlaySoundByName("missionComplete.wav");
                PrintChatAndSceneLine("Mission '" + GetMissionString(mission, "Name") + "' Complete!",
                                      ChatColour(kSystemChatColourSlot), 0);
            } else {
                PlaySoundByName("missionTrophy.wav");
            }
            w->RefreshRow(mission);
            // One matching entry is enough for a mission; the loop goes on with the next mission,
            // as several may need the same trophy.
            break;
        }
    }
}

void OfferMission(int mission) {
    CMissionsDlg* w = MissionsWindow();
    const Hero* local = LocalHero();
    // The window must have been filled for the present hero; a list left from another hero is
    // refused.
    if (!w || !local || !w->OwnedBy(local->serial) || w->Selected() < 0) return;
    AcceptMission(mission);
    FireMissionEvent(mission, 0);
}

int MissionTermHolds(char kind, int mission) {
    switch (kind) {
        // Kind 0 is the zero character, a term without a letter, and means the same as F: the
        // mission is done. Q asks whether it qualifies and A whether it is in progress or
        // complete; both answer 0 while there is no window.
        case 0:
        case 'F':
            return IsMissionDone(mission) ? 1 : 0;
        case 'Q':
            return MissionsWindow() && MissionQualifies(mission) ? 1 : 0;
        case 'A': {
            if (!MissionsWindow()) return 0;
            const int s = GetMissionStatus(mission);
            return s == kMissionInProgress || s == kMissionComplete ? 1 : 0;
        }
        default:
            return 0;
    }
}

void FreeMissionTable() {
    // Missions are read from their files on each call and nothing of them is cached here, so the
    // tables scripts read are all there is to release.
    FreeDevTables();
}
