// The address book file and dialog, the bio and the installation id shared by the computer's users.

#include "dialogs/address_book.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/bio_dialog.h"
#include "library_dialog_fixture.h"
#include "library_settings.h"
#include "library_state.h"
#include "modal_script.h"
#include "platform/controls_lists.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "services/player_bio.h"
#include "test_support.h"
#include "transport.h"

namespace {

// Reads four bytes with the lowest first, so CD AB 34 12 gives 0x1234ABCD. The cast to an unsigned
// byte keeps values above 0x7F from spreading their sign bit over the result.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

class AddressBookTest : public LibraryDialogTest {
protected:
    // A missing book file reads as an empty string.
    std::string BookBytes() { return platform::fs::ReadAll(qfnet::BookFilePath()).value_or(""); }
    // A book dialog in the mode, with nothing carried out by itself.
    std::unique_ptr<qfnet::CAddressBookDlg> OpenBook(qfnet::AddressBookKind kind) {
        // kConnectNone with an empty address opens the book without dialing. The window is
        // modeless, so the test drives it by messages and destroys it itself.
        auto book = std::make_unique<qfnet::CAddressBookDlg>(nullptr, kind, qfnet::kConnectNone, "");
        EXPECT_TRUE(book->CreateModeless());
        return book;
    }
    std::vector<std::string> Listed(qfnet::CAddressBookDlg& book) {
        std::vector<std::string> names;
        auto* list = book.Item<platform::ListBox>(qfnet::kBookListId);
        for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetText(i));
        return names;
    }
};

// Pins the layout on disk. Entries are 200 bytes each, with the kind at 0, the name at 4 and the
// number at 69, so entry 3 starts at 600. The table fills 25600 bytes, room for 128 entries; the
// installation id takes the next four, and 512 zero bytes bring the file to 26116.
TEST_F(AddressBookTest, FileLayoutAndAShortFileReadsAsEmpty) {
    EXPECT_NE(qfnet::BookFilePath().find("common"), std::string::npos);
    qfnet::BookFile book = qfnet::LoadBook();
    qfnet::SetEntry(book.entries[3], qfnet::kBookInternet, "Home", "10.0.0.5:8000");
    book.installationId = 0x1234ABCD;
    ASSERT_TRUE(qfnet::SaveBook(book));
    std::string bytes = BookBytes();
    ASSERT_EQ(bytes.size(), 26116u);
    EXPECT_EQ(Le32(bytes, 3 * 200), 2u);
    EXPECT_STREQ(bytes.c_str() + 3 * 200 + 4, "Home");
    EXPECT_STREQ(bytes.c_str() + 3 * 200 + 69, "10.0.0.5:8000");
    EXPECT_EQ(Le32(bytes, 25600), 0x1234ABCDu);
    EXPECT_EQ(bytes.find_first_not_of('\0', 25604), std::string::npos);

    // One byte short: empty, and the next save writes the whole file again.
    platform::fs::WriteAllAtomic(qfnet::BookFilePath(), bytes.substr(0, 26115));
    // The size decides: a file of 26115 bytes is not read in part, so both the entries and the
    // installation id come back empty.
    qfnet::BookFile shortBook = qfnet::LoadBook();
    EXPECT_EQ(shortBook.entries[3].kind, qfnet::kBookFree);
    EXPECT_EQ(shortBook.installationId, 0u);
    ASSERT_TRUE(qfnet::SaveBook(shortBook));
    EXPECT_EQ(BookBytes().size(), 26116u);

    // Texts that fill their fields from a foreign file end inside them.
    std::string full(26116, '\0');
    full[0] = 1;
    std::memset(full.data() + 4, 'n', 65);
    std::memset(full.data() + 69, '5', 128);
    platform::fs::WriteAllAtomic(qfnet::BookFilePath(), full);
    qfnet::BookFile foreign = qfnet::LoadBook();
    EXPECT_EQ(qfnet::EntryName(foreign.entries[0]).size(), 64u);
    EXPECT_EQ(qfnet::EntryNumber(foreign.entries[0]).size(), 127u);
}

