/*
 * Moves skin bitmaps between players one block at a time, with the receiver setting the pace.
 * RequestSkin records what it asks for and of whom; packets then arrive at OnFileTransferPacket,
 * which passes an ask to Offer, an offer to TakeOffer, a block request to SendBlock and a block to
 * TakeBlock, until a thank-you reaches ThankedFor. The slot number in these later packets is the
 * sending side's, and the receiver echoes it. Progress lives in the incoming and outgoing slots of
 * Transfers(), while the asked names live in a ring here, so an offer counts only after a request.
 */
#include "session/skin_transfer.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/trace_log.h"
#include "frontend/hero_skin.h"
#include "frontend/skin_categories.h"
#include "hero/hero.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "play/scene/actor_sprites.h"
#include "play/scene_block.h"
#include "session/file_transfer_tables.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kSkinsPrefix = "skins\\";
constexpr std::string_view kSkinExtension = ".bmp";
constexpr int kChatColourSystem = 5;
constexpr std::uint32_t kTraceTransfer = 2;
constexpr int kFirstBlockShift = 16;
constexpr std::int32_t kSizeMask = 0xFFFF;
constexpr int kMaxAskedNames = 64;
constexpr int kActorColourCodeStep = 1000;  // a sprite's colour code: variant * 1000 + colour

// The names this client asked for, and of whom: an offer of anything else is refused.
struct Asked {
    std::uint32_t owner;
    std::string file;
};
std::array<Asked, kMaxAskedNames>& AskedFiles() {
    static std::array<Asked, kMaxAskedNames> asked{};
    return asked;
}
// Next place in the ring: the 65th name asked for overwrites the first, whose offer is then
// refused.
int nextAsked = 0;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// "skins\<name>.bmp" with a name that is one safe path component: the skin name, else empty.
std::string SkinOfTransferName(std::string_view file) {
    // The 6 characters of the prefix and 4 of the extension leave a name only from 11 on, and the
    // test also keeps the cuts below inside the text. "skins\a.bmp" gives "a".
    if (file.size() <= kSkinsPrefix.size() + kSkinExtension.size()) return {};
    if (!EqualsIgnoringCase(file.substr(0, kSkinsPrefix.size()), kSkinsPrefix)) return {};
    if (!EqualsIgnoringCase(file.substr(file.size() - kSkinExtension.size()), kSkinExtension)) return {};
    const std::string_view name =
        file.substr(kSkinsPrefix.size(), file.size() - kSkinsPrefix.size() - kSkinExtension.size());
    return IsSafeSkinName(name) ? std::string(name) : std::string();
}

std::string InProgramFolder(std::string_view relative) {
    std::string path = ProgramFolder();
    if (!path.empty()) path += '\\';
    path += relative;
    return path;
}

bool WasAskedOf(std::uint32_t owner, std::string_view file) {
    // The empty-name test keeps cleared places, which have owner 0, from matching.
    for (const Asked& a : AskedFiles())
        if (a.owner == owner && !a.file.empty() && EqualsIgnoringCase(a.file, file)) return true;
    return false;
}

void ForgetAsked(std::uint32_t owner, std::string_view file) {
    for (Asked& a : AskedFiles())
        if (a.owner == owner && EqualsIgnoringCase(a.file, file)) a = Asked{};
}

void ReloadWearers(std::string_view skin) {
    Hero* heroes = HeroTable();
    if (!heroes) return;
    for (int i = 0; i < kHeroSlots; ++i) {
        Hero& h = heroes[i];
        if (h.serial == 0 || int(h.serial) < 0) continue;
        if (!EqualsIgnoringCase(std::string_view(h.skinName, strnlen(h.skinName, kHeroSkinNameBytes)), skin))
            continue;
        FreeHeroSkin(h);
        LoadHeroSkin(h);
    }
    SceneBlock* scene = PacketScene();
    if (!scene) return;
    for (Actor& a : scene->actors) {
        if (a.serial <= 0 || !EqualsIgnoringCase(FixedText(a.skinName), skin)) continue;
        FreeActorSprite(a);
        // Variant 2 with colour 5 gives 2005.
        LoadActorSprite(a, a.colourVariant * kActorColourCodeStep + a.colour);
    }
}

TransferAsker* FindAsker(OutgoingTransfer& out, std::uint32_t serial) {
    for (TransferAsker& a : out.askers)
        if (a.serial == serial) return &a;
    return nullptr;
}

// A datagram speaks for an asker only from the address that asker gave; a message through the
// server was checked there.
bool FromAsker(const TransferAsker* asker, const std::string& peer) {
    return asker && (peer.empty() || peer == asker->peerAddress);
}

