/*
 * Modal dialogs through which the administrator views and changes the state of a running
 * KepServer. Each one keeps a reference to the server passed to its constructor, so the server
 * must outlive the dialog. Control events reach the private handlers through the message maps,
 * while setup and the OK button come in through the virtual OnInitDialog and OnOK. Yes/No
 * questions go through AskAdministrator, which a hook can answer in place of the message box.
 */
#pragma once
// The administrator's modal dialogs: System Messages (133), Banned IP Addresses (132), Banished
// Serial Numbers (135), Send KEP Admin Message (130) and Banish This Serial Number (134).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kep_server.h"
#include "platform/dialog.h"

namespace kep {

// The Yes/No questions the dialogs ask; tests answer them through the hook.
using AdminQuestion = std::function<bool(std::string_view text, std::string_view caption)>;
// Passing an empty function removes the hook and brings the message box back.
void SetAdminQuestionHook(AdminQuestion hook);
bool AskAdministrator(platform::Window* owner, std::string_view text, std::string_view caption);

class CMessagesDlg : public platform::Dialog {
public:
    CMessagesDlg(KepServer& server, platform::Window* parent);
    const platform::MessageMap& GetMessageMap() const override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnPasswordRequired();
    KepServer& server_;
};

class CBanIpDlg : public platform::Dialog {
public:
    CBanIpDlg(KepServer& server, platform::Window* parent);
    const platform::MessageMap& GetMessageMap() const override;

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void OnOption(int id);
    void OnIpChanged();
    void OnAdd();
    void OnRemove();
    KepServer& server_;
    // Set by an edit of the address box and cleared after a successful add; OnAdd does nothing
    // while it is false.
    bool ipChanged_ = false;
};

class CSernumDlg : public platform::Dialog {
public:
    CSernumDlg(KepServer& server, platform::Window* parent);
    const platform::MessageMap& GetMessageMap() const override;

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void OnSelection(platform::NotifyHeader*, std::intptr_t*);
    void OnForgive();
    KepServer& server_;
};

class CSendMessageDlg : public platform::Dialog {
public:
    CSendMessageDlg(KepServer& server, int slot, platform::Window* parent);
    const platform::MessageMap& GetMessageMap() const override;

protected:
    bool OnInitDialog() override;

private:
    void OnSend();
    KepServer& server_;
    int slot_;
};

class CBanishSerialDlg : public platform::Dialog {
public:
    static constexpr int kDurationCount = 5;
    // Indexed by the row chosen in the duration list, so the order must match the texts shown
    // there. The last one, shown as "Ban Forever", is 3650 days of 86400 seconds.
    static constexpr std::int64_t kDurationSeconds[kDurationCount] = {3600, 86400, 604800, 2592000,
                                                                      315360000};
    static constexpr std::int64_t kDefaultDuration = 3600;
    static constexpr std::size_t kEditedSerialLength = 8;

    CBanishSerialDlg(KepServer& server, int slot, std::string serialText, platform::Window* parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    KepServer& server_;
    int slot_;
    // The serial as the dialog was opened with; OnOK compares the edit box with it to tell whether
    // slot_ still applies.
    std::string serialText_;
};

}  // namespace kep
