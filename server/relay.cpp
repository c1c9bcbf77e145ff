// The relay: accepting clients into slots, admitting their lines, the control lines, relaying to
// the other slots and the server's own lines.
#include <cstdlib>
#include <cstring>

#include "../netlib/wire_constants.h"
#include "kep_server.h"
#include "key_value.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/window.h"

namespace kep {

namespace {

using platform::clock::TickCount;

// The digits stand inside a line with no terminator after them, so they are copied into a zeroed
// buffer where strtoul stops by itself. digits may be at most 8, which leaves the ninth byte as
// the terminator. "1F" with 2 digits gives 31.
std::uint32_t HexValue(const std::uint8_t* p, int digits) {
    char text[9] = {};
    std::memcpy(text, p, std::size_t(digits));
    return std::uint32_t(std::strtoul(text, nullptr, 16));
}

bool IsHex(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Hours are not wrapped into days: 3725000 ms is 3725 s and gives "1:02:05", and 100 hours give
// "100:00:00".
std::string DurationText(std::uint32_t ms) {
    std::uint32_t s = ms / 1000;
    return Format("%u:%02u:%02u", s / 3600, (s / 60) % 60, s % 60);
}

}  // namespace

// With kMsgClientLine the ownership of the packet block travels in lParam. When the post fails
// nobody will receive the block, so it is freed here and the caller must not touch it again,
// whatever the result.
bool KepServer::PostToWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (platform::Window::PostMessageTo(window_, message, wParam, lParam)) return true;
    if (message == kMsgClientLine) pool_->FreePacketBlock(reinterpret_cast<const void*>(lParam));
    return false;
}

// Takes the lowest free slot, clears what the previous client left in it, then runs the checks
// that may close it again: first the muted address, then the serial ban inside the connect
// sequence, then duplicates of the address.
void KepServer::OnClientAccept() {
    int slot = -1;
    for (int i = 0; i < kSlotCount && slot < 0; ++i)
        if (!slots_[std::size_t(i)].inUse) slot = i;
    platform::SocketAddress peer;
    if (slot < 0) {
        // Left waiting, the connection would be reported again at once: take it and say no.
        CClientSocket refused;
        if (listener_.Accept(refused, &peer)) {
            log_.LogLine(Format("*** All %d slots are in use, refusing connection from %s", kSlotCount,
                                platform::AddressText(peer).c_str()));
            refused.Close();
        }
        return;
    }
    ClientSlot& s = slots_[std::size_t(slot)];
    s.socket.Attach(this, slot);
    // inUse is still 0 here, so a failed accept leaves the slot free for the next client.
    if (!listener_.Accept(s.socket, &peer)) return;
    s.socket.AsyncSelect(platform::kFdRead | platform::kFdWrite | platform::kFdClose);
    // Output is already gathered per flush; holding it back for acknowledgements only adds delay.
    s.socket.SetNoDelay(true);
    // Each accepted connection gets its own number. Messages posted for the slot's earlier client
    // carry the old number, which is how OnClientClosed and OnClientLine tell them apart.
    s.connection = ++nextConnection_;
    s.socket.Begin(s.connection);
    std::uint32_t now = TickCount();
    s.inUse = 1;
    s.connectTick = now;
    s.bytesIn = s.bytesOut = s.bytesDropped = s.bytesSaved = 0;
    s.linesIn = s.linesOut = s.linesSaved = s.slowSends = 0;
    s.worstSendMs = s.worstRelayMs = 0;
    s.processingMs = s.queueMs = 0;
    s.lastDataTick = now;
    s.serial = 0;
    s.serialText.clear();
    s.adminFailures = s.passwordState = 0;
    s.floodStart = 0;
    s.floodCount = 0;
    s.boundTladdr = 0;
    s.lastCommentTick = 0;
    s.commentSent = false;
    s.pending.clear();
    s.lastPingInfo.clear();
    s.infoText.clear();
    s.key = s.nextKeyFilter = s.groupId = s.nextGroupFilter = s.heartbeatId = 0;
    s.addressText = Format("%s:%d", platform::DottedIp(peer.ip).c_str(), peer.port);
    s.address = StoredAddress(peer.ip);

    // A muted address learns nothing, not even the address bindings; a banned serial that pinged
    // from it is still told why.
    if (muted_.IsMuted(s.address)) {
        if (auto cached = infoCache_.Lookup(s.address)) {
            BanState ban = CheckSerialBan(folder_, FindInfoValue(*cached, "sernum").value_or("?"));
            if (ban.banned) SendServerMessage(slot, BanishedGreeting(ban));
        }
        std::string text =
            Format("Disconnecting mutant: %s:%d\r\n", platform::DottedIp(peer.ip).c_str(), peer.port);
        log_.LogLine(text);
        log_.AppendTimestamped(kMasterLog, text);
        log_.AppendTimestamped(kBanishLog, text);
        ++banDisconnects_;
        // The greeting above is only queued; DisconnectSlot sends what is pending before it closes
        // the socket. The slot has no row yet, so no usage entry is written for it.
        DisconnectSlot(slot);
        return;
    }
    // The slot has no row yet, so this call runs OnConnectSequence.
    UpdateClientRow(slot, false);
    ++calls_;
    ScheduleCheckIn();
    RefreshStatistics();
    // A banned serial has already been disconnected by the connect sequence, hence the second look
    // at inUse.
    if (s.inUse) CheckPreDataDuplicates(slot, s.address, kPreDataDuplicateLimit);
    MarkChanged();
}

// A close notice can arrive after the slot has been freed or given to another client. Without the
// comparison of connection numbers it would throw out the newcomer.
void KepServer::OnClientClosed(int slot, std::uint32_t connection) {
    if (slot < 0 || slot >= kSlotCount) return;
    ClientSlot& s = slots_[std::size_t(slot)];
    if (!s.inUse || s.connection != connection) return;
    DisconnectSlot(slot);
}

// The upper part of wParam is the slot and the low 16 bits are the length: 0x0003002A is slot 3
// with 42 bytes. The block starts with the receive tick and the connection number, 32 bits each,
// and the line follows at kPoolHeaderSize. This method owns the block and frees it on every path.
void KepServer::OnClientLine(std::uintptr_t wParam, std::intptr_t lParam) {
    int slot = int(wParam >> 16);
    int length = int(wParam & 0xFFFF);
    auto* block = reinterpret_cast<std::uint8_t*>(lParam);
    if (slot < 0 || slot >= kSlotCount || !block) {
        if (block) pool_->FreePacketBlock(block);
        return;
    }
    ClientSlot& s = slots_[std::size_t(slot)];
    std::uint32_t received = 0, connection = 0;
    std::memcpy(&received, block, sizeof received);
    std::memcpy(&connection, block + 4, sizeof connection);
    // Lines of a connection that has gone would be taken for the slot's next client.
    if (!s.inUse || connection != s.connection) {
        pool_->FreePacketBlock(block);
        return;
    }
    std::uint32_t t0 = TickCount();
    s.bytesIn += length;
    inBytes_ += length;
    s.linesIn += 1;
    s.lastDataTick = t0;
    const std::uint8_t* line = block + kPoolHeaderSize;
    // The filters are cleared only after a line was really relayed. A command line that sets one
    // is consumed by GuardLine, so the filter survives it and applies to the next relayed line; a
    // dropped line leaves it in place as well.
    if (GuardLine(slot, line, length) == 0) {
        RelayLine(slot, -1, length, line);
        s.nextKeyFilter = 0;
        s.nextGroupFilter = 0;
    }
    pool_->FreePacketBlock(block);
    std::uint32_t now = TickCount();
    // processingMs covers the work done here, while queueMs counts from the receive tick and so
    // includes it. The unsigned differences stay right when the tick counter wraps.
    s.processingMs += std::uint32_t(now - t0);
    s.queueMs += std::uint32_t(now - received);
}

// Returns 0 when the line may be relayed and 1 when it was consumed or dropped, in which case the
// slot may already be closed. The order matters: commands are handled before the flood count and
// do not add to it, and they also get through before the password, where DispatchKepCommand
// decides which are allowed.
int KepServer::GuardLine(int slot, const std::uint8_t* line, int length) {
    ClientSlot& s = slots_[std::size_t(slot)];
    const std::uint8_t* colon = static_cast<const std::uint8_t*>(std::memchr(line, ':', std::size_t(length)));
    if (colon) {
        // The view starts at the first colon, so whatever stands before it in the line plays no
        // part in the match.
        std::string_view at(reinterpret_cast<const char*>(colon), std::size_t(line + length - colon));
        // Only the server speaks in server lines, rules included.
        if (StartsWithNoCase(at, ":QF@") || StartsWithNoCase(at, ":QF$")) return 1;
        if (StartsWithNoCase(at, ":KEP")) {
            DispatchKepCommand(slot, colon, int(at.size()));
            return 1;
        }
    }

    std::uint32_t now = TickCount();
    // A start tick of 0 means that no count is running; the first counted line of a connection
    // starts one.
    if (s.floodStart == 0) {
        s.floodCount = 0;
        s.floodStart = now;
    }
    s.floodCount += 1;
    // The time is looked at only when the line after the limit arrives. If the run took
    // kFloodWindowMs or longer, counting starts again from this moment and another kFloodLineLimit
    // + 1 lines are needed before the next look.
    if (s.floodCount > kFloodLineLimit) {
        s.floodCount = 0;
        std::uint32_t elapsed = now - s.floodStart;
        s.floodStart = now;
        if (elapsed < kFloodWindowMs) {
            Flood(slot, elapsed);
            return 1;
        }
    }

    // Without dupeOK two connections from one address cannot both stay: the sender of this line
    // and the first other slot found are closed together. The method must return then, because the
    // sender's slot is no longer in use.
    if (!options_.dupeOK) {
        for (int j = 0; j < kSlotCount; ++j) {
            ClientSlot& o = slots_[std::size_t(j)];
            if (j == slot || !o.inUse || o.address != s.address) continue;
            std::string text = Format("*** Disconnecting duplicate connection from IP address: %s\r\n",
                                      s.addressText.c_str());
            log_.LogLine(text);
            log_.AppendTimestamped(kMasterLog, text);
            ++duplicateDisconnects_;
            if (options_.banishDupes) {
                std::string reason =
                    Format("Auto-Banish, multiple connections from: %s\r\n", s.infoText.c_str());
                Mute(s.address, reason);
                log_.AppendTimestamped(kMasterLog, reason);
                log_.AppendTimestamped(kBanishLog, reason);
            }
            DisconnectSlot(slot);
            DisconnectSlot(j);
            return 1;
        }
    }

    // passwordState is 0 before any greeting, 1 once the greeting was sent and an answer is
    // awaited, 2 after a correct password and 3 after a wrong one.
    if (options_.requirePassword && s.passwordState != 2) return 1;
    // Checked last, so that a line dropped for another reason cannot bind a peer number to the
    // slot.
    if (colon && !CheckTladdr(slot, colon, int(line + length - colon))) return 1;
    return 0;
}

// Ties a connection to the one peer number it speaks for. at points to the colon; the kind is the
// fourth character and the number the two hex digits after it, so ":QF00A" is kind '0' from peer
// 10. The first nonzero number seen is bound, and later lines with another nonzero number are
// dropped. True means that the line may pass.
bool KepServer::CheckTladdr(int slot, const std::uint8_t* at, int remaining) {
    ClientSlot& s = slots_[std::size_t(slot)];
    if (remaining < 4 || !StartsWithNoCase(std::string_view(reinterpret_cast<const char*>(at), 3), ":QF"))
        return true;
    std::uint8_t kind = at[3];
    if (kind == '?') return true;  // numbering requests carry a serial, no peer number
    if (kind == '!') {
        // Only the link's host (peer number 1) answers numbering requests.
        if (s.boundTladdr != 0 && s.boundTladdr != 1) {
            log_.LogVerbose(Format("Dropped numbering answer from peer %d on slot %d - %s", s.boundTladdr,
                                   slot, s.addressText.c_str()));
            return false;
        }
        return true;
    }
    // In ASCII the range '0' to '>' holds the ten digits and the characters : ; < = >. The kinds
    // '?' and '!' lie outside it and were handled above. The length is tested first, because at[4]
    // and at[5] must exist before they are read.
    if (kind < '0' || kind > '>' || remaining < 6 || !IsHex(at[4]) || !IsHex(at[5])) return true;
    int tladdr = int(HexValue(at + 4, 2));
    // 0 is the mark for a slot without a number, so it can never be bound itself.
    if (tladdr == 0) return true;
    if (s.boundTladdr == 0) {
        // A number another connection already speaks for is not free: taking it would let this
        // connection pass for that player.
        for (int other = 0; other < kSlotCount; ++other) {
            const ClientSlot& o = slots_[std::size_t(other)];
            if (other != slot && o.inUse && o.boundTladdr == tladdr) {
                log_.LogVerbose(Format("Dropped line from slot %d claiming peer %d, bound to slot %d - %s",
                                       slot, tladdr, other, s.addressText.c_str()));
                return false;
            }
        }
        // The binding lasts as long as the connection. DisconnectSlot leaves the number standing,
        // but the search above looks only at slots in use, so it is free for others from then on.
        s.boundTladdr = tladdr;
        return true;
    }
    if (s.boundTladdr == tladdr) return true;
    log_.LogVerbose(Format("Dropped line from slot %d claiming peer %d (bound to %d) - %s", slot, tladdr,
                           s.boundTladdr, s.addressText.c_str()));
    return false;
}

// The count in the text is kFloodLineLimit + 1 because that line set off the check. The address is
// muted only with autoBanish; otherwise the client loses just this connection. The slot is closed
// on return, so the caller must not relay the line.
void KepServer::Flood(int slot, std::uint32_t elapsed) {
    ClientSlot& s = slots_[std::size_t(slot)];
    std::string text = Format("*** This hoser (%s) sent %d packets in %u ms, he is dust!\r\n",
                              s.addressText.c_str(), kFloodLineLimit + 1, elapsed);
    log_.LogLine(text);
    log_.AppendTimestamped(kMasterLog, text);
    log_.AppendTimestamped(kBanishLog, text);
    ++floodDisconnects_;
    if (options_.autoBanish) {
        std::string reason = Format("Auto-Banish, suspicious data from: %s (maybe is: %s)\r\n",
                                    s.addressText.c_str(), s.infoText.c_str());
        Mute(s.address, reason);
        log_.AppendTimestamped(kBanishLog, reason);
    }
    DisconnectSlot(slot);
}

// p points to the colon of ":KEP". The code is at offset 4, eight hex digits of value start at
// offset 7 and the text starts at offset 15. A line too short for a value counts as value 0, and
// one too short for a text as an empty text.
void KepServer::DispatchKepCommand(int slot, const std::uint8_t* p, int length) {
    ClientSlot& s = slots_[std::size_t(slot)];
    if (length < 5) return;
    char code = char(p[4]);
    std::uint32_t value = length >= kKepValueMinLength ? HexValue(p + 7, 8) : 0;
    std::string text;
    // The text ends three bytes before the end of the line: a length of 30 gives 12 characters,
    // offsets 15 to 26. kKepTextMinLength must be at least 18, or the unsigned length would wrap.
    if (length >= kKepTextMinLength)
        text.assign(reinterpret_cast<const char*>(p + 15), std::size_t(length - 18));
    bool admitted = !options_.requirePassword || s.passwordState == 2;
    // Before the password a newcomer may only answer it and send its heartbeat.
    if (!admitted && code != '5' && code != '7') return;
    std::uint32_t now = TickCount();
    switch (code) {
        // Codes 0 and 4 set filters for the sender's next relayed line. Codes 1, 2 and 3 set the
        // slot's own key and group, which RelayLine compares with the filters of other senders.
        case '0':
            s.nextKeyFilter = value;
            break;
        case '1':
            s.key = value;
            break;
        case '2':
            s.key = 0;
            break;
        case '3': {
            // A group equal to another player's serial would receive that player's whispers.
            int owner = value ? FindSlotBySerial(value) : -1;
            if (owner >= 0 && owner != slot) {
                log_.LogVerbose(
                    Format("Refused group %08X on slot %d - %s", value, slot, s.addressText.c_str()));
                break;
            }
            // A value of 0 skips the owner search and takes the slot out of its group.
            s.groupId = value;
            break;
        }
        case '4':
            s.nextGroupFilter = value;
            break;
        case '5':
        case '6': {
            if (length >= kKepCommentMaxLength) break;
            // Comments, password answers and admin commands share this one interval. commentSent
            // lets the first of them through, since a lastCommentTick of 0 is no real time.
            if (s.commentSent && !platform::clock::Elapsed(now, s.lastCommentTick, kCommentIntervalMs)) break;
            s.commentSent = true;
            s.lastCommentTick = now;
            std::string date = platform::clock::CalendarText(platform::clock::SecondsSince1970());
            if (code == '5') {
                // Only state 1 takes an answer, and one wrong answer moves it to 3, which this
                // connection cannot leave by answering again. Text up to the first colon is left
                // out and leading spaces are cut, so "name: abc" is tested as "abc".
                if (options_.requirePassword && s.passwordState == 1) {
                    std::size_t colon = text.find(':');
                    std::string answer = colon == std::string::npos ? text : text.substr(colon + 1);
                    answer.erase(0, answer.find_first_not_of(' ') == std::string::npos
                                        ? answer.size()
                                        : answer.find_first_not_of(' '));
                    if (options_.PasswordMatches(answer)) {
                        SendServerMessage(slot, "Correct password, welcome.");
                        s.passwordState = 2;
                    } else {
                        SendServerMessage(slot, "Incorrect password, please go away.");
                        s.passwordState = 3;
                    }
                    break;
                }
                if (!admitted) break;
                std::string entry =
                    Format("\r\n---\r\n%s\r\nsernum:%08X\r\n%s", date.c_str(), value, text.c_str());
                log_.AppendLog(kCommentsLog, entry);
                log_.LogLine(Format("Player comment from %s (sernum:%08X)", s.addressText.c_str(), value));
                ShowComment(entry);
            } else {
                // The first word is the administrator's password: it never reaches a log or window.
                std::size_t first = text.find_first_not_of(' ');
                // "abc BOOT 1234" is logged as "BOOT 1234", and a text of a single word is logged
                // as an empty command. RemoteAdmin still gets the whole text, because it checks
                // the password.
                std::size_t space = first == std::string::npos ? first : text.find(' ', first);
                std::string command = space == std::string::npos ? std::string() : text.substr(space + 1);
                std::string entry = Format("\r\n--- Remote Admin Command ---\r\n%s\r\nsernum:%08X\r\n%s\r\n",
                                           date.c_str(), value, command.c_str());
                log_.AppendLog(kRemoteAdminLog, entry, true);
                log_.LogLine(
                    Format("Remote admin command from %s (sernum:%08X)", s.addressText.c_str(), value));
                ShowComment(entry);
                RemoteAdmin(slot, value, text);
            }
            break;
        }
        case '7':
            // 0 means that no heartbeat has been seen. The first nonzero id is adopted; after that
            // a change to a different value, 0 included, closes the connection.
            if (value != s.heartbeatId) {
                std::uint32_t old = s.heartbeatId;
                log_.LogVerbose(Format("HB ID changed from %08X to %08X on slot %d - %s", old, value, slot,
                                       s.infoText.c_str()));
                s.heartbeatId = value;
                if (old != 0) {
                    log_.LogVerbose("Disconnecting...");
                    DisconnectSlot(slot);
                }
            }
            break;
        case '8':
        case '9':
            // Here the text starts at offset 7, where other commands have their value, and again
            // leaves off the last three bytes. With variables switched off the client still gets a
            // reply, with -1 as its first argument.
            if (length >= kKepTextMinLength && length < kKepVariableMaxLength) {
                if (options_.serverSupportsVariables)
                    HandleVariableRequest(
                        code == '9', slot,
                        std::string(reinterpret_cast<const char*>(p + 7), std::size_t(length - 10)));
                else
                    SendVariableReply(-1, slot, 0, "", "", "", "");
            }
            break;
        default:
            break;
    }
}

// Queues the line for the slot; the flush sends everything queued for it with one send, so that a
// busy relay does not pay one system call per line and target.
int KepServer::SendToSlot(int i, const std::uint8_t* bytes, int length) {
    ClientSlot& s = slots_[std::size_t(i)];
    // Only the append that crosses the batch size flushes. With a batch of 1000 bytes, going from
    // 990 to 1010 sends, while going on from 1010 to 1030 does not.
    const std::size_t before = s.pending.size();
    s.pending.append(reinterpret_cast<const char*>(bytes), std::size_t(length));
    // A long run of lines ahead of the flush goes out in batches, so that every slot does not hold
    // the whole run at once; a socket that took nothing is not asked again until it has room.
    if (before < kSlotBatchBytes && s.pending.size() >= kSlotBatchBytes) FlushSlot(i);
    if (s.pending.size() > kSlotOutputLimit) {
        std::string text = Format("*** Disconnecting slow client (%zu bytes waiting): %s\r\n",
                                  s.pending.size(), s.addressText.c_str());
        log_.LogLine(text);
        log_.AppendTimestamped(kMasterLog, text);
        s.bytesDropped += std::int64_t(s.pending.size());
        // The backlog must go before DisconnectSlot, which would otherwise try to send it once
        // more. The -1 tells RelayLine not to count the line.
        s.pending.clear();
        DisconnectSlot(i);
        return -1;
    }
    // flushQueued puts a slot on the list once and flushPosted_ keeps a single message under way,
    // however many lines are queued before the flush runs.
    if (!s.flushQueued) {
        s.flushQueued = true;
        dirtySlots_.push_back(i);
    }
    if (!flushPosted_) {
        flushPosted_ = PostToWindow(kMsgFlushOutput, 0, 0);
        // With no message on its way nothing else would start the flush, so it is done at once.
        if (!flushPosted_) OnFlushOutput();
    }
    return length;
}

// The flag is cleared and the list swapped out before any slot is flushed, so that output queued
// from then on posts a new message and does not change the list being walked. Slots closed in the
// meantime are passed over by FlushSlot.
void KepServer::OnFlushOutput() {
    flushPosted_ = false;
    std::vector<int> slots;
    slots.swap(dirtySlots_);
    for (int i : slots) {
        slots_[std::size_t(i)].flushQueued = false;
        FlushSlot(i);
    }
}

// Offers all pending bytes in one call and removes only those the socket took, so the rest keeps
// its order at the front. If 300 of 500 bytes are taken, 200 stay pending and only the 300 count
// as sent.
void KepServer::FlushSlot(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    ClientSlot& s = slots_[std::size_t(slot)];
    if (!s.inUse || s.pending.empty()) return;
    std::uint32_t t0 = TickCount();
    int n = s.socket.Send(s.pending.data(), int(s.pending.size()));
    std::uint32_t took = TickCount() - t0;
    if (took >= kSlowSendMs) s.slowSends += 1;
    if (took > s.worstSendMs) s.worstSendMs = took;
    // What the socket could not take waits for its write notification.
    if (n <= 0) return;
    s.pending.erase(0, std::size_t(n));
    s.bytesOut += n;
    outBytes_ += n;
}

// A sender of -1 is the server itself and a target of -1 means every slot. The result is the
// number of bytes queued over all targets: 40 bytes to three slots give 120. linesOut counts
// queued lines, whereas bytesOut grows only when the socket takes the bytes.
int KepServer::RelayLine(int sender, int target, int length, const std::uint8_t* bytes) {
    std::uint32_t start = TickCount();
    int total = 0;
    const ClientSlot* from = sender >= 0 ? &slots_[std::size_t(sender)] : nullptr;
    std::uint32_t groupFilter = from ? from->nextGroupFilter : 0;
    std::uint32_t keyFilter = from ? from->nextKeyFilter : 0;
    for (int i = 0; i < kSlotCount; ++i) {
        ClientSlot& s = slots_[std::size_t(i)];
        if (!s.inUse || i == sender || (target != -1 && target != i)) continue;
        // Lines of the server pass even before the password, or the greeting that asks for it
        // would not arrive.
        if (options_.requirePassword && s.passwordState != 2 && sender != -1) continue;
        // A filter of 0 lets everyone through, and when both are set both must match. Group filter
        // 5 with key filter 0 reaches the slots of group 5 whatever their key. What is held back
        // is credited to the receiving slot as saved.
        if (from &&
            ((groupFilter != 0 && groupFilter != s.groupId) || (keyFilter != 0 && keyFilter != s.key))) {
            s.linesSaved += 1;
            s.bytesSaved += length;
            continue;
        }
        int taken = SendToSlot(i, bytes, length);
        if (taken < 0) continue;
        s.linesOut += 1;
        total += taken;
    }
    if (sender >= 0) {
        std::uint32_t took = TickCount() - start;
        ClientSlot& s = slots_[std::size_t(sender)];
        if (took > s.worstRelayMs) s.worstRelayMs = took;
    }
    return total;
}

// The text is cut before the 5 bytes of prefix and the 2 of line end are added, so a long text
// never loses its line end. A target of -1 sends it to every client.
void KepServer::SendServerMessage(int target, const std::string& text) {
    std::string line = ":QF@M" + text.substr(0, kServerMessageTextMax) + "\r\n";
    RelayLine(-1, target, int(line.size()), reinterpret_cast<const std::uint8_t*>(line.data()));
}

// Each pair is serial=address in hex with a comma after it, the address combined with addressMask_
// by exclusive or. Serial 1A2B at address 7F with mask 0F gives "1A2B=70,". A serialOrZero of 0
// lists every client in use that has an address.
void KepServer::SendAddressBindings(int target, std::uint32_t serialOrZero) {
    std::string line = ":QF@I";
    for (const ClientSlot& s : slots_) {
        if (!s.inUse || s.address == 0 || (serialOrZero != 0 && s.serial != serialOrZero)) continue;
        line += Format("%X=%X,", s.serial, s.address ^ addressMask_);
    }
    line += "\r\n";
    RelayLine(-1, target, int(line.size()), reinterpret_cast<const std::uint8_t*>(line.data()));
}

// Returns the lowest matching slot, or -1. A slot starts out with serial 0, so a search for 0
// finds a client whose serial is not known; callers for whom that matters must test for 0 first,
// as the group command does.
int KepServer::FindSlotBySerial(std::uint32_t value) const {
    for (int i = 0; i < kSlotCount; ++i)
        if (slots_[std::size_t(i)].inUse && slots_[std::size_t(i)].serial == value) return i;
    return -1;
}

// Has three jobs, chosen by hasRow and disconnecting: the first call for a new client runs the
// connect sequence, a disconnecting call writes the usage entry and drops the row, and the calls
// in between refresh the row's texts and close idle clients.
void KepServer::UpdateClientRow(int slot, bool disconnecting) {
    ClientSlot& s = slots_[std::size_t(slot)];
    if (!s.hasRow && !disconnecting) {
        // Set before the connect sequence, because that may disconnect a banned client and come
        // back here, where the row must exist for the usage entry to be written.
        s.hasRow = true;
        OnConnectSequence(slot);
        MarkChanged();
        return;
    }
    if (!s.hasRow) return;
    std::uint32_t now = TickCount();
    std::uint32_t connectedMs = now - s.connectTick;
    // The rates below count ten bits per byte: 6000 bytes in 60 seconds show as 1000 baud. During
    // the first second this is 0, and the rate is shown as 0 to avoid dividing by it.
    std::int64_t seconds = connectedMs / 1000;
    if (disconnecting) {
        log_.LogLine(Format("Disconnect from client: %s", s.addressText.c_str()));
        log_.AppendLog(kUsageLog, Format("Client:%s was on for %u minutes and sent %lld bytes in %d packets, "
                                         "averaging %lld baud (%s)\r\n",
                                         s.addressText.c_str(), connectedMs / 60000, (long long)s.bytesIn,
                                         s.linesIn, seconds > 0 ? (long long)(s.bytesIn * 10 / seconds) : 0LL,
                                         s.lastPingInfo.c_str()));
        // A further disconnecting call finds no row and logs nothing, so a connection has one
        // usage entry at most.
        s.hasRow = false;
        MarkChanged();
        return;
    }
    // A client that has sent nothing counts as one line, which keeps the averages from dividing by
    // zero.
    int lines = s.linesIn > 0 ? s.linesIn : 1;
    s.rowTime = DurationText(connectedMs);
    s.rowIn =
        Format("%lld baud %lld B  %d P (worst %u ms, mcast: %lldms, mplus: %lldms)",
               seconds > 0 ? (long long)(s.bytesIn * 10 / seconds) : 0LL, (long long)s.bytesIn, s.linesIn,
               s.worstRelayMs, (long long)(s.processingMs / lines), (long long)(s.queueMs / lines));
    s.rowOut =
        Format("%lld baud %lld B  %d pkts  (%lld dropped, %d/%lld saved, worst: %u ms (%d slow))",
               seconds > 0 ? (long long)(s.bytesOut * 10 / seconds) : 0LL, (long long)s.bytesOut, s.linesOut,
               (long long)s.bytesDropped, s.linesSaved, (long long)s.bytesSaved, s.worstSendMs, s.slowSends);
    // Idle clients are noticed only when their row is refreshed. lastDataTick moves with each line
    // received, including those GuardLine drops.
    if (options_.discIdle && platform::clock::Elapsed(now, s.lastDataTick, kIdleDisconnectMs + 1)) {
        log_.LogLine(
            Format("Disconnecting Idle Client (10 minutes since last data in): %s", s.addressText.c_str()));
        DisconnectSlot(slot);
    }
}

// Everything that depends on the serial comes from the text cached for the address. Without one
// the client gets only the rules, its serial stays 0 and its passwordState stays 0.
void KepServer::OnConnectSequence(int slot) {
    ClientSlot& s = slots_[std::size_t(slot)];
    auto cached = infoCache_.Lookup(s.address);
    std::string info = kNoInfoText;
    if (cached) {
        info = *cached;
        std::string serialText = FindInfoValue(info, "sernum").value_or("?");
        s.serialText = serialText;
        s.serial = SerialFromText(serialText);
        // The serial text came in with a ping, so it is passed through IniSafe before it names a
        // section, and the info through IniValueSafe before it becomes a value.
        std::string section = IniSafe(serialText);
        platform::profile::WriteString(section, "info", IniValueSafe(info), folder_ + "/kepData.ini");
        if (log_.Verbose())
            platform::profile::WriteString(section, "ip_addr", s.addressText, folder_ + "/kepData.ini");
        s.rowAge = FindInfoValue(info, "HHMM").value_or("");
        s.rowAlias = FindInfoValue(info, "alias").value_or("");
        std::string greeting = options_.motd;
        BanState ban = CheckSerialBan(folder_, serialText);
        if (ban.forgiven || TakeForgiven(serialText))
            greeting += " ////FORGIVEN:  You may now use this server again.";
        if (ban.banned) {
            SendServerMessage(slot, greeting + BanishedGreeting(ban));
            std::string text = Format("*** This serial number (%s) is banned\r\n", serialText.c_str());
            log_.LogLine(text);
            log_.AppendTimestamped(kMasterLog, text);
            log_.AppendTimestamped(kBanishLog, text);
            ++floodDisconnects_;
            // This path returns before the assignment at the end of the method, so the info is set
            // here. DisconnectSlot then sends the queued greeting before it closes.
            s.infoText = info.substr(0, kInfoTextMax);
            DisconnectSlot(slot);
            return;
        }
        // This addition keeps the greeting from being empty when a password is required, so the
        // state always moves to 1 below and the answer is accepted. Without that option state 1
        // has no effect.
        if (options_.requirePassword) greeting += "///PASSWORD REQUIRED NOW: ";
        if (!greeting.empty()) {
            SendServerMessage(slot, greeting);
            s.passwordState = 1;
        }
        SendAddressBindings(slot, 0);
        // The newcomer has just received the whole list; this tells everyone about the one new
        // serial. The test is needed because a serial of 0 would send the whole list to all of
        // them.
        if (s.serial != 0) SendAddressBindings(-1, s.serial);
    }
    if (!options_.rules.empty()) {
        std::string line = ":QF$" + options_.rules + "\r\n";
        // Sent through RelayLine directly, because SendServerMessage would add its own prefix and
        // cut long rules.
        RelayLine(-1, slot, int(line.size()), reinterpret_cast<const std::uint8_t*>(line.data()));
    }
    s.infoText = info.substr(0, kInfoTextMax);
    log_.LogLine(Format("Connect from client: %s", s.addressText.c_str()));
}

// With the banished text "X" and the reason "Y" this gives " ////BANISHED:  X ////REASON:  Y". It
// starts with a space so that it can follow the greeting of the day.
std::string KepServer::BanishedGreeting(const BanState& ban) const {
    std::string text = " ////BANISHED:  " + options_.banished;
    if (!ban.reason.empty()) text += " ////REASON:  " + ban.reason;
    return text;
}

// The usage entry is written first, while the counters still belong to this client. The last
// output gets one attempt and is then cleared, so that the slot's next client does not receive it.
// The address, serial and peer number stay behind, which is why searches over the slots must test
// inUse.
void KepServer::DisconnectSlot(int slot) {
    ClientSlot& s = slots_[std::size_t(slot)];
    UpdateClientRow(slot, true);
    if (!s.pending.empty()) s.socket.Send(s.pending.data(), int(s.pending.size()));
    s.pending.clear();
    s.socket.Close();
    s.inUse = 0;
    s.key = s.nextKeyFilter = s.groupId = s.nextGroupFilter = s.heartbeatId = 0;
    s.connection = 0;
    ScheduleCheckIn();
    MarkChanged();
}

// Counts the other connections from the address; more than limit of them, or any at all without
// dupeOK, closes every connection from it, the new one included. With dupeOK and a limit of 3,
// three others are tolerated, while four others mean that five are closed. Returns how many were
// closed.
int KepServer::CheckPreDataDuplicates(int slot, std::uint32_t address, int limit) {
    int others = 0;
    for (int j = 0; j < kSlotCount; ++j)
        if (j != slot && slots_[std::size_t(j)].inUse && slots_[std::size_t(j)].address == address) ++others;
    int allowed = options_.dupeOK ? limit : 0;
    if (others <= allowed) return 0;
    if (options_.banishDupes) {
        std::string reason = Format("Auto-Banish, multiple pre-data connections from: %s\r\n",
                                    slots_[std::size_t(slot)].infoText.c_str());
        Mute(address, reason);
        log_.AppendTimestamped(kMasterLog, reason);
        log_.AppendTimestamped(kBanishLog, reason);
    }
    int closed = 0;
    for (int j = 0; j < kSlotCount; ++j) {
        ClientSlot& o = slots_[std::size_t(j)];
        if (!o.inUse || o.address != address) continue;
        std::string text = Format("*** Disconnecting duplicate pre-data connection from IP address: %s\r\n",
                                  o.addressText.c_str());
        log_.LogLine(text);
        log_.AppendTimestamped(kMasterLog, text);
        ++duplicateDisconnects_;
        DisconnectSlot(j);
        ++closed;
    }
    return closed;
}

// Counts rows, not slots in use: a muted client holds a slot for a moment but never gets a row.
int KepServer::RowCount() const {
    int n = 0;
    for (const auto& s : slots_) n += s.hasRow ? 1 : 0;
    return n;
}

}  // namespace kep
