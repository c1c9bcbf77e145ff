/*
 * Hides a community book instead of destroying it, after storing its placement under the caller's
 * key.
 */
#include "community/book_window.h"

#include "core/window_positions.h"
#include "sound/sound_tables.h"

void CloseBookWindow(platform::Window& book, const char* placementKey) {
    SaveWindowPosition(book, placementKey);
    book.ShowWindow(platform::SW_HIDE);
    PlaySoundByName("CloseDialog.wav");
}
