#pragma once
// The Player Comments window (dialog 137): comments and remote-administration commands as they
// arrive, the oldest text trimmed once it grows long.

#include <string>

#include "platform/dialog.h"

namespace kep {

class CPlayerCommentsDlg : public platform::Dialog {
public:
    static constexpr std::size_t kTrimAbove = 20000;
    static constexpr std::size_t kTrimBy = 2000;
    static constexpr int kMargin = 4;

    explicit CPlayerCommentsDlg(platform::Window* parent = nullptr);
    const platform::MessageMap& GetMessageMap() const override;

    // Adds the text at the end, shows it and brings the window up.
    void Append(const std::string& text);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnSize(std::uintptr_t, std::intptr_t);
    void LayOut();
};

}  // namespace kep