TEST_F(AddressBookTest, ListsOnlyItsKindAndAddsAndDeletesThroughTheFile) {
    qfnet::BookFile seed = qfnet::LoadBook();
    qfnet::SetEntry(seed.entries[0], 7, "Aunt", "555-0100");  // any other kind is a telephone number
    qfnet::SetEntry(seed.entries[1], qfnet::kBookInternet, "Club", "club.example:8000");
    qfnet::SaveBook(seed);

    // The internet book shows Club and leaves out Aunt, and the number field is filled without a
    // click, so the first row is selected on opening.
    auto book = OpenBook(qfnet::AddressBookKind::kInternet);
    EXPECT_EQ(Listed(*book), std::vector<std::string>{"Club"});
    EXPECT_EQ(book->GetDlgItemText(qfnet::kBookNumberId), "club.example:8000");
    EXPECT_EQ(book->GetDlgItemText(qfnet::kBookNumberLabelId), "Internet Address");

    // A modal dialog runs inside the SendMessage that opens it, so each step has to be queued
    // before that call.
    test_support::ModalScript script;
    script.Then([](platform::Window& add) {
        auto& dialog = dynamic_cast<qfnet::CAddEntryDlg&>(add);
        dialog.SetDlgItemText(qfnet::kAddNameId, "Pub");
        dialog.SetDlgItemText(qfnet::kAddNumberId, "pub.example/8001");
        dialog.SendMessage(platform::WM_COMMAND, platform::IDOK);
    });
    book->SendMessage(platform::WM_COMMAND, qfnet::kBookAddId);
    EXPECT_EQ(Listed(*book), (std::vector<std::string>{"Club", "Pub"}));
    // The new entry takes slot 2, the first free one after Aunt and Club. Aunt is not listed in
    // this book but has to stay untouched in the file, with its kind 7.
    qfnet::BookFile stored = qfnet::LoadBook();
    EXPECT_EQ(stored.entries[0].kind, 7);
    EXPECT_EQ(qfnet::EntryName(stored.entries[0]), "Aunt");
    EXPECT_EQ(stored.entries[2].kind, qfnet::kBookInternet);
    EXPECT_EQ(qfnet::EntryNumber(stored.entries[2]), "pub.example/8001");

    // Delete asks about the selected entry (the one just added); Cancel keeps it, OK clears it.
    std::vector<std::string> asked;
    // Makes a step that notes the caption of the question and presses the given button. The button
    // is captured by value because the step runs after this call has returned.
    auto answer = [&](int button) {
        return [&asked, button](platform::Window& box) {
            asked.push_back(box.GetWindowText());
            box.SendMessage(platform::WM_COMMAND, std::uintptr_t(button));
        };
    };
    script.Then(answer(platform::IDCANCEL));
    book->SendMessage(platform::WM_COMMAND, qfnet::kBookDeleteId);
    EXPECT_EQ(Listed(*book).size(), 2u);
    // OK frees slot 2 in the file as well as the row in the list; row and slot numbers differ,
    // since Aunt in slot 0 has no row here.
    script.Then(answer(platform::IDOK));
    book->SendMessage(platform::WM_COMMAND, qfnet::kBookDeleteId);
    EXPECT_EQ(asked, (std::vector<std::string>{"Delete This Entry?", "Delete This Entry?"}));
    EXPECT_EQ(Listed(*book), std::vector<std::string>{"Club"});
    EXPECT_EQ(qfnet::LoadBook().entries[2].kind, qfnet::kBookFree);
    EXPECT_EQ(qfnet::LoadBook().entries[0].kind, 7);
    book->DestroyWindow();
}

TEST_F(AddressBookTest, AFullBookSaysSo) {
    qfnet::BookFile seed = qfnet::LoadBook();
    // Every slot is taken, so Add has nowhere to store an entry and raises the "Full" box instead
    // of asking for a name and number.
    for (auto& e : seed.entries) qfnet::SetEntry(e, qfnet::kBookTelephone, "x", "1");
    qfnet::SaveBook(seed);
    auto book = OpenBook(qfnet::AddressBookKind::kTelephone);
    std::string caption;
    test_support::ModalScript script;
    script.Then([&](platform::Window& box) {
        caption = box.GetWindowText();
        box.SendMessage(platform::WM_CLOSE);
    });
    book->SendMessage(platform::WM_COMMAND, qfnet::kBookAddId);
    EXPECT_EQ(caption, "Full");
    book->DestroyWindow();
}

