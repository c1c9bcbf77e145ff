// The rules table, the version verdicts at session start, rights and sanctions.
#include "session/server_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "hero/vessa_save_group.h"
#include "hero/vessa_state.h"
#include "packet_fixture.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "raw_peer_lines.h"
#include "session/send_packet.h"
#include "session/session_start.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

// Keys match by prefix and without regard to case, so "maxp" is enough for maxPlayers while "max"
// is too short to match. A key without a value counts as 1, and a negative number or one without
// digits as 0. The version is read as hex, the other numbers as decimal.
TEST(ServerRulesText, EntriesMatchByPrefixInTableOrder) {
    struct Case {
        const char* text;
        // A pointer to member lets each row name the field it expects to change.
        std::int32_t ServerRules::*field;
        std::int32_t value;
    };
    const Case cases[] = {
        {"maxp=10", &ServerRules::maxPlayers, 10}, {"MAXP=10", &ServerRules::maxPlayers, 10},
        {"max=5", &ServerRules::maxPlayers, 0},    {"noPK=-3", &ServerRules::noPK, 0},
        {"noPe", &ServerRules::noPets, 1},         {"minV=A98", &ServerRules::minVersion, 0xA98},
        {"l= 7x", &ServerRules::ladder, 7},        {"noBleep=zz", &ServerRules::noBleep, 0},
    };
    for (const Case& c : cases) {
        // The rules are one global table, so a value from the row before would otherwise still be
        // there.
        ClearServerRules();
        ParseRulesText(c.text);
        EXPECT_EQ(TheServerRules().*c.field, c.value) << c.text;
    }
    ClearServerRules();
    EXPECT_TRUE(ParseRulesText("max=5").empty()) << "an unknown key is ignored";
}

// Each known entry gives one line, in the order of the text. Blanks around key and value are
// dropped, but the one inside "Dark Isle" stays, and the line shows the entry without the outer
// blanks.
TEST(ServerRulesText, TextValuesAndExplanations) {
    ClearServerRules();
    std::vector<std::string> lines = ParseRulesText("noBleep, world = Dark Isle ,maxAFK=15");
    EXPECT_EQ(TheServerRules().noBleep, 1);
    EXPECT_EQ(TheServerRules().world, "Dark Isle");
    EXPECT_EQ(TheServerRules().maxAFK, 15);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Rule: \"noBleep\" means you will be gagged if you swear, so don't.");
    EXPECT_EQ(lines[1], "Rule: \"world=Dark Isle\" means this is the only world you can play here.");
    EXPECT_EQ(lines[2], "Rule: \"maxAFK=15\" means you will disconnect if AFK more than this many minutes.");

    ClearServerRules();
    // Single letters are enough for world and url. The bare "w" gets the value of any bare key,
    // here as the text "1", and the line for maxPlayers quotes the table's own key, maxP.
    lines = ParseRulesText("w,u=http://kep.example/,maxPlayers=8,noPK");
    EXPECT_EQ(TheServerRules().world, "1");
    EXPECT_EQ(TheServerRules().url, "http://kep.example/");
    EXPECT_EQ(lines[2], "Rule: \"maxP=8\" means no more than this many players can connect.");
    EXPECT_TRUE(ServerPkRules().noPK);
}

// The text is 4 + 1200 + 5 = 1209 characters, so the cut falls inside the url and the noPK after
// it is never parsed.
TEST(ServerRulesText, ALongTextIsCutAt999AndAPathWorldNamesNone) {
    ClearServerRules();
    std::string text = "url=" + std::string(1200, 'a') + ",noPK";
    ParseRulesText(text);
    EXPECT_EQ(TheServerRules().text.size(), kServerRulesMaxChars);
    EXPECT_EQ(TheServerRules().noPK, 0) << "the entry beyond the cut is gone";
    ClearServerRules();
    // A world rule with path parts must not reach a file name, so ServerRuleWorld answers as if no
    // world were demanded.
    ParseRulesText("world=..\\..\\etc");
    EXPECT_EQ(ServerRuleWorld(), "");
}

