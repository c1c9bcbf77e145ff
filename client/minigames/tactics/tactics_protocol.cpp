// The tactics messages of packet 'd': packing, sending, and what host and guests do with them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "chat/chat_print.h"
#include "core/debug_log.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/clock.h"
#include "platform/types.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_session.h"
#include "session/peer_session.h"
#include "session/send_packet.h"

namespace {

// Packs tactics actions and battle state into 'd' packets and applies the ones that arrive. The
// host owns the battle: guests send it requests, it checks or carries them out, and it answers
// with map, state, army and animation messages that guests copy into their own Battle() and map. A
// packet's handle names the message in its upper half and carries small fields in its lower half.
// The Can... and Is... tests guard the user's actions at the bottom. Sends meant for the host
// alone do nothing on other clients, so some actions also work locally before anyone hosts.
constexpr std::uint32_t kRatingMax = 65535;
constexpr int kAllSlots = 15;
constexpr std::size_t kLogSize = 400;

std::uint32_t Now() {
    return platform::clock::TickCount();
}

// The format must take one unsigned value and then one string. The text is cut to 200 characters
// and copied, because a string_view need not end in a zero byte as %s requires.
void Log(const char* format, std::uint32_t serial, std::string_view text) {
    char line[kLogSize];
    std::snprintf(line, sizeof line, format, unsigned(serial), std::string(text.substr(0, 200)).c_str());
    PrintToLog(line);
}

// The packet fields are signed, so the casts only carry the 32 bits across; OnTacticsMessage casts
// them back before any shifting.
void Send(std::uint32_t handle, std::int32_t target, std::uint32_t arg1, std::uint32_t arg2,
          std::string_view t1, std::string_view t2) {
    PacketArgs p;
    p.a = std::int32_t(handle);
    p.b = target;
    p.c = std::int32_t(arg1);
    p.d = std::int32_t(arg2);
    p.text = t1;
    p.extra = t2;
    SendPacket('d', p);
}

void ShowMapInBook() {
    if (CBookOfTacticsDlg* book = TheBookOfTactics())
        book->SelectMapInBook(Tactics().map.number, Battle().option & 15);
}

// Guest side of SendFullState: undoes PackStateWord, then turns the two durations in the text into
// local ticks.
void ReceiveState(std::uint32_t arg1, std::uint32_t arg2, std::string_view text) {
    TacticsBattle& b = Battle();
    int phase = int((arg1 >> 23) & 31);
    // Five bits can hold up to 31, so a phase past the last one drops the whole message before any
    // field of the battle has changed.
    if (phase > kPhaseOver) return;
    b.phase = phase;
    // The remainder keeps the turn slot usable as an index, since its five bits can exceed the
    // number of slots.
    b.turnSlot = int((arg1 >> 18) & 31) % kTacticsSlots;
    b.movableMask = int((arg1 >> 9) & 511);
    b.attackMask = int(arg1 & 511);
    b.option = int(arg2 & 15);
    std::uint32_t since = 0, left = 0;
    // Eight hex digits of elapsed time, then eight of remaining time. With shorter text both stay
    // 0, and the start and end ticks both become the present moment.
    if (text.size() >= 16) {
        std::string s(text.substr(0, 16));
        since = std::uint32_t(std::strtoul(s.substr(0, 8).c_str(), nullptr, 16));
        left = std::uint32_t(std::strtoul(s.substr(8, 8).c_str(), nullptr, 16));
    }
    // Tick counts differ between machines, so durations travel instead of ticks: "00002710" as
    // elapsed time is 10000, which puts the start 10000 ticks before this client's own clock.
    b.startTick = Now() - since;
    b.endTick = Now() + left;
    ShowMapInBook();
    // Only the state sent at launch carries this phase. The guest opens the turn itself and steps
    // on to kPhaseMove, as the host does right after sending; someone who arrives later receives a
    // later phase and skips this.
    if (b.phase == kPhaseBeginning) {
        BeginTurn();
        SetPhase(kPhaseMove);
        // A spectator has no slot, so the view stays where it is.
        if (MySlot() >= 0) {
            if (const TacticsPiece* p = SlotPiece(MySlot(), 0)) SetBoardCentre(p->x, p->y);
        }
        PrintChat("MVN Tactics Battle Begins!", platform::Rgb(255, 204, 0));
        WriteBattleLog(0, "MVN Tactics Battle Begins!");
    }
}

// Runs on the host. arg1 holds the file checksum in its low 16 bits and arg2 the rating, as
// JoinTacticsBattle sends them.
void ReceiveJoin(std::uint32_t sender, std::uint32_t arg1, std::uint32_t arg2, std::string_view formation) {
    if (IsTacticsStarted()) return;
    int slot = SlotOfSerial(sender);
    // A repeated request must not take a second slot. The sender gets the map and state again, but
    // the army already stored for it is kept.
    if (slot >= 0) {
        Log("Host saw *duplicate* Tactics join request from %08X, army = '%s'", sender, formation);
        SendMapChoice(std::int32_t(sender));
        SendFullState(kTacticsToSceneClients, kAllSlots);
        return;
    }
    Log("Host saw Tactics join request from %08X, army = '%s'", sender, formation);
    slot = RandomSlot(true);
    if (slot < 0) return;
    PlayTacticsSound(kSoundJoin);
    // The rating is capped before narrowing, because a plain cast would wrap: 70000 would become
    // 4464.
    SetArmy(slot, sender, formation, std::uint16_t(arg1),
            std::uint16_t(std::min<std::uint32_t>(arg2, kRatingMax)));
    // The map goes out ahead of the armies that stand on it.
    SendMapChoice(std::int32_t(sender));
    SendFullState(kTacticsToSceneClients, kAllSlots);
}

// The slot is found from the sender's serial, so a guest can replace only its own army. The host
// applies the formation limits itself and then broadcasts the result, which is how the sender gets
// its new army too.
void ReceiveNewArmy(std::uint32_t sender, std::string_view formation) {
    if (IsTacticsStarted()) return;
    int slot = SlotOfSerial(sender);
    if (slot < 0) return;
    Log("Host saw Tactics new army request from %08X, army = '%s'", sender, formation);
    ArmySlot& a = Battle().slots[slot];
    ParseFormationText(formation, a.formation);
    EnforceFormationLimits(a.formation);
    PlaceArmy(slot);
    SendArmy(kTacticsToSceneClients, slot);
}

}  // namespace

