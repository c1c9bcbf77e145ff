#pragma once
// The address book the chooser opens for the modem and TELNET entries: the player picks (or the
// mode word names) the number or address, and the book makes the call or listens.

#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "platform/message_map.h"
#include "platform/types.h"
#include "services/address_book.h"
#include "services/master_settings.h"

namespace qfnet {

enum class AddressBookKind { kTelephone, kInternet };

inline constexpr int kAddressBookDialogId = 105;
inline constexpr int kBookListId = 1001;
inline constexpr int kBookNameId = 1002;
inline constexpr int kBookNumberId = 1003;
inline constexpr int kBookNumberLabelId = 1004;
inline constexpr int kBookConnectId = 1005;
inline constexpr int kBookAddId = 1006;
inline constexpr int kBookDeleteId = 1007;
inline constexpr int kBookWaitId = 1008;
inline constexpr int kBookHelpId = 9;

inline constexpr int kAddEntryDialogId = 133;
inline constexpr int kAddNameId = 1001;
inline constexpr int kAddNumberId = 1002;
inline constexpr int kAddNumberLabelId = 1003;

inline constexpr char kModeAddressName[] = "Address from command line";

struct AddressBookResult {
    int result = 2;         // 1 connected or listening, 2 cancelled
    std::string entryName;  // what the terminal window is named after
};

class CAddEntryDlg : public platform::Dialog {
public:
    CAddEntryDlg(platform::Window* parent, AddressBookKind kind);
    bool OnInitDialog() override;
    void OnOK() override;
    std::string name, number;

private:
    AddressBookKind kind_;
};

class CAddressBookDlg : public platform::Dialog {
public:
    CAddressBookDlg(platform::Window* parent, AddressBookKind kind, std::int32_t connectMode,
                    std::string modeAddress);
    ~CAddressBookDlg() override;
    bool OnInitDialog() override;
    const platform::MessageMap& GetMessageMap() const override;

    const std::string& ChosenName() const { return chosenName_; }
    const BookFile& Book() const { return book_; }

private:
    void OnSelChange();
    void OnNameChange();
    void OnNumberChange();
    void OnConnect();
    void OnAddEntry();
    void OnDeleteEntry();
    void OnWaitForCall();
    void OnHelp();
    bool OfKind(const BookEntry& e) const;
    void FillList(int selectEntry);
    int SelectedEntry() const;  // the book index, -1 for none
    void ShowSelected();
    void EnableFields();

    AddressBookKind kind_;
    std::int32_t connectMode_;
    std::string modeAddress_;
    BookFile book_{};
    MasterSettingsFetch settingsFetch_;
    bool fetchStarted_ = false;
    bool filling_ = false;
    bool modeEntry_ = false;  // the fields hold the mode address, no entry of the book
    std::string chosenName_;
};

// connectMode and modeAddress come from the mode word of QFNOpenNetwork; with listen or connect the
// book carries that out by itself.
AddressBookResult RunAddressBook(platform::WindowHandle parent, AddressBookKind kind,
                                 std::int32_t connectMode, const std::string& modeAddress);

}  // namespace qfnet
