#pragma once
// The modal "Book of Options": the option list toggled by double-clicks, the theme choice, and OK
// (Enter or the close box) as the only way out.

#include <functional>

#include "platform/dialog.h"
#include "platform/image_list.h"
#include "world/book_of_options.h"

inline constexpr int kOptionsListId = 1177;
inline constexpr int kThemeComboId = 1082;
inline constexpr int kThemeLabelId = 1083;

class CBookOfOptionsDlg : public platform::Dialog {
public:
    explicit CBookOfOptionsDlg(platform::Window* parent);

    // Called when option 0 (hot-key popup) or 32 (hot-key bar) is toggled, with the new value, so
    // the view can show or hide the window while a scene is on screen.
    std::function<void(int optionId, int value)> onHotKeyOption;
    // Where the OK's preferences go; the client's store unless a test sets another.
    platform::Settings* settings = nullptr;

    const BookOfOptions& Book() const { return book_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;  // the book closes only through OK
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void ToggleSelected();
    void Paint();
    BookOfOptions book_;
    platform::ImageList images_;
};

// The dialog's template (dialog 195).
const platform::DialogTemplate& BookOfOptionsTemplate();