// The library and the master settings behind a fake, the boxes answered by the test.
class SessionStartTest : public PacketTest {
protected:
    // The replaced functions capture this and read the members at each call, so a test changes the
    // server's answer just by assigning rules, population or master.
    SessionStartTest() {
        saved = ThePolicySource();
        ThePolicySource().serverInfo = [this](ServerFacts& facts, std::string& text) {
            facts.population = population;
            text = rules;
            return false;
        };
        // A setting is looked up as suffix, slash, key. One without a suffix therefore starts with
        // the slash, as in "/minVersion", and one that is absent reads as empty text.
        ThePolicySource().masterString = [this](std::string_view suffix, std::string_view key) {
            auto it = master.find(std::string(suffix) + "/" + std::string(key));
            return it == master.end() ? std::string() : it->second;
        };
        ResetUpgradeNotice();
        ClearServerRules();
        savedBox = SessionBox();
        // No dialog opens: the caption and text are recorded and the answer is No.
        SessionBox() = [this](std::string_view text, std::string_view caption, std::uint32_t) {
            boxes.push_back(std::string(caption) + "|" + std::string(text));
            return platform::IDNO;
        };
        // Sanctions, the frozen state and the rights are global, so they are cleared both here and
        // in the destructor.
        TheStoredSanctions() = StoredSanctions{};
        ThawClient();
        // Gags and bans are measured against the start of the run, so it has to be a real time
        // before any is given.
        App().startTime = platform::clock::SecondsSince1970();
    }
    // The functions installed by the constructor point into this object, so the former ones must
    // be back before it is gone.
    ~SessionStartTest() override {
        ThePolicySource() = saved;
        SessionBox() = savedBox;
        ResetUpgradeNotice();
        ClearServerRules();
        TheStoredSanctions() = StoredSanctions{};
        ThawClient();
        MyRights() = 0;
    }
    // Parsing comes first, because the version check also weighs the server's own minVersion. The
    // message is emptied each time, so what a test finds in it belongs to the latest verdict.
    int Verdict() {
        ParseServerRules(0);
        std::string message;
        lastMessage.clear();
        int v = CheckVersionPolicy(lastMessage);
        return v;
    }

    PolicySource saved;
    std::function<int(std::string_view, std::string_view, std::uint32_t)> savedBox;
    // Filled by the tests under "suffix/key".
    std::map<std::string, std::string> master;
    std::string rules;
    std::int32_t population = 0;
    std::vector<std::string> boxes;
    std::string lastMessage;
};

// The client is version A97. A minimum one step ahead, A98, advises the patch, and two steps
// ahead, A99, the full installer. The minimum also becomes the lowest version accepted from peers.
TEST_F(SessionStartTest, MasterVersionsGiveTheirVerdictsAndAdvice) {
    EXPECT_EQ(Verdict(), kVerdictWelcome) << "no master settings yet: no notice";
    master["/minVersion"] = "A98";
    EXPECT_EQ(Verdict(), kVerdictMustUpgrade);
    EXPECT_NE(lastMessage.find("You currently have version A97."), std::string::npos);
    EXPECT_NE(lastMessage.find("apply the most recent PATCH."), std::string::npos);
    master["/minVersion"] = "A99";
    EXPECT_EQ(Verdict(), kVerdictMustUpgrade);
    EXPECT_NE(lastMessage.find("take the full INSTALLER."), std::string::npos);
    EXPECT_EQ(MinimumPeerVersion(), 0xA99);

    // The minimum is now met and only the current version is ahead, so the upgrade is optional.
    master["/minVersion"] = "A90";
    master["/currVersion"] = "A98";
    EXPECT_EQ(Verdict(), kVerdictOptionalUpgrade);
    EXPECT_EQ(Verdict(), kVerdictWelcome) << "the optional notice comes once a run";
}

// The master settings are empty here, so the demand comes from the server's rules alone. The
// second call meets the same rule and passes, because the refusal is given once until
// ResetUpgradeNotice.
TEST_F(SessionStartTest, AServerDemandingANewerVersionRefusesOnceThenLetsIn) {
    rules = "minVersion=A98";
    EXPECT_EQ(Verdict(), kVerdictServerDemandsNewer);
    EXPECT_NE(lastMessage.find("the server is demanding version A98"), std::string::npos);
    EXPECT_EQ(Verdict(), kVerdictWelcome);
}

// The key is the serial in eight upper-case hex digits and its value is hex too, so "41" means
// 0x41. A serial without an entry has no rights.
TEST_F(SessionStartTest, RightsComeFromTheG1SectionByHexSerial) {
    master["G1/00C0C0C0"] = "41";
    EXPECT_EQ(GetRights(kGuest), 0x41);
    EXPECT_EQ(GetRights(kForger), 0);
}