// Answers an ask with the slot, size and starting block. c and d are the asker's check byte and
// the length it already holds; if the low byte of our sum over the first d bytes agrees, sending
// starts at d / kXferBlockBytes, otherwise at 0.
void Offer(std::uint32_t sender, std::int32_t c, std::int32_t d, std::string_view file,
           const std::string& peer) {
    const std::string skin = SkinOfTransferName(file);
    if (skin.empty()) return;
    const std::string path = InProgramFolder(file);
    std::int64_t firstBlock = 0;
    if (d > 0) {
        if ((FileByteSumBytewise(path, d) & 0xFF) == (std::uint32_t(c) & 0xFF))
            firstBlock = d / kXferBlockBytes;
    }
    std::int64_t size = 0;
    const int slot = OpenOutgoingTransfer(file, path, size, peer, platform::clock::TickCount());
    if (slot < 0) return;
    if (size >= kXferMaxFileBytes) {
        // The opening took a share of the slot, which is given back here; the last share clears
        // it.
        if (--Transfers().outgoing[slot].useCount <= 0) Transfers().outgoing[slot] = OutgoingTransfer{};
        return;
    }
    OutgoingTransfer& out = Transfers().outgoing[slot];
    // Asking again (after a stall, say) keeps the one share, or the slot would never be thanked free.
    if (TransferAsker* again = FindAsker(out, sender)) {
        // Opening counted this asker a second time, so one share comes off. The address is
        // renewed, because later requests are checked against it.
        if (out.useCount > 1) --out.useCount;
        again->peerAddress = peer;
    } else {
        out.askers.push_back(TransferAsker{sender, peer});
    }
    out.asker = sender;
    // The starting block goes in the upper 16 bits and the size in the lower: block 3 of a
    // 5000-byte file gives 3 * 65536 + 5000 = 201608, which TakeOffer takes apart again.
    SendPacket('x', kXferInfo, std::int32_t(sender), slot,
               std::int32_t((firstBlock << kFirstBlockShift) | (size & kSizeMask)), file, peer);
}

void TakeOffer(std::uint32_t sender, std::int32_t c, std::int32_t d, std::string_view file,
               const std::string& peer) {
    char line[400];
    std::snprintf(line, sizeof line, "SerNum:%08X, is offering me file '%.260s' (%d bytes)", sender,
                  std::string(file).c_str(), d & kSizeMask);
    TraceLog(kTraceTransfer, line);
    if (SkinOfTransferName(file).empty() || !WasAskedOf(sender, file)) return;
    const std::int64_t size = d & kSizeMask;
    // Unsigned, so that a block number with its top bit set does not turn negative in the shift.
    const std::int64_t firstBlock = std::uint32_t(d) >> kFirstBlockShift;
    if (size >= kXferMaxFileBytes || firstBlock * kXferBlockBytes > size) return;
    const int slot =
        OpenIncomingTransfer(sender, c, size, InProgramFolder(file), platform::clock::TickCount());
    if (slot < 0) return;
    IncomingTransfer& in = Transfers().incoming[slot];
    in.fileName = file;
    in.peerAddress = peer;
    // Whatever lies past the resume point is stale.
    const std::string partial = in.partialName;
    // If the sender's sum did not agree it offers block 0, and the partial file is cut to nothing;
    // with block 3 its first three blocks stay.
    if (std::optional<std::string> old = platform::fs::ReadAll(partial);
        old && std::int64_t(old->size()) > firstBlock * kXferBlockBytes)
        platform::fs::WriteAllAtomic(partial, old->substr(0, std::size_t(firstBlock * kXferBlockBytes)));
    std::string text =
        "Receiving new skin file: " + std::string(file) + " (" + std::to_string(size) + " bytes)";
    if (firstBlock != 0) text += " (resuming from byte " + std::to_string(firstBlock * kXferBlockBytes) + ")";
    PrintChat(text, ChatColour(kChatColourSystem));
    // Set before the first request goes out, as TakeBlock drops blocks below it as repeats.
    in.nextBlock = firstBlock;
    SendPacket('x', kXferGimme, std::int32_t(sender), c, std::int32_t(firstBlock), {}, peer);
}

