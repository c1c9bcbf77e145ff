#pragma once
// The message boxes the link transports show when a link cannot be opened, over the caller's
// window; the last one is kept for the trace and for checks.

#include <string>

namespace qfnet {

void ShowLinkBox(const std::string& text, const std::string& caption);
// Text and caption of the last box shown, "" when none.
const std::string& LastLinkBoxText();
const std::string& LastLinkBoxCaption();

}  // namespace qfnet
