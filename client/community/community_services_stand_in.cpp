// stand-in definitions of the community services.
#include "community/community_services.h"

void JoinParty(std::uint32_t) {}
void UpdateActorStatusRow(int) {}
void RedrawPartyHalo() {}
void OnPKChallenged(std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::string_view) {}
void UpdateGuildRelations() {}
void RedrawGaieaWindow() {}
int GetLanguageRating(const Hero&) {
    return 0;
}
void MarkEncountered(std::uint32_t) {}
std::string BuildMyBioString() {
    return {};
}