// Follows the bio from the settings through the shared record and the dialog. Text already stored
// is fitted to seven bits, while text typed into the dialog is refused if it would not fit.
TEST_F(AddressBookTest, BioKeepsSevenBitTextCutToWidth) {
    // Clearing the top bit turns C3 into 43 and A9 into 29, so the name begins "RenC)". The 105
    // characters are then cut to 80.
    qfnet::WriteLibraryText(qfnet::kBioSection, "RealName", "Ren\xC3\xA9" + std::string(100, 'r'));
    PlayerBio* bio = QFNGetPlayerBio();
    EXPECT_EQ(std::string(bio->fullName).substr(0, 5), std::string("Ren\x43\x29"));
    EXPECT_EQ(std::strlen(bio->fullName), 80u);
    // An alias that was never stored reads as "unknown", and a name alone in the settings does not
    // count as a bio that was set.
    EXPECT_STREQ(bio->alias, "unknown");
    EXPECT_FALSE(qfnet::BioWasSet());

    // QFNGetPlayerBio gives the library's own record: the alias is edited in place, and
    // QFNSetPlayerBio then stores it.
    std::strcpy(bio->alias, "Wren");
    EXPECT_EQ(QFNSetPlayerBio(), 1);
    EXPECT_TRUE(qfnet::BioWasSet());
    EXPECT_EQ(qfnet::ReadBio().alias, "Wren");

    qfnet::CBioDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kBioAliasId), "Wren");
    dialog.SetDlgItemText(qfnet::kBioLocationId, "Harbour");
    dialog.OnOK();
    EXPECT_EQ(qfnet::ReadBio().location, "Harbour");

    // A letter the stored bio could not keep is refused by name; nothing is stored.
    std::string line;
    test_support::ModalScript script;
    // Control 0xFFFF holds the message of the box. Its text is copied before the box is closed.
    script.Then([&](platform::Window& box) {
        if (platform::Window* text = box.GetDlgItem(0xFFFF)) line = text->GetWindowText();
        box.SendMessage(platform::WM_CLOSE);
    });
    // F6 without its top bit would be 76, the letter 'v', and the town would be stored as "Kvln".
    // The dialog refuses the letter instead, and "Harbour" stays.
    dialog.SetDlgItemText(qfnet::kBioLocationId, "K\xF6ln");
    dialog.OnOK();
    dialog.DestroyWindow();
    EXPECT_EQ(line, "Your location can't hold the letter '\xF6'.  Please type it without it.");
    EXPECT_EQ(qfnet::ReadBio().location, "Harbour");
}

// The id is eight upper-case hex digits, kept both in the player's "Date" setting and in a place
// shared by all users. The second user starts with an empty setting, receives the shared id and
// has it copied into their own settings.
TEST_F(AddressBookTest, TwoUsersOfOneComputerShareTheInstallationId) {
    std::string first = qfnet::InstallationId();
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(qfnet::ReadNetSettingText("Date", ""), first);
    EXPECT_EQ(qfnet::InstallationId(), first);

    test_support::TempDir otherUser;
    test_support::ScopedEnv env("XDG_CONFIG_HOME", otherUser.Path());
    // Settings are cached in memory. Without this call the first user's "Date" would still be read
    // after the change of folder.
    platform::profile::ForgetCache();
    EXPECT_EQ(qfnet::ReadNetSettingText("Date", ""), "");
    EXPECT_EQ(qfnet::InstallationId(), first);
    EXPECT_EQ(qfnet::ReadNetSettingText("Date", ""), first);
    EXPECT_EQ(qfnet::CurrentPlayerInfo().installationId, first);
    EXPECT_EQ(qfnet::CurrentPlayerInfo().computerId, qfnet::ComputerId())
        << "the other user, the same computer";
}

// The id is the machine number XOR the mask: a machine number of 1 under mask 0x12345678 gives
// 0x12345679. The mask is looked up at each call, so a changed setting takes effect at once.
TEST_F(AddressBookTest, TheComputerIdIsTheMachineNumberUnderTheMaskSetting) {
    EXPECT_EQ(qfnet::ComputerId(), platform::MachineNumber() ^ qfnet::kDefaultComputerIdMask);
    qfnet::WriteNetSetting("computerIdMask", 0x12345678);
    EXPECT_EQ(qfnet::ComputerId(), platform::MachineNumber() ^ 0x12345678u);
    EXPECT_EQ(qfnet::CurrentPlayerInfo().computerId, qfnet::ComputerId());
}

}  // namespace