bool IsTacticsScene() {
    return TheSceneSession().tacticsBattle;
}

std::uint32_t LocalSerial() {
    const Hero* me = LocalHero();
    return me ? me->serial : 0;
}

namespace {
// Gives 0 both when there is no local hero and when the scene has no host.
std::uint32_t SceneHost() {
    const Hero* me = LocalHero();
    return me ? me->sceneHostSerial : 0;
}
}  // namespace

// The test against 0 matters: with no local hero both serials are 0, and comparing them alone
// would make this client the host.
bool IsTacticsHost() {
    return IsTacticsScene() && SceneHost() != 0 && SceneHost() == LocalSerial();
}

// Stays true in kPhaseOver as well, so armies and joins remain locked after a battle until the
// host resets it.
bool IsTacticsStarted() {
    return SceneHost() != 0 && IsTacticsScene() && Tactics().map.loaded && Battle().phase > kPhaseGathering;
}

bool CanHost() {
    return IsPlayingOnline() && SceneHost() == 0;
}

bool CanJoin() {
    return IsTacticsScene() && SceneHost() != 0 && SceneHost() != LocalSerial() && MySlot() < 0 &&
           FirstEmptySlot() >= 0 && !IsTacticsStarted();
}

bool CanEditArmy() {
    return MySlot() >= 0 && !IsTacticsStarted();
}

