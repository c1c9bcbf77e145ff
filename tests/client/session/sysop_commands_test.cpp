/*
 * Checks how a sysop's choice in the dialog becomes one sanction packet. The table test calls
 * SysopSanctionArgs directly with a choice and the sender's rights, and expects either packed
 * arguments or an empty optional. The dialog test sets the controls, calls OnDoIt and reads the
 * fixture's list of sent packets, so it covers the same rules down to the bytes of the line.
 */
#include <gtest/gtest.h>

#include <string>

#include "packet_fixture.h"
#include "session/peer_packet.h"
#include "session/server_rules.h"
#include "session/sysop_commands_dlg.h"

namespace packet_test {
namespace {

TEST(SysopSanction, BitsFollowTheChoiceAndTheSendersRights) {
    struct Case {
        const char* what;
        std::int32_t bits;
        // An index, with -1 for none: 2 gives 86400 seconds and 4 gives 2592000, which is 30 times
        // 86400. Both add the gag bit by themselves.
        int duration;
        bool rename;
        const char* name;
        std::int32_t rights;
        std::int32_t sentBits;  // 0: nothing is sent
        std::int32_t seconds;
    } cases[] = {
        {"a gag of a day", 0, 2, false, "", 0x7F, kSanctionGag, 86400},
        {"a time ban takes the duration too", kSanctionTimeBan, 4, false, "", 0x7F,
         kSanctionTimeBan | kSanctionGag, 2592000},
        {"boxes beyond the rights fall away", kSanctionBoot | kSanctionFreeze, -1, false, "", kSanctionBoot,
         kSanctionBoot, 0},
        {"no right left sends nothing", kSanctionFreeze, -1, false, "", kSanctionBoot, 0, 0},
        {"a rename needs two characters", 0, -1, true, "X", 0x7F, 0, 0},
        {"a rename", 0, -1, true, "Xy", 0x7F, kSanctionRename, 0},
        {"the rename box alone names nothing", 0, -1, false, "Xylo", 0x7F, 0, 0},
        {"a stray gag bit without a duration is dropped", kSanctionGag, -1, false, "", 0x7F, 0, 0},
    };
    for (const Case& c : cases) {
        SysopChoice choice{0x1234, c.bits, c.duration, c.rename, c.name};
        const auto args = SysopSanctionArgs(choice, c.rights);
        // Leaves before the checks below, which dereference the optional.
        if (c.sentBits == 0) {
            EXPECT_FALSE(args.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(args.has_value()) << c.what;
        EXPECT_EQ(args->a, 0x1234) << c.what;
        EXPECT_EQ(args->b, c.sentBits) << c.what;
        EXPECT_EQ(args->c, c.seconds) << c.what;
        EXPECT_EQ(args->d, 0) << c.what;
    }
    // The new name is cut to 18 characters, and the cut keeps the space after "longer".
    SysopChoice longName{1, 0, -1, true, "A name far longer than eighteen"};
    EXPECT_EQ(SysopSanctionArgs(longName, 0x7F)->text, "A name far longer ");
}

TEST_F(PacketTest, DoItSendsTheSanctionToThatPlayerOnly) {
    MyRights() = kSanctionBoot | kSanctionRename | kSanctionGag;
    CSysopCommandsDlg dlg(kGuest);
    ASSERT_TRUE(dlg.CreateModeless(frame.get()));
    dlg.CheckDlgButton(1267, 1);             // "Boot From Server"
    dlg.CheckDlgButton(1268, 1);             // "Freeze Game": no right for it
    dlg.CheckRadioButton(1261, 1266, 1263);  // an hour
    dlg.CheckDlgButton(1269, 1);
    dlg.SetDlgItemText(1270, "Grumpkin");
    EXPECT_EQ(dlg.OnDoIt(), 1);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& line = sent[0].line;
    EXPECT_EQ(line[kPacketTypeIndex], 'y');
    // Four words of eight hex digits, then the name: the target, 0B for boot, rename and gag
    // without freeze, E10 for 3600 seconds, and zero.
    EXPECT_EQ(line.substr(kPacketHeaderLength), "00C0C0C00000000B00000E1000000000Grumpkin");
    EXPECT_EQ(sent[0].oneToOne, std::int32_t(kGuest));

    MyRights() = 0;
    CSysopCommandsDlg none(kGuest);
    ASSERT_TRUE(none.CreateModeless(frame.get()));
    none.CheckDlgButton(1267, 1);
    EXPECT_EQ(none.OnDoIt(), 0) << "without rights nothing goes out";
    // The count spans both dialogs, so 1 is still the first one's packet.
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace packet_test
