// The author's version steps: making the publishing center and version file, setting a release
// version with the world password, and publishing an archive that installs elsewhere.
#include "editor/version_control.h"

#include "editor/world_files.h"
#include "editor/world_install.h"
#include "editor/world_version.h"
#include "editor_fixture.h"
#include "modal_script.h"
#include "platform/controls_buttons.h"
#include "platform/desktop.h"
#include "platform/settings.h"
#include "session/player_identity.h"
#include "world/options.h"

namespace {

namespace stdfs = std::filesystem;

// Replaces the world information dialog: SetUp installs it through WorldInfoEditor, so publishing
// goes on without that window. The author it fills in is what the publishing test later reads back
// from world.ini.
bool AcceptInfo(std::string_view, std::string_view, WorldInfoFields& f) {
    f.author = "Ann Author";
    f.status = "Beta";
    return true;
}

constexpr int kPublisherName = 1451, kNewPassword = 1461, kPasswordAgain = 1462;

// A failed ASSERT returns only from this helper, so the calling step carries on; the streamed id
// tells which control was missing.
void Type(platform::Window& dialog, int id, std::string_view text) {
    platform::Window* edit = dialog.GetDlgItem(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetWindowText(text);
}

// The cast gives null both for a missing control and for one that is not a button, so a single
// assertion covers both.
void Press(platform::Window& dialog, int id) {
    auto* b = dynamic_cast<platform::Button*>(dialog.GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
}

class VersionControlTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        SetPlayerSerial(0x00ABCDEF);
        platform::StartWindowSystem();
        // Replaces the reload of the world by a count and a crc of the test's choosing. Changing
        // reloadedCrc before a call decides what the saved files seem to add up to.
        TheEditorPrompts().reloadWorld = [this] {
            ++reloads;
            TheQuestFile().worldCrc = reloadedCrc;
        };
        TheEditorPrompts().openFile = [this](std::string_view p) { opened = std::string(p); };
        WorldInfoEditor() = &AcceptInfo;
    }
    // Undoes SetUp in reverse: the editor hook and the window system go before the base fixture
    // does.
    void TearDown() override {
        WorldInfoEditor() = nullptr;
        platform::ShutdownWindowSystem();
        EditorFixture::TearDown();
    }
    // Opens the dialog as an author on a world without versions.
    void CreateVersion() {
        // The steps are queued before OpenWorldVersionInfo is called, because that call returns
        // only once its dialogs have been answered from inside their modal loops.
        test_support::ModalScript script;
        script.Then([](platform::Window& d) {
            EXPECT_EQ(d.GetWindowText(), "Create Publishing Center");
            Type(d, kPublisherName, "Ann");
            Press(d, platform::IDOK);
        });
        // Both lines must match and be long enough before the password dialog lets go.
        const std::pair<const char*, const char*> tries[] = {
            {"ab", "abc"}, {"ab", "ab"}, {"secret", "secret"}};
        // "ab" with "abc" fails the match, "ab" twice matches but is too short, and "secret" twice
        // is accepted. Each step holds its own copy of the pair, since it runs later than this
        // loop.
        for (const auto& lines : tries)
            script.Then([lines](platform::Window& d) {
                EXPECT_EQ(d.GetWindowText(), "Create New Password");
                Type(d, kNewPassword, lines.first);
                Type(d, kPasswordAgain, lines.second);
                Press(d, platform::IDOK);
            });
        // One Yes is enough: of the three boxes the first test counts, the other two are the
        // password complaints.
        answers = {kAnswerYes};
        VersionInfoTexts texts;
        ASSERT_TRUE(OpenWorldVersionInfo(1000, texts));
        // A new version file starts at version 1, shown with four decimals, and counts as official
        // because the world has not changed since.
        EXPECT_TRUE(texts.publishable);
        EXPECT_EQ(texts.version, "1.0000");
        EXPECT_EQ(texts.official, "Seems to be the official version (ABCD)");
    }
    test_support::TempDir desktop_;
    // Must stay below desktop_: members are built in the order they are declared, and this one
    // needs the folder's path. Publishing then writes its instructions there and not on the real
    // desktop.
    test_support::ScopedEnv desktopEnv_{"XDG_DESKTOP_DIR", desktop_.Path()};
    int reloads = 0;
    std::uint32_t reloadedCrc = 0x1234ABCD;
    std::string opened;
};

TEST_F(VersionControlTest, FirstOpeningMakesTheCenterAndTheVersionFile) {
    CreateVersion();
    // Box 0 is the question answered Yes; boxes 1 and 2 come from the two rejected password pairs,
    // in the order they were typed.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], "Mis-Match|Please enter the same password on both lines, so I am sure of no typos.");
    EXPECT_EQ(boxes[2], "Password too Short|Please Use a Longer Password, OK?");
    EXPECT_EQ(std::string(ThePubCenter().name), "Ann");
    EXPECT_EQ(TheWorldVersion().creatorSerial, 0x00ABCDEFu);
    EXPECT_TRUE(stdfs::exists(folder_ / "pubCenter.dat"));
    // Pins the size of the stored record, so a field added to or dropped from the file's layout
    // shows up here.
    EXPECT_EQ(stdfs::file_size(WorldPath("world.ver")), 1192u);

    // Another opening finds both and asks nothing; an edited world shows MOD, and the credits.
    boxes.clear();
    // The marker lines are dropped from the credits while the line ends between them are kept, as
    // the last check of this test shows.
    Write(WorldPath("quest.txt"), "+CREDITS\r\nGreen\r\nGrown by Ann\r\n-CREDITS\r\n");
    ASSERT_GT(LoadQuestFile(WorldPath("quest.txt")), 0);
    // Set after the load, so that it replaces whatever crc the load left. It differs from the one
    // in world.ver, which makes the world a MOD, and the text shows its low four hex digits:
    // 0x77775555 gives 5555.
    TheQuestFile().worldCrc = 0x77775555;
    VersionInfoTexts texts;
    ASSERT_TRUE(OpenWorldVersionInfo(2000, texts));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(texts.publishable);
    EXPECT_EQ(texts.official, "Seems to be a MOD (5555)");
    EXPECT_EQ(texts.credits, "Green\r\nGrown by Ann\r\n");
}

// The center is stored as soon as its own dialog is accepted, before a password is asked for.
// Cancelling the second dialog therefore loses only the version file.
TEST_F(VersionControlTest, CancellingTheNewPasswordMakesNoVersionFile) {
    test_support::ModalScript script;
    script.Then([](platform::Window& d) {
        Type(d, kPublisherName, "Ann");
        Press(d, platform::IDOK);
    });
    script.Then([](platform::Window& d) { Press(d, platform::IDCANCEL); });
    answers = {kAnswerYes};
    VersionInfoTexts texts;
    EXPECT_FALSE(OpenWorldVersionInfo(1000, texts));
    EXPECT_TRUE(stdfs::exists(folder_ / "pubCenter.dat")) << "the center is kept";
    EXPECT_FALSE(stdfs::exists(WorldPath("world.ver")));
}

TEST_F(VersionControlTest, SettingAVersionNeedsThePasswordAndAHigherNumber) {
    CreateVersion();
    // The count lives with the caller and is used up across calls: kPasswordTries wrong passwords
    // are answered as wrong, and the next one closes. It has to be refilled before the right
    // password is tried below.
    int tries = kPasswordTries;
    for (int i = 0; i < kPasswordTries; ++i)
        EXPECT_EQ(SetWorldVersion("wrong", "2", tries, 3000), SetVersionResult::kWrongPassword);
    EXPECT_EQ(SetWorldVersion("wrong", "2", tries, 3000), SetVersionResult::kClose) << "the sixth closes";

    tries = kPasswordTries;
    boxes.clear();
    // Only the leading number is read, so "1.0abc" is 1. That equals the present version, and a
    // new one must be strictly higher.
    EXPECT_EQ(SetWorldVersion("secret", "1.0abc", tries, 3000), SetVersionResult::kNotSet);
    EXPECT_NE(boxes.back().find("(1) is not higher than the old one (1)"), std::string::npos) << boxes.back();

    // Setting the version changes files of the world, so the world is reloaded and the crc found
    // then goes into world.ver. This value differs from the earlier one to prove that the new crc
    // is stored.
    reloadedCrc = 0x0BADF00D;  // the files as saved
    answers = {kAnswerYes};
    EXPECT_EQ(SetWorldVersion("secret", "1.5", tries, 3000), SetVersionResult::kSet);
    EXPECT_EQ(reloads, 1);
    std::string value;
    ReadWorldIniKey(kWorld, "world", "version", value);
    EXPECT_EQ(value, "1.5");
    ReadWorldIniKey(kWorld, "world", "mvn", value);
    EXPECT_EQ(value, "A97");
    // Empties the record in memory, so that the checks below can only pass on what
    // LoadWorldVersion reads from the file.
    TheWorldVersion() = WorldVersionRecord{};
    ASSERT_EQ(LoadWorldVersion(), 1);
    EXPECT_EQ(TheWorldVersion().version, 1.5);
    EXPECT_EQ(TheWorldVersion().worldCrc, 0x0BADF00Du);
    EXPECT_EQ(WorldVersionState(), 1);

    // Another computer's center may not change it.
    ThePubCenter().serial = 1;
    // The password is right and 2 is higher than 1.5, so the center's changed serial alone causes
    // this result.
    EXPECT_EQ(SetWorldVersion("secret", "2", tries, 4000), SetVersionResult::kClose);
}

TEST_F(VersionControlTest, PublishingMakesAnArchiveThatInstallsElsewhere) {
    Write(WorldPath("quest.txt"), "+CREDITS\nours\n-CREDITS\n");
    Write(WorldPath("maps/start.obl"), "links");
    CreateVersion();
    int tries = kPasswordTries;
    answers = {kAnswerYes};
    ASSERT_EQ(SetWorldVersion("secret", "1.5", tries, 3000), SetVersionResult::kSet);
    // Gives the world an earlier download address. Publishing keeps its folder and replaces only
    // the file name, so old.zip becomes green.zip.
    Write(WorldPath("world.ini"), Read(WorldPath("world.ini")) + "zip_url=http://site.example/w/old.zip\n");

    answers = {kAnswerYes};
    ASSERT_EQ(PublishWorld(), 1) << (boxes.empty() ? "" : boxes.back());
    const std::string archiver = ClientSettings().GetString("Zip", "exePath", "");
    EXPECT_EQ(platform::path::FileName(archiver), "zip") << "the archiver found is kept for the next time";
    const std::string version = folder_ / "Publish/green/1.5";
    EXPECT_TRUE(stdfs::exists(version + "/green.txt"));
    ASSERT_TRUE(stdfs::exists(version + "/green.zip"));
    // unzip -t reads every entry and checks its crc; an exit status of 0 means that the archive is
    // whole. The quotes protect the path from the shell.
    EXPECT_EQ(std::system(("unzip -tq '" + version + "/green.zip' > /dev/null").c_str()), 0);
    std::string value;
    ReadWorldIniKey(kWorld, "world", "zip_url", value);
    EXPECT_EQ(value, "http://site.example/w/green.zip");
    ReadWorldIniKey(kWorld, "world", "author", value);
    // This is the author from AcceptInfo, so the edited fields did reach world.ini.
    EXPECT_EQ(value, "Ann Author");
    EXPECT_EQ(platform::path::Resolve(opened), desktop_ / "publishing instructions.txt");
    EXPECT_NE(Read(platform::path::Resolve(opened))
                  .find("INSTRUCTIONS FOR PUBLISHING YOUR WORLD: green  (version 1.5)"),
              std::string::npos);

    // Installed into a second program folder, the world has the same files at its root.
    test_support::TempDir other;
    SetProgramFolder(other.Path());
    // The second folder has no world of this name yet, so no question about overwriting has to be
    // answered.
    ASSERT_EQ(InstallWorldZip(version + "/green.zip"), kInstallDone);
    EXPECT_EQ(Read(other / "worlds/green/quest.txt"), "+CREDITS\nours\n-CREDITS\n");
    EXPECT_EQ(Read(other / "worlds/green/maps/start.obl"), "links");
    EXPECT_EQ(Read(other / "worlds/green/world.ver"), Read(WorldPath("world.ver")));
}

TEST_F(VersionControlTest, PublishingNeedsAVersionedWorld) {
    answers = {kAnswerYes};
    EXPECT_EQ(PublishWorld(), 0);
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), "Missing Version");
    // The version names the folder below Publish, where ".." would mean the parent folder. It is
    // refused before any folder is made.
    Write(WorldPath("world.ini"), "[world]\nversion=..\n");
    EXPECT_EQ(PublishWorld(), 0);
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), "Missing Data");
    EXPECT_FALSE(stdfs::exists(folder_ / "Publish"));
}