// What applies is the request masked by the sender's rights: 0x61 holds the gag bit but not the
// freeze bit 4, so a request for both only gags. The calls that must do nothing come first, since
// a gag once given would hide them.
TEST_F(SessionStartTest, SanctionsApplyOnlyTheSendersRights) {
    master["G1/00C0C0C0"] = "61";  // gag, time ban, lose PK
    ApplySanction(kForger, std::int32_t(kMe), kSanctionGag | kSanctionFreeze, 600, 0, "");
    EXPECT_EQ(IsGagged(), 0) << "no rights, no sanction";
    EXPECT_FALSE(IsClientFrozen());
    ApplySanction(kGuest, std::int32_t(kForger), kSanctionGag, 600, 0, "");
    EXPECT_EQ(IsGagged(), 0) << "aimed at someone else";

    ApplySanction(kGuest, std::int32_t(kMe), kSanctionGag | kSanctionFreeze, 600, 0, "");
    EXPECT_EQ(IsGagged(), 1);
    EXPECT_FALSE(IsClientFrozen()) << "freezing is not among the sender's rights";
    // The end time is also written to the settings, which is what lets a gag outlast the run.
    EXPECT_EQ(ClientSettings().GetInt(kSanctionSection, "g", 0), TheStoredSanctions().gagEnd);

    ApplySanction(kGuest, std::int32_t(kMe), kSanctionTimeBan, -5, 0, "");
    EXPECT_EQ(IsTimeBanned(), 0) << "a negative duration does nothing";
    ApplySanction(kGuest, std::int32_t(kMe), kSanctionTimeBan, 3600, 0, "");
    EXPECT_EQ(IsTimeBanned(), 1);
}

TEST_F(SessionStartTest, AGagOutlivesARestartUntilItsEnd) {
    master["G1/00C0C0C0"] = "1";
    ApplySanction(kGuest, std::int32_t(kMe), kSanctionGag, 600, 0, "");
    // Emptying the stored sanctions stands for a new process. Only what LoadSanctions reads back
    // from the settings can still gag the player.
    TheStoredSanctions() = StoredSanctions{};
    LoadSanctions();
    EXPECT_EQ(IsGagged(), 1) << "a new run before the end";
    // The gag ends 600 seconds after it was given, so a run starting 601 seconds later is past it.
    // Moving the start time alone is enough to change the answer.
    App().startTime += 601;
    EXPECT_EQ(IsGagged(), 0) << "a run started after the end";
}

TEST_F(SessionStartTest, LosePkWithRemoveModderTurnsTheSwitchOnAndClearsTheFlags) {
    master["G1/00C0C0C0"] = "FF";
    // Flags 3 has the two lowest bits set; the combined sanction clears the second and leaves 1.
    LocalHero()->flags = 3;
    ApplySanction(kGuest, std::int32_t(kMe), kSanctionLosePk, 0, 0, "");
    EXPECT_TRUE(IsPkFlagOverride());
    // The same sanction with the remove-modder bit works in reverse: it takes back the override
    // that the first call set.
    ApplySanction(kGuest, std::int32_t(kMe), kSanctionLosePk | kSanctionRemoveModder, 0, 0, "");
    EXPECT_FALSE(IsPkFlagOverride());
    EXPECT_EQ(LocalHero()->flags, 1);
    EXPECT_EQ(LocalHero()->sanctions663, -1);
}

TEST_F(SessionStartTest, AFrozenClientSendsNothing) {
    master["G1/00C0C0C0"] = "4";
    ApplySanction(kGuest, std::int32_t(kMe), kSanctionFreeze, 0, 0, "");
    EXPECT_TRUE(IsClientFrozen());
    // Anything sent while the sanction was applied is dropped, so the check sees the '0' packet
    // alone.
    sent.clear();
    SendPacket('0');
    EXPECT_TRUE(sent.empty());
}

class RenameTest : public SessionStartTest {
protected:
    // The sender gets right 8, which covers renaming. The world name and the incarnated and loaded
    // states have to be set before the save, and the save has to succeed, because the tests start
    // from a vessa called Ysolde on disk.
    RenameTest() {
        master["G1/00C0C0C0"] = "8";
        SetCurrentWorldName("evergreen");
        SetIncarnated(true);
        SetVessaLoaded(true);
        EXPECT_EQ(SaveCurrentHero(), 1);
    }
    // A hook left installed would fail saves in later tests, so it goes first.
    ~RenameTest() override {
        SetSaveFaultHook(nullptr);
        ResetVessaFileState();
        SetIncarnated(false);
        SetCurrentWorldName("");
    }
    // Loads into a scratch hero, so the local player is not touched by the check.
    static bool Loads(const char* name) {
        Hero h{};
        return LoadHeroFile("evergreen", name, &h) == 1;
    }
    // The admin's 'y' packet as it arrives.
    void ReceiveRename(const std::string& name) {
        // Goes the whole way through the dispatcher. The payload is four eight-digit fields, the
        // target, the sanction and two zeros, and then the name as the rest of the line.
        Receive(Line('y', kGuest, Hex8(kMe) + Hex8(kSanctionRename) + Hex8(0) + Hex8(0) + name), Peer(3));
    }
    static std::string Read(const char* name, const char* extension) {
        // The marker text keeps a missing file apart from an empty one.
        return platform::fs::ReadAll(GetSavedHeroesPath(name, extension)).value_or("<missing>");
    }
    static void Write(const char* name, const char* extension, const std::string& bytes) {
        ASSERT_TRUE(platform::fs::WriteAllAtomic(GetSavedHeroesPath(name, extension), bytes));
    }
};

