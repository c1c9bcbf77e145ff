// stand-in definitions of the community services.
#include "community/community_services.h"

// These functions ignore their arguments and have no effect: the rating is always tier 0 and the
// bio text always empty.
void RedrawGaieaWindow() {}
int GetLanguageRating(const Hero&) {
    return 0;
}
void MarkEncountered(std::uint32_t) {}
std::string BuildMyBioString() {
    return {};
}
void HighlightOnGaiea(int, std::uint32_t, std::string_view, std::uint32_t) {}
void DiaryRecordPlayer(std::string_view, std::uint32_t) {}
void OnDiaryMenuCommand(int) {}