// With no host anyone may choose a map for themselves; once there is one, only the host may, and
// only until launch.
bool CanChangeMap() {
    return SceneHost() == 0 || (IsTacticsHost() && Battle().phase <= kPhaseGathering);
}

bool CanAddBot() {
    return IsTacticsHost() && Tactics().map.loaded && Battle().phase == kPhaseGathering &&
           FirstEmptySlot() >= 0;
}

// This does not count the armies; LaunchTacticsBattle adds the demand for two used slots.
bool CanLaunch() {
    return IsTacticsHost() && Tactics().map.loaded && Battle().phase == kPhaseGathering;
}

bool CanReset() {
    return IsTacticsHost() && Tactics().map.loaded && Battle().phase == kPhaseOver;
}

bool IsMyTurn() {
    return IsTacticsStarted() && MySlot() >= 0 && Battle().turnSlot == MySlot() &&
           (Battle().phase == kPhaseMove || Battle().phase == kPhaseAttack);
}

bool IsMyMoveTurn() {
    return IsMyTurn() && Battle().phase == kPhaseMove && TheTacticsLocal().selected >= 0 &&
           TheTacticsLocal().acting < 0;
}

int MovesPerTurn() {
    return Battle().option & 15;
}

// Depends only on the low four bits of the option: 0 there gives 2, and any other value, such as
// 3, gives 0.
int RestThreshold() {
    return MovesPerTurn() == 0 ? 2 : 0;
}

// Uses 28 bits: phase from bit 23, turn slot from bit 18, movable pieces from bit 9, attacking
// pieces from bit 0. Phase 2, slot 1 and two full masks give 0x0107FFFF. ReceiveState must use the
// same shifts and widths.
std::uint32_t PackStateWord() {
    const TacticsBattle& b = Battle();
    return (std::uint32_t(b.phase & 31) << 23) | (std::uint32_t(b.turnSlot & 31) << 18) |
           (std::uint32_t(b.movableMask & 511) << 9) | std::uint32_t(b.attackMask & 511);
}

// The checksum fills the upper half and the clamped rating the lower, so a large or negative
// rating cannot spill into the checksum: 0x1234 with 1500 gives 0x123405DC.
std::uint32_t PackChecksumRating(std::uint16_t checksum, int rating) {
    std::uint32_t r = std::uint32_t(std::clamp(rating, 0, int(kRatingMax)));
    return (std::uint32_t(checksum) << 16) | r;
}

// a to d become four-bit fields of the handle and e to h the bytes of arg2, first one highest: 1,
// 2, 3, 4 give 0x1234. Larger values lose their upper bits, so callers must keep them in range.
void SendTacticsRequest(std::uint32_t message, std::uint32_t serial, int a, int b, int c, int d, int e, int f,
                        int g, int h, std::string_view text1, std::string_view text2) {
    std::uint32_t low = std::uint32_t(((a & 15) << 12) | ((b & 15) << 8) | ((c & 15) << 4) | (d & 15));
    std::uint32_t arg2 = (std::uint32_t(e & 255) << 24) | (std::uint32_t(f & 255) << 16) |
                         (std::uint32_t(g & 255) << 8) | std::uint32_t(h & 255);
    std::uint32_t handle = Handle(message, low);
    // The host's own actions skip the network but pass through the same handler as a guest's, with
    // its own serial as the sender.
    if (IsTacticsHost()) {
        HandleTacticsRequest(LocalSerial(), handle, serial, arg2);
        return;
    }
    Send(handle, kTacticsToSceneHost, serial, arg2, text1, text2);
}

