// The session's sounds in the running program: a player incarnating here rings bell 61, leaving
// the program plays sound 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "qfnet_exports.h"
#include "session/packet_dispatcher.h"
#include "session/player_identity.h"
#include "session/session_leave.h"
#include "session/session_start.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"
#include "spine_fixture.h"
#include "world/options.h"

namespace {

// Drives two session events through a live client and reads the sound table to see whether the
// matching sound was loaded. The fixture puts the two wave files in the program's folder before
// the program starts, since playing them later needs them there. A slot number above zero
// afterwards stands as the sign that the sound was loaded for playing.
constexpr std::uint32_t kMe = 0x00A1B2C3;
constexpr std::uint32_t kGuest = 0x00C0C0C0;

class SessionSounds : public SpineTest {
protected:
    void SetUp() override {
        platform::fs::CreateFolder(programDir / "sfx");
        for (const char* name : {"bell1.wav", "beg.wav"})
            platform::fs::Copy(test_support::GameDir() + "/sfx/" + name,
                               programDir / (std::string("sfx/") + name), false);
        ASSERT_TRUE(StartApp(app));
        ASSERT_NE(LiveSoundWindow(), nullptr) << "the program's sound window";
        SetPlayerSerial(kMe);
    }
    void TearDown() override { SetPlayerSerial(0); }
    TestApp app;
};

TEST_F(SessionSounds, AnIncarnationHereRingsTheBell) {
    // The bell must still be unloaded here, or the final check would prove nothing about the
    // arrival line.
    ASSERT_EQ(FixedSound(61)->slot, kNotLoaded);
    // The line comes from the link's peer 3, not yet numbered.
    NetPlayer peers[64] = {};
    peers[0].inUse = 1;
    peers[0].tladdr = 3;
    peers[0].serial = -1;
    BindPeerTable(peers, 64);
    char head[16];
    // The serial becomes eight hex digits, so head holds ":;o300C0C0C0B": 13 characters and the
    // terminator, within the 16 bytes.
    std::snprintf(head, sizeof head, ":;o3%08XB", unsigned(kGuest));
    // Class 3, incarnated, version 2711, 5 minutes, no host, no party, name, skin, no world.
    std::string line = std::string(head) + "DB00000A97000000050000000000000000Brand,ranger,,00000000";
    analyzePacket(line.data(), std::int32_t(line.size()), 0);
    // The bound table is a local array, so it is unbound before the test returns and the array
    // goes away.
    BindPeerTable(nullptr, 0);
    EXPECT_GE(FindHeroBySerNum(kGuest), 1) << "the player is known";
    EXPECT_GT(FixedSound(61)->slot, 0) << "bell1.wav loaded to be played";
}

TEST_F(SessionSounds, LeavingTheProgramPlaysSoundOne) {
    auto saved = SessionBox();
    // Leaving may ask for confirmation; this answers yes without a dialog, and the saved handler
    // is put back after the call.
    SessionBox() = [](std::string_view, std::string_view, std::uint32_t) { return platform::IDYES; };
    EXPECT_EQ(MainFrame()->OnLeave(0), 1);
    SessionBox() = saved;
    EXPECT_GT(FixedSound(1)->slot, 0) << "beg.wav loaded to be played";
}

}  // namespace
