#pragma once
// A vessa plays in one client at a time. Two clients started from one game folder share its saved
// vessas; the one that incarnates a vessa holds it until it leaves the world, takes another vessa
// or ends, and the other is told so instead of playing a second copy (whose save would undo the
// first one's).

#include <string>
#include <string_view>

inline constexpr std::string_view kVessaInUseCaption = "Vessa Already Online";

// The file whose lock is the claim: "<name>.lck" beside the vessa's ".her" file; empty for a name
// that cannot be a file there.
std::string VessaClaimPath(std::string_view world, std::string_view name);
// True when this client holds the vessa (already, or from now on); a vessa held before is let go.
bool ClaimVessa(std::string_view world, std::string_view name);
void ReleaseVessaClaim();
// What the player is told when another client holds the vessa.
std::string VessaInUseText(std::string_view name);
