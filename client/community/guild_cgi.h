#pragma once
// The guild script's addresses and the guild windows the frame's Guilds menu opens.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Window;
}

// stand-in: the guild script's address for an action; the random number drawn goes to *random.
std::string MakeGuildCgiUrl(std::string_view action, std::int32_t guildId, std::uint32_t serial,
                            std::string_view name, std::uint32_t extra, int* random = nullptr);
// stand-in: the modal guild uniforms dialog.
void RunGuildUniformsDialog(platform::Window* parent);
// stand-in: refreshes the war declarations window's information when it exists.
void RefreshGuildWarDialog();
