#pragma once
// What the Book of Options shows and does, apart from its window: the option rows with their on/off
// images, the theme choice, and OK. Also the book-style background shared by other windows.

#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/settings.h"
#include "platform/types.h"

inline constexpr int kBookOfOptionsDialogId = 195;
inline constexpr std::uint32_t kReloadArtMessage = 0x4C8;  // to the main frame after a theme change
inline constexpr const char* kDefaultThemeEntry = "<default>";

class BookOfOptions {
public:
    struct Row {
        int optionId;
        const char* label;
        int image;  // 0 off, 1 on
    };

    // Lists the option rows and "<default>" followed by every folder of "themes".
    BookOfOptions();

    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<std::string>& Themes() const { return themes_; }
    int SelectedTheme() const { return selectedTheme_; }
    bool ThemeChanged() const { return themeChanged_; }

    // Flips the row's option and image; returns the option id (ids 0 and 32 show or hide the
    // hot-key windows at once), or -1 for no row.
    int Toggle(int row);
    void SelectTheme(int entry);
    // OK: takes the theme choice into the preferences, then saves them; true when the art of the new
    // theme must be reloaded (post kReloadArtMessage).
    bool Accept(platform::Settings& settings);

private:
    std::vector<Row> rows_;
    std::vector<std::string> themes_;
    int selectedTheme_ = 0;
    bool themeChanged_ = false;
};

// Tiles "bkBook.jpg" (found through the art path) over the rectangle; 0 when it cannot be loaded.
int PaintBookBackground(platform::DeviceContext& dc, const platform::Rect& rect);
// Drops the shared book picture so the next paint loads the current theme's.
void DropBookBackground();
