// stand-in: the diary's page refresh, until the diary is built.
#include "session/known_players.h"

int& DiaryShownAgainCount() {
    static int count = 0;
    return count;
}
void ShowVessaDiaryAgain(std::string_view, std::uint32_t) {
    ++DiaryShownAgainCount();
}