// Sends one block for one request, so a lost packet halts the transfer until the block is asked
// for again. c is our own slot number come back from the network, hence the range test before it
// is used as an index.
void SendBlock(std::uint32_t sender, std::int32_t c, std::int32_t d, const std::string& peer) {
    if (c < 0 || c >= kXferSlots || d < 0) return;
    OutgoingTransfer& out = Transfers().outgoing[c];
    if (out.useCount < 1 || !FromAsker(FindAsker(out, sender), peer)) return;
    std::uint8_t bytes[kXferBlockBytes] = {};
    int count = 0;
    ReadFileAt(InProgramFolder(out.file), std::int64_t(d) * kXferBlockBytes, bytes, kXferBlockBytes, &count);
    out.bytesSent += count;
    out.lastTick = platform::clock::TickCount();
    SendPacket('x', kXferData, std::int32_t(sender), c, d, EncodeXferBlock(bytes, count), peer);
}

void TakeBlock(std::uint32_t sender, std::int32_t c, std::int32_t d, std::string_view text,
               const std::string& peer) {
    if (d < 0) return;
    const int slot = OpenIncomingTransfer(sender, c, 0, {}, platform::clock::TickCount());
    if (slot < 0) return;
    IncomingTransfer& in = Transfers().incoming[slot];
    if (!peer.empty() && peer != in.peerAddress) return;  // not where the offer came from
    std::array<std::uint8_t, kXferBlockBytes> bytes{};
    if (!DecodeXferBlock(text, bytes)) return;
    const std::int64_t offset = std::int64_t(d) * kXferBlockBytes;
    // A block past the end writes nothing.
    std::int64_t count = in.size - offset;
    if (count > kXferBlockBytes) count = kXferBlockBytes;
    if (count < 0) count = 0;
    // Blocks count from 0. With a size of two and a half blocks, block 2 has half a block left and
    // is the last. With exactly two blocks, block 1 is not the last: block 2 is asked for, has
    // count 0 and ends the transfer.
    const bool last = in.size < offset + kXferBlockBytes;
    // Dropped without an answer, for a second request here would set off a second chain of blocks.
    if (!last && d < in.nextBlock) return;  // a repeat
    const std::string_view partial = in.partialName;
    // Only a name that ends in kPartialSuffix is written to, since the final name is made below by
    // cutting that suffix off.
    if (partial.size() > kPartialSuffix.size() &&
        partial.substr(partial.size() - kPartialSuffix.size()) == kPartialSuffix && count > 0) {
        int written = 0;
        WriteFileAt(partial, offset, bytes.data(), int(count), &written);
        in.lastTick = platform::clock::TickCount();
        in.bytesReceived += written;
    }
    if (!last) {
        in.nextBlock = d + 1;
        SendPacket('x', kXferGimme, std::int32_t(sender), c, d + 1, {}, peer);
        return;
    }
    const std::string finalName(partial.substr(0, partial.size() - kPartialSuffix.size()));
    ++FilesReceived();
    if (!platform::fs::Exists(finalName)) {
        // Nothing past the file's size may stay in it.
        std::optional<std::string> whole = platform::fs::ReadAll(in.partialName);
        // A partial file that is too short is not promoted, and it is deleted only once the final
        // file has been written. A final file that already exists is left as it is.
        if (whole && std::int64_t(whole->size()) >= in.size &&
            platform::fs::WriteAllAtomic(finalName, whole->substr(0, std::size_t(in.size)))) {
            platform::fs::Delete(in.partialName);
            const std::string skin = SkinOfTransferName(in.fileName);
            if (!skin.empty()) {
                PrintChat("New skin file received: " + skin, ChatColour(kChatColourSystem));
                ReloadWearers(skin);
            }
        }
    }
    // Uses in.fileName, so it must come before the slot is cleared. The thanks goes out whether or
    // not the file was put in place, so the sender can give up its share.
    ForgetAsked(sender, in.fileName);
    SendPacket('x', kXferThankYou, std::int32_t(sender), c, 0, {}, peer);
    in = IncomingTransfer{};
}

void ThankedFor(OutgoingTransfer& out, std::uint32_t sender, const std::string& peer) {
    TransferAsker* asker = FindAsker(out, sender);
    if (out.useCount < 1 || !FromAsker(asker, peer)) return;
    // Removing the asker makes a repeated thank-you count once: the second finds no entry and
    // returns above. The pointer is turned into an index for erase and is not valid afterwards.
    out.askers.erase(out.askers.begin() + (asker - out.askers.data()));
    if (--out.useCount == 0) out = OutgoingTransfer{};
}

