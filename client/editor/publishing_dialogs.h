#pragma once
// The two questions an author answers before a first version: the name for a new publishing
// center, and the new world password typed twice.

#include <optional>
#include <string>
#include <string_view>

// "Create Publishing Center" preset with the name given; the name entered, nullopt when cancelled.
std::optional<std::string> EnterPublisherName(std::string_view initial);
// "Create New Password": stays open until both lines match and are long enough; nullopt when
// cancelled.
std::optional<std::string> EnterNewWorldPassword();
