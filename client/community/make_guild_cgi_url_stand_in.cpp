// stand-in definitions of the guild script's address and the guild windows, until the guilds are
// built. The address is already the safe form: every segment percent-encoded.
#include <cstdio>

#include "community/guild_cgi.h"
#include "platform/game_random.h"
#include "world/options.h"

namespace {

constexpr const char* kGuildHostKey = "guildServer";
constexpr const char* kGuildHostDefault = "http://guilds.morvane.example";
constexpr int kRandomRange = 32768;

// Keeps letters, digits and - _ . ~ and turns other bytes into % and two hex digits: a space,
// 0x20, becomes %20, and a slash becomes %2F, so it can't start a new path segment. The bytes are
// read as unsigned so that those from 0x80 up give valid indices into kHex.
std::string PercentEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string MakeGuildCgiUrl(std::string_view action, std::int32_t guildId, std::uint32_t serial,
                            std::string_view name, std::uint32_t extra, int* random) {
    const int r = platform::GameRand().Next() % kRandomRange;
    if (random) *random = r;
    const std::string host = ClientSettings().GetString("Preferences", kGuildHostKey, kGuildHostDefault);
    // With guild 5, serial 0x1A2B, r 77 and extra 0, ids is "/5/00001A2B." and tail is
    // "/77/00000000"; the encoded name goes between them. The caller gets r back through random,
    // which may be null.
    char tail[64];
    std::snprintf(tail, sizeof tail, "/%d/%08X", r, unsigned(extra));
    char ids[48];
    std::snprintf(ids, sizeof ids, "/%d/%08X.", int(guildId), unsigned(serial));
    return host + "/cgi-bin/myCGI/qf-guilds.cgi/MVN/" + PercentEncode(action) + ids + PercentEncode(name) +
           tail;
}

void RunGuildUniformsDialog(platform::Window*) {}

void RefreshGuildWarDialog() {}