// The handle's low half holds kind, a, b and c in four bits each, arg1 holds d to g in eight bits
// each, and h has arg2 to itself. A value of 300 in an eight-bit field would arrive as 44.
void SendAnim(std::int32_t target, int kind, int a, int b, int c, int d, int e, int f, int g, std::uint32_t h,
              std::string_view text1, std::string_view text2) {
    std::uint32_t low = std::uint32_t(((kind & 15) << 12) | ((a & 15) << 8) | ((b & 15) << 4) | (c & 15));
    std::uint32_t handle = Handle(kMsgAnimation, low);
    std::uint32_t arg1 = (std::uint32_t(d & 255) << 24) | (std::uint32_t(e & 255) << 16) |
                         (std::uint32_t(f & 255) << 8) | std::uint32_t(g & 255);
    char line[kLogSize];
    std::snprintf(line, sizeof line, "SendAnim to %08X hndl: %08X, arg1: %08X arg2: %08X", unsigned(target),
                  unsigned(handle), unsigned(arg1), unsigned(h));
    PrintToLog(line);
    // The host must queue its own copy here, because OnTacticsMessage accepts animations only on
    // guests.
    if (IsTacticsHost()) QueueAnimation(handle, arg1, h, text1, text2);
    Send(handle, target, arg1, h, text1, text2);
}

void SendAnimToAll(int kind, int a, int b, int c, int d, int e, int f, int g, std::uint32_t h,
                   std::string_view text1, std::string_view text2) {
    SendAnim(kTacticsToSceneClients, kind, a, b, c, d, e, f, g, h, text1, text2);
}

// Does nothing for a client that is not the host or when the target is the host itself, so callers
// need not test either.
void SendMapChoice(std::int32_t target) {
    if (!IsTacticsHost() || std::uint32_t(target) == LocalSerial()) return;
    Send(Handle(kMsgMapChoice), target, std::uint32_t(Tactics().map.number), 0, {}, {});
}

// The slot number travels in the low bits of the handle. An empty slot is sent too, with serial 0,
// which lets guests clear an army that has gone.
void SendArmy(std::int32_t target, int slot) {
    if (!IsTacticsHost() || std::uint32_t(target) == LocalSerial() || slot < 0 || slot >= kTacticsSlots)
        return;
    const ArmySlot& a = Battle().slots[slot];
    Send(Handle(kMsgArmy, std::uint32_t(slot)), target, a.serial, PackChecksumRating(a.checksum, a.rating),
         ArmyText(slot), {});
}

// Sends the state word first, then the armies chosen by slotMask, then the queued animations, so a
// newcomer can catch up with a battle in progress.
void SendFullState(std::int32_t target, int slotMask) {
    if (!IsTacticsHost() || std::uint32_t(target) == LocalSerial()) return;
    const TacticsBattle& b = Battle();
    std::uint32_t now = Now();
    std::uint32_t since = now - b.startTick;
    // The signed difference tells whether the end still lies ahead even if the tick counter wraps.
    // A past end, or an end tick of 0, gives no time left.
    std::uint32_t left = b.endTick && std::int32_t(b.endTick - now) > 0 ? b.endTick - now : 0;
    if (b.phase < kPhaseBeginning) since = left = 0;
    char times[24];
    std::snprintf(times, sizeof times, "%08X%08X", unsigned(since), unsigned(left));
    Send(Handle(kMsgState), target, PackStateWord(), std::uint32_t(b.option), times, {});
    // Bit s selects slot s, so a mask of 5 sends slots 0 and 2.
    for (int s = 0; s < kTacticsSlots; ++s)
        if (slotMask & (1 << s)) SendArmy(target, s);
    const AnimationRing& r = TheAnimationRing();
    // Goes from the oldest record to the newest, wrapping at the end of the ring; equal tail and
    // head mean there is nothing to send.
    for (int i = r.tail; i != r.head; i = (i + 1) % kAnimationRingSize) {
        const TacticsAnimation& a = r.records[i];
        Send(a.handle, target, a.arg1, a.arg2, a.text1, a.text2);
    }
}

