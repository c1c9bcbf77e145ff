/*
 * Holds the option rows and the theme list behind the Book of Options, and one background picture
 * shared by book-style windows. Toggle stores an option at once, while a theme choice waits in the
 * object until Accept puts it into the preferences and saves them. The picture is loaded by the
 * first paint that needs it and kept until DropBookBackground frees it.
 */
#include "world/book_of_options.h"

#include <cctype>
#include <memory>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/path.h"
#include "play/items/magic_pane.h"
#include "world/art_path.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Compares without regard to case. The casts matter because tolower is undefined for negative
    // char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct BookPicture {
    CDIB picture;
    // Set at the first load, so a missing picture is not looked for again on every paint.
    bool tried = false;
};

BookPicture& Book() {
    static BookPicture* book = new BookPicture();  // shared by every book-style window for the program's life
    return *book;
}

}  // namespace

BookOfOptions::BookOfOptions() {
    const OptionDef* defs = OptionDefs();
    for (int i = 0; i < kOptionRowCount; ++i)
        rows_.push_back({defs[i].id, defs[i].label, GetOption(defs[i].id) ? 1 : 0});
    themes_.push_back(kDefaultThemeEntry);
    for (const auto& entry : platform::path::List(ProgramFolder() + "\\themes\\*."))
        if (entry.isFolder) themes_.push_back(entry.name);
    // Entry 0 is "<default>", so the search starts at 1. An empty or unknown theme name leaves the
    // selection at 0.
    for (std::size_t i = 1; i < themes_.size(); ++i)
        if (SameName(themes_[i], Prefs().currentThemeName)) selectedTheme_ = int(i);
}

int BookOfOptions::Toggle(int row) {
    if (row < 0 || row >= int(rows_.size())) return -1;
    Row& r = rows_[std::size_t(row)];
    std::int32_t value = GetOption(r.optionId) == 0 ? 1 : 0;
    StoreOption(r.optionId, value);
    // The row's image follows the stored value, so the caller can redraw from Rows().
    r.image = value;
    return r.optionId;
}

void BookOfOptions::SelectTheme(int entry) {
    if (entry < 0 || entry >= int(themes_.size())) return;
    selectedTheme_ = entry;
    themeChanged_ = true;
    SetSpellBookRefillMark();
    DropBookBackground();
}

bool BookOfOptions::Accept(platform::Settings& settings) {
    // The theme goes into the preferences before they are saved, so the choice survives a crash.
    const bool reload = themeChanged_;
    // "<default>" is only a label. It is stored as an empty name, which makes FindThemedFile skip
    // the themes.
    if (reload)
        Prefs().currentThemeName = selectedTheme_ == 0 ? std::string() : themes_[std::size_t(selectedTheme_)];
    SavePreferences(settings);
    themeChanged_ = false;
    return reload;
}

int PaintBookBackground(platform::DeviceContext& dc, const platform::Rect& rect) {
    BookPicture& book = Book();
    if (!book.picture.IsLoaded() && !book.tried) {
        book.tried = true;
        book.picture.Load(ArtPath("bkBook.jpg"), GamePalettePointer());
    }
    CDIB& p = book.picture;
    if (!p.IsLoaded()) return 0;
    const int w = p.GetWidth();
    const int h = p.GetHeight();
    // Only the rectangle's size counts, as tiles start at 0,0. A picture 100 wide over a width of
    // 250 is drawn at 0, 100 and 200, the last running past the edge.
    for (int x = 0; x < rect.Width(); x += w)
        for (int y = 0; y < rect.Height(); y += h) {
            platform::Rect tile{x, y, x + w, y + h};
            p.Draw(dc, &tile, nullptr);
        }
    return 1;
}

void DropBookBackground() {
    Book().picture.Free();
    // Without this, an earlier failed load would block the next try.
    Book().tried = false;
}
