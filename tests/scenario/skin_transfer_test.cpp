// Two real clients on one real kep: the second's vessa wears a skin the first lacks. The first
// asks for it once the name packet shows it, and the blocks come over until its copy equals the
// owner's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kSkin[] = "tallowfen";
// The skin a player wears between vessas; the wearer's own folder must hold it.
constexpr char kWaitingSkin[] = "hero2";
constexpr int kTraceTransfer = 2;

// A palette sheet of seven 36-pixel frames, as the game's skins are, of about 10 KB.
bool MakeSkin(const std::string& path) {
    const std::string command =
        "convert -size 252x36 -seed 23 plasma:fractal -colors 200 -type Palette -compress None BMP3:'" +
        path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::file_size(path) > 4096;
}

std::string ChatLogOf(const Client& c) {
    return Read(c, ChatLogName());
}

bool WaitForChat(const Client& c, const std::string& text) {
    return Eventually([&] { return ChatLogOf(c).find(text) != std::string::npos; });
}

TEST(SkinTransfer, AMissingSkinComesFromItsWearerWhole) {
    // The asker asks for no skin until 20 s have passed since the last hello it heard, so the owner
    // holds its story that long past its own hello before it makes the vessa that wears the skin.
    constexpr int kOwnerStoryMs = 20000;
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    const fs::path gameSkins = fs::path(test_support::GameDir()) / "skins";
    Client asker, owner;
    // Each folder holds one skin to pick, so the new vessas wear those; the owner asks for none.
    const fs::path askerSkins = fs::path(asker.programFolder.Path()) / "skins";
    const fs::path ownerSkins = fs::path(owner.programFolder.Path()) / "skins";
    fs::create_directory(askerSkins);
    fs::create_directory(ownerSkins);
    const std::string waiting = std::string(kWaitingSkin) + ".bmp";
    fs::create_symlink(gameSkins / waiting, askerSkins / waiting);
    const fs::path original = ownerSkins / (std::string(kSkin) + ".bmp");
    ASSERT_TRUE(MakeSkin(original));

    // Both file sockets take any free port (the library's own default would be one port for both).
    for (const Client* c : {&asker, &owner}) {
        fs::create_directories(fs::path(c->configHome.Path()) / "Quill Fen");
        std::ofstream(fs::path(c->configHome.Path()) / "Quill Fen" / "QFNET.ini")
            << "[Network Settings]\nUDP Port=0\n";
    }
    // The asker logs its chat to disk, where the test reads it.
    Launch(asker, kSerialB, PlayNowScript() + PickWorldScript() + IncarnateScript("Bryn"), kep.Port(),
           kTraceDispatch | kTraceTransfer, kChatLogOn);
    Launch(owner, kSerialA,
           PlayNowScript(WaitInFile(TraceFile(asker), Screen(kStoryScreen))) + PickWorldScript() +
               IncarnateScript("Alder", kOwnerStoryMs),
           kep.Port(), kTraceDispatch | kTraceTransfer, "[Preferences]\naskForSkins=0\n");
    ASSERT_TRUE(asker.child.Valid());
    ASSERT_TRUE(owner.child.Valid());
    const bool received = WaitForChat(asker, std::string("New skin file received: ") + kSkin);
    EXPECT_EQ(Finish(asker), 0);
    EXPECT_EQ(Finish(owner), 0);
    ASSERT_TRUE(received) << ChatLogOf(asker) << "\n----\n"
                          << TraceOf(asker) << "\n----\n"
                          << TraceOf(owner) << kep.Output();

    const fs::path copy = askerSkins / (std::string(kSkin) + ".bmp");
    EXPECT_EQ(test_support::ReadWholeFile(copy), test_support::ReadWholeFile(original));
    EXPECT_FALSE(fs::exists(copy.string() + ".xfr"));
    const std::string chat = ChatLogOf(asker);
    EXPECT_NE(chat.find("Receiving new skin file: skins\\" + std::string(kSkin) + ".bmp (" +
                        std::to_string(fs::file_size(original)) + " bytes)"),
              std::string::npos)
        << chat;
}

}  // namespace