// Requests are handled only by the host; map, state, army and animation messages only by guests,
// and only when they come from the scene's host. The upper 16 bits of the handle, including the
// tactics byte, select the message.
void OnTacticsMessage(std::uint32_t sender, std::uint32_t handle, std::int32_t, std::int32_t,
                      std::int32_t arg1, std::int32_t arg2, std::string_view text1, std::string_view text2) {
    if ((handle >> 24) != kTacticsHandleByte) return;
    std::uint32_t message = handle >> 16;
    bool host = IsTacticsHost();
    // Guests follow only the host they are bound to in the scene.
    bool fromHost = SceneHost() != 0 && sender == SceneHost() && sender != LocalSerial();
    // As unsigned values they shift in zeros, so a field that reaches bit 31 unpacks without sign
    // bits.
    std::uint32_t a1 = std::uint32_t(arg1), a2 = std::uint32_t(arg2);
    switch (message) {
        case kMsgJoin:
            if (host) ReceiveJoin(sender, a1, a2, text1);
            break;
        case kMsgMapChoice:
            if (!host && fromHost) {
                LoadTacticsMap(int(a1));
                ShowMapInBook();
            }
            break;
        case kMsgState:
            if (!host && fromHost) ReceiveState(a1, a2, text1);
            break;
        case kMsgMove:
        case kMsgAttack:
        case kMsgEndTurn:
            if (host) HandleTacticsRequest(sender, handle, a1, a2);
            break;
        case kMsgAnimation:
            if (!host && fromHost) QueueAnimation(handle, a1, a2, text1, text2);
            break;
        case kMsgNewArmy:
            if (host) ReceiveNewArmy(sender, text1);
            break;
        default:
            if (message == kMsgArmy && !host && fromHost) {
                // Two bits limit the slot to 0 through 3 before it is used as an index.
                int slot = int(handle & 3);
                ArmySlot& a = Battle().slots[slot];
                a.serial = a1;
                a.rating = std::uint16_t(a2 & 0xFFFF);
                a.checksum = std::uint16_t(a2 >> 16);
                ParseArmyText(slot, text1);
                RefreshSlotResults();
            }
            break;
    }
}

// Answers one hero only and gives out no slot: the newcomer watches until it sends a join request.
void WelcomeTacticsJoiner(const Hero& joiner) {
    if (!IsTacticsHost()) return;
    SendMapChoice(std::int32_t(joiner.serial));
    SendFullState(std::int32_t(joiner.serial), kAllSlots);
}

void HostTacticsBattle(int map, int option, std::string_view formation) {
    // The map has to load before any scene flag is set, so a failed load does not leave the scene
    // marked as a tactics battle.
    if (!CanHost() || !LoadTacticsMap(map)) return;
    if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgCamp, 1, map);
    TheSceneSession().tacticsBattle = true;
    TheSceneSession().pkKind = kPkTactics;
    TheSceneFightState().tacticsBattle = true;
    PlayTacticsSound(kSoundHost);
    ResetBattle(kPhaseGathering);
    Battle().option = option & 15;
    int slot = RandomSlot(true);
    std::uint32_t me = LocalSerial();
    SetArmy(slot, me, formation, TacticsFileChecksum(),
            std::uint16_t(std::clamp(GetTacticsRating(me), 0, 65535)));
    CentreOnArmy(slot);
}

// Only asks. The client has no slot until the host's state and army messages come back, and a
// refused request gets no answer.
void JoinTacticsBattle(std::string_view formation) {
    if (!CanJoin()) return;
    Send(Handle(kMsgJoin), kTacticsToSceneHost, TacticsFileChecksum(),
         PackChecksumRating(0, GetTacticsRating(LocalSerial())), formation, {});
}

// The host performs the same steps as ReceiveNewArmy directly. A guest leaves its own army
// untouched until the host sends back the accepted one.
void SubmitFormation(std::string_view formation) {
    if (!CanEditArmy()) return;
    if (IsTacticsHost()) {
        int slot = MySlot();
        ArmySlot& a = Battle().slots[slot];
        ParseFormationText(formation, a.formation);
        EnforceFormationLimits(a.formation);
        PlaceArmy(slot);
        SendArmy(kTacticsToSceneClients, slot);
        return;
    }
    Send(Handle(kMsgNewArmy), kTacticsToSceneHost, TacticsFileChecksum(), 0, formation, {});
}