TEST(PublishRules, AddressesPatchesAndNames) {
    EXPECT_EQ(PublishedName("my world"), "my_world");
    // Everything up to the last slash is kept and the file name is replaced, whatever the case of
    // the scheme. Without a web scheme, as in the next check, the old address is ignored and the
    // default one is used.
    EXPECT_EQ(DefaultAddress("HTTP://a.b/c/d.zip", "w", "zip"), "HTTP://a.b/c/w.zip");
    EXPECT_EQ(DefaultAddress("a.b/c/d.zip", "w", "txt"), std::string(kDefaultPublishAddress) + "w.txt");
    // A version must read as a number above zero. The address needs a web scheme, the world's name
    // followed by @, and the ending .zip; upper or lower case does not matter.
    const struct {
        const char* version;
        const char* url;
        const char* caption;  // empty: accepted
    } patches[] = {
        {"1.02", "http://x/my_world@p1.zip", ""},         {"1.02", "HTTP://x/MY_WORLD@P1.ZIP", ""},
        {"0", "http://x/my_world@p1.zip", "Bad Version"}, {"abc", "http://x/my_world@p1.zip", "Bad Version"},
        {"1", "ftp://x/my_world@p1.zip", "Bad URL"},      {"1", "http://x/my_world.zip", "Bad URL"},
        {"1", "http://x/my_world@p1.exe", "Bad URL"},
    };
    for (const auto& p : patches) {
        std::string why = CheckWorldPatch(p.version, p.url, "my_world");
        // An accepted patch gives an empty text. find then returns npos, and substr yields the
        // empty caption that the table expects.
        EXPECT_EQ(why.substr(0, why.find('|')), p.caption) << p.url;
    }
}

TEST_F(VersionControlTest, PatchRowsAreTrimmedAndBadOnesLeftOut) {
    Write(WorldPath("world.ini"), "[world]\nversion=1\n");
    // The first row comes back with its trailing zeros trimmed, 1.0200 as 1.02. The second is lost
    // for its empty version, the third for its incomplete address.
    WriteWorldPatches(kWorld,
                      {{"1.0200", "http://x/green@a.zip"}, {"", "http://x/green@b.zip"}, {"1.5", "http:/"}});
    std::vector<WorldPatchRow> rows = ReadWorldPatches(kWorld);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].version, "1.02");
    EXPECT_EQ(rows[0].url, "http://x/green@a.zip");
}

}  // namespace