namespace {

// Transports that count the book's calls.
struct Calls {
    int opens = 0, dials = 0, listens = 0, closes = 0;
    std::string dialed;
};
// The counters live in functions so that CountingOps can take one as its template argument, giving
// each transport counters of its own. Being static, they outlast a test and have to be reset in
// SetUp.
Calls& SerialCalls() {
    static Calls calls;
    return calls;
}
Calls& TcpCalls() {
    static Calls calls;
    return calls;
}
template <Calls& (*C)()>
struct CountingOps {
    // The comma expression counts the call and then returns 0; Close and Listen work the same way.
    static std::int32_t Open() { return ++C().opens, 0; }
    static std::int32_t Close() { return ++C().closes, 0; }
    static std::int32_t Zero() { return 0; }
    static std::int32_t Listen() { return ++C().listens, 0; }
    // Copies the number into a string, so the tests can compare it after the caller's buffer is
    // gone.
    static std::int32_t Dial(const char* to, std::int32_t) {
        ++C().dials;
        C().dialed = to;
        return 0;
    }
    static std::int32_t NoRead(char*, std::int32_t) { return 0; }
    static std::int32_t NoWrite(const char*, std::int32_t) { return 0; }
    // The order follows the fields of TransportOps, so an entry that moves there has to move here
    // too. Static storage keeps the table alive for as long as a transport points to it.
    static constexpr qfnet::TransportOps kOps = {Open,   Close,   Zero, Zero, Zero,
                                                 NoRead, NoWrite, Dial, Zero, Listen};
};

class BookConnectTest : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        // Resets the counts left by the test before, then swaps in the counting tables.
        // SetTransport returns the former table, which TearDown puts back.
        SerialCalls() = {};
        TcpCalls() = {};
        serial_ = qfnet::SetTransport(kNetworkSerial, &CountingOps<SerialCalls>::kOps);
        tcp_ = qfnet::SetTransport(kNetworkTcp, &CountingOps<TcpCalls>::kOps);
    }
    void TearDown() override {
        qfnet::SetTransport(kNetworkSerial, serial_);
        qfnet::SetTransport(kNetworkTcp, tcp_);
        AddressBookTest::TearDown();
    }
    const qfnet::TransportOps* serial_ = nullptr;
    const qfnet::TransportOps* tcp_ = nullptr;
};

// The single telephone entry sits in slot 5 but is the first row, so Connect needs no selection.
// The run opens the serial transport once, dials the stored number and returns 1 with the name of
// the entry.
TEST_F(BookConnectTest, ConnectDialsTheSelectedNumberWithItsBanner) {
    qfnet::BookFile seed = qfnet::LoadBook();
    qfnet::SetEntry(seed.entries[5], qfnet::kBookTelephone, "Aunt", "555-0100");
    qfnet::SaveBook(seed);
    test_support::ModalScript script;
    script.Then(
        [](platform::Window& book) { book.SendMessage(platform::WM_COMMAND, qfnet::kBookConnectId); });
    qfnet::AddressBookResult chosen = qfnet::RunAddressBook(
        platform::kNoWindow, qfnet::AddressBookKind::kTelephone, qfnet::kConnectNone, "");
    EXPECT_EQ(chosen.result, 1);
    EXPECT_EQ(chosen.entryName, "Aunt");
    EXPECT_EQ(SerialCalls().opens, 1);
    EXPECT_EQ(SerialCalls().dialed, "555-0100");
    EXPECT_EQ(qfnet::Lib().terminalBanner, "\r\nPlacing phone call to Aunt (555-0100), please wait...\r\n");
}

// kConnectDial with an address makes the book connect without a click, but refuseStream stops it
// before the transport dials. Both windows carry the caption "Address Book", so the test tells
// them apart by their order: first the message box, then the book, whose closing gives result 2.
TEST_F(BookConnectTest, AMasterRefusalSaysWhyAndTheBookStaysOpen) {
    qfnet::Lib().refuseStream = true;
    std::vector<std::string> seen;
    auto note = [&](platform::Window& w) {
        seen.push_back(w.GetWindowText());
        w.SendMessage(platform::WM_CLOSE);
    };
    test_support::ModalScript script;
    script.Then(note);  // the box the posted Connect raised
    script.Then(note);  // the book
    qfnet::AddressBookResult chosen = qfnet::RunAddressBook(
        platform::kNoWindow, qfnet::AddressBookKind::kInternet, qfnet::kConnectDial, "10.1.2.3:8000");
    EXPECT_EQ(chosen.result, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"Address Book", "Address Book"}));
    EXPECT_EQ(TcpCalls().dials, 0);
    EXPECT_NE(qfnet::Lib().terminalBanner.find("does not allow"), std::string::npos);
}

}  // namespace