// Also usable before anyone hosts: the choice is saved and loaded, and the sends return at once.
void ChangeTacticsMap(int map) {
    if (!CanChangeMap()) return;
    WriteTacticsSetting("preferences", "mapId", map);
    LoadTacticsMap(map);
    SendMapChoice(kTacticsToSceneClients);
    for (int s = 0; s < kTacticsSlots; ++s) {
        if (Battle().slots[s].serial == 0) continue;
        // Positions belong to the old board, so every used slot is placed again once the new map
        // is loaded.
        PlaceArmy(s);
        if (!IsBotSerial(Battle().slots[s].serial)) SendArmy(std::int32_t(Battle().slots[s].serial), s);
    }
}

void SetTacticsOption(int option) {
    if (!CanChangeMap()) return;
    Battle().option = option & 15;
    SendFullState(kTacticsToSceneClients, kAllSlots);
}

void ResetTacticsBattle(std::string_view formation) {
    if (!CanReset()) return;
    // The option is carried across the reset, so the new gathering keeps the previous battle's
    // setting.
    int option = Battle().option;
    ResetBattle(kPhaseGathering);
    Battle().option = option;
    std::uint32_t me = LocalSerial();
    int slot = RandomSlot(true);
    SetArmy(slot, me, formation, TacticsFileChecksum(),
            std::uint16_t(std::clamp(GetTacticsRating(me), 0, 65535)));
    SendFullState(kTacticsToSceneClients, kAllSlots);
}

// The order is essential. The state goes out while the phase is still kPhaseBeginning, which makes
// guests run their own opening; only then does the host step to kPhaseMove. Changing the phase
// first would make guests skip that opening.
void LaunchTacticsBattle() {
    if (!CanLaunch() || UsedSlots() < 2) return;
    TacticsBattle& b = Battle();
    b.turnSlot = RandomSlot(false);
    b.phase = kPhaseBeginning;
    // Attacks open with moves: a first turn without them would leave its pieces unable to strike.
    b.movableMask = b.attackMask = (1 << kArmyPieces) - 1;
    b.startTick = Now();
    b.endTick = b.startTick + kBattleLengthMs;
    BeginTurn();
    SendFullState(kTacticsToSceneClients, kAllSlots);
    b.phase = kPhaseMove;
    PrintChat("MVN Tactics Battle Begun by ME", platform::Rgb(255, 204, 0));
}

void AddTacticsBot() {
    if (!CanAddBot()) return;
    int slot = RandomSlot(true);
    if (slot < 0) return;
    PlayTacticsSound(kSoundJoin);
    std::uint32_t serial = BotSerial(slot);
    SetArmy(slot, serial, BotFormation(), TacticsFileChecksum(),
            std::uint16_t(std::clamp(GetTacticsRating(serial), 0, 65535)));
    SendFullState(kTacticsToSceneClients, kAllSlots);
}

// Turns a player's slot over to a bot, keeping army and positions. Empty slots and bots are left
// alone.
void MakeTacticsPlayerBot(int slot) {
    if (!IsTacticsHost() || slot < 0 || slot >= kTacticsSlots) return;
    ArmySlot& a = Battle().slots[slot];
    if (a.serial == 0 || IsBotSerial(a.serial)) return;
    a.serial = BotSerial(slot);
    // Each piece carries its own copy of the owner's serial, which the standing test compares, so
    // the copies must change together with the slot.
    for (TacticsPiece& p : a.pieces) p.owner = a.serial;
    SendArmy(kTacticsToSceneClients, slot);
}

// Acts on the slot the menu was opened for; the other overload ignores one that is out of range.
void MakeTacticsPlayerBot() {
    MakeTacticsPlayerBot(TheTacticsLocal().menuSlot);
}
