#pragma once
// The client's menu templates and its string table (the menus' status texts).

#include <span>

#include "platform/resources.h"

// The maker's-site item of the Web menu; the frame replaces both from the settings.
inline constexpr const char* kMakerSiteItemDefault = "&Quill Fen Web Site";
inline constexpr const char* kMakerSiteStatusDefault = "Visit the Quill Fen web site\nQuill Fen";

std::span<const platform::MenuTemplate> ClientMenus();
std::span<const platform::StringResource> ClientStrings();