// "address,port" of a datagram address text and a port, empty unless both are usable.
std::string DatagramPeer(std::string_view address, std::string_view port) {
    int number = 0;
    // The whole text must be a number: "80x" stops before the end and is refused, as are 0 and
    // 65536.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (address.empty() || ec != std::errc() || end != port.data() + port.size() || number <= 0 ||
        number > 0xFFFF)
        return {};
    return std::string(address) + "," + std::to_string(number);
}

}  // namespace

void ByteSumSelfTest() {
    constexpr std::int64_t kSelfTestLimit = 16384;
    constexpr std::int64_t kSelfTestStep = 64;
    // volatile keeps the sums from being optimised away, since nothing else reads them. Each skin
    // is summed over 256 lengths, from 0 to 16320.
    volatile std::uint32_t sink = 0;
    for (const char* skin : {"skins\\adventurer.bmp", "skins\\hero2.bmp"})
        for (std::int64_t n = 0; n < kSelfTestLimit; n += kSelfTestStep)
            sink = sink + FileByteSumBytewise(InProgramFolder(skin), n);
}

std::uint32_t& FilesReceived() {
    return Transfers().filesReceived;
}

std::uint32_t& FileTransferBytesIn() {
    return Transfers().bytesIn;
}

void RequestSkin(std::uint32_t serial, std::string_view skinName) {
    if (!Prefs().askForSkins || !IsSafeSkinName(skinName)) return;
    const std::string file = std::string(kSkinsPrefix) + std::string(skinName) + std::string(kSkinExtension);
    char line[400];
    std::snprintf(line, sizeof line, "Asking serNum:%08X, for file '%s'", serial, file.c_str());
    TraceLog(kTraceTransfer, line);
    const std::string partial = InProgramFolder(file) + std::string(kPartialSuffix);
    std::int64_t length = 0;
    std::int32_t resume = 0, check = 0;
    // Only a whole number of blocks can be resumed; a partial file of two and a half starts from 0
    // with check 0.
    if (GetFileLength(partial, &length) && length > 0 && length % kXferBlockBytes == 0 &&
        length < kXferMaxFileBytes) {
        resume = std::int32_t(length);
        check = std::int32_t(FileByteSumBytewise(partial, length) & 0xFF);
    }
    // Asking the same player again uses no new place, so repeats do not push other names out of
    // the ring.
    if (!WasAskedOf(serial, file)) {
        AskedFiles()[nextAsked] = Asked{serial, file};
        nextAsked = (nextAsked + 1) % kMaxAskedNames;
    }
    SendPacket('x', kXferAsk, std::int32_t(serial), check, resume, file);
}

void OnFileTransferPacket(std::uint32_t sender, int operation, std::int32_t b, std::int32_t c, std::int32_t d,
                          std::string_view text, std::string_view address, int port) {
    const std::uint32_t me = PlayerSerial();
    if (sender == me) return;
    FileTransferBytesIn() += std::uint32_t(text.size());
    // Only an address a datagram really came from is answered directly; an address written in a
    // request could point anywhere.
    const std::string peer =
        address.empty() ? std::string() : std::string(address) + "," + std::to_string(port);
    const bool toMe = std::uint32_t(b) == me;
    switch (operation) {
        case kXferAsk:
        case kXferAsk2: {
            // An ask may leave b at 0; the other operations must name this player.
            if ((b != 0 && !toMe) || !Prefs().sendSkins) return;
            std::string_view file = text;
            std::string answerTo = peer;
            if (operation == kXferAsk2) {
                // "file,address,port": the asker's file socket, believed only where the server sees it.
                const std::size_t comma = text.find(',');
                file = text.substr(0, comma);
                if (comma != std::string_view::npos) {
                    const std::string_view at = text.substr(comma + 1);
                    const std::size_t portAt = at.find(',');
                    const std::string_view address = at.substr(0, portAt);
                    // An address not bound to the sender leaves the answer going to peer; a bound
                    // one with a bad port gives an empty peer, as for a message through the
                    // server.
                    if (portAt != std::string_view::npos && IsBoundAddressOf(sender, address))
                        answerTo = DatagramPeer(address, at.substr(portAt + 1));
                }
            }
            Offer(sender, c, d, file, answerTo);
            return;
        }
        case kXferInfo:
            if (toMe) TakeOffer(sender, c, d, text, peer);
            return;
        case kXferGimme:
            if (toMe) SendBlock(sender, c, d, peer);
            return;
        case kXferData:
            if (toMe) TakeBlock(sender, c, d, text, peer);
            return;
        case kXferThankYou:
            if (toMe && c >= 0 && c < kXferSlots) ThankedFor(Transfers().outgoing[c], sender, peer);
            return;
        default:
            return;
    }
}