// What the vessa learnt as it played (scene cookies, missions, tactics) lives beside the save.
TEST_F(RenameTest, TheProfileMissionsAndTacticsFollowTheNewName) {
    // These files are written by hand, as saving the hero in the constructor does not concern
    // them. The tactics file has its own pattern, with "_tactics" added to the name before the
    // extension.
    Write("Ysolde", "ini", "[cookies]\r\nbridge=1\r\n");
    Write("Ysolde", "mis", "mission bytes");
    Write("Ysolde_tactics", "ini", "[army]\r\nsize=3\r\n");
    ReceiveRename("Morwen");
    EXPECT_EQ(FixedText(LocalHero()->name), "Morwen");
    EXPECT_TRUE(Loads("Morwen"));
    EXPECT_EQ(Read("Morwen", "ini"), "[cookies]\r\nbridge=1\r\n");
    EXPECT_EQ(Read("Morwen", "mis"), "mission bytes");
    EXPECT_EQ(Read("Morwen_tactics", "ini"), "[army]\r\nsize=3\r\n");
    // The first element spells out the pair type, and the plain braces after it take that type.
    for (auto [name, extension] : {std::pair{"Ysolde", "her"},
                                   {"Ysolde", "pet"},
                                   {"Ysolde", "por"},
                                   {"Ysolde", "ini"},
                                   {"Ysolde", "mis"},
                                   {"Ysolde_tactics", "ini"}})
        EXPECT_FALSE(platform::fs::Exists(GetSavedHeroesPath(name, extension))) << name << "." << extension;
}

// A file under the wanted name is enough for the refusal. Otherwise the rename would overwrite
// another vessa, so both saves are checked for being left as they were.
TEST_F(RenameTest, TheNameOfAnotherSavedVessaIsRefused) {
    Write("Morwen", "her", "another vessa");
    ReceiveRename("Morwen");
    EXPECT_EQ(FixedText(LocalHero()->name), "Ysolde");
    EXPECT_EQ(Read("Morwen", "her"), "another vessa");
    EXPECT_TRUE(Loads("Ysolde"));
}

TEST_F(RenameTest, TheVessaIsSavedUnderItsNewNameBeforeTheOldFilesGo) {
    // The blanks around the name are trimmed before it is used, both for the hero and for the
    // files.
    ApplySanction(kGuest, std::int32_t(kMe), kSanctionRename, 0, 0, "  Morwen ");
    EXPECT_EQ(FixedText(LocalHero()->name), "Morwen");
    EXPECT_TRUE(Loads("Morwen"));
    EXPECT_FALSE(platform::fs::Exists(GetSavedHeroesPath("Ysolde", "her")));
}

TEST_F(RenameTest, UnsafeNamesAreRefused) {
    // The names become file names, so separators are refused, and so are a single character and a
    // name that is blank once trimmed.
    for (const char* name : {"..\\evil", "a/b", "x", "   "}) {
        ApplySanction(kGuest, std::int32_t(kMe), kSanctionRename, 0, 0, name);
        EXPECT_EQ(FixedText(LocalHero()->name), "Ysolde") << name;
    }
    EXPECT_TRUE(Loads("Ysolde"));
}

// The hook returns false at the chosen step, which makes the save fail there. The old name, save
// and profile must all remain, whether the temporary file or the replacing failed.
TEST_F(RenameTest, AFailingSaveAtEachStepKeepsTheOldVessa) {
    Write("Ysolde", "ini", "[cookies]\r\n");
    for (SaveStep failing : {SaveStep::kWriteTemporary, SaveStep::kReplace}) {
        // Each round starts from a reset save state with the vessa marked as loaded again.
        ResetVessaFileState();
        SetVessaLoaded(true);
        SetSaveFaultHook([failing](SaveStep step, std::string_view) { return step != failing; });
        ApplySanction(kGuest, std::int32_t(kMe), kSanctionRename, 0, 0, "Morwen");
        // Removed before the checks, so that these run without the fault.
        SetSaveFaultHook(nullptr);
        EXPECT_EQ(FixedText(LocalHero()->name), "Ysolde");
        EXPECT_TRUE(Loads("Ysolde"));
        EXPECT_EQ(Read("Ysolde", "ini"), "[cookies]\r\n");
        EXPECT_FALSE(platform::fs::Exists(GetSavedHeroesPath("Morwen", "ini"))) << "no half-made vessa";
    }
}

}  // namespace
}  // namespace packet_test
