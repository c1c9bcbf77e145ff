/*
 * Keeps one process-wide table of packet counts per type byte and turns it into a printable
 * report. The send path adds to the sent half as packets go out, and the report walks both halves,
 * skipping types with no packets. Rates are worked out over the time since the last reset, so a
 * reset has to stamp the start. The line builder takes the table and the time as arguments and
 * touches neither clock nor chat.
 */
#include "session/packet_stats.h"

#include <cstdio>

#include "platform/clock.h"
#include "session/session_services.h"

namespace {

constexpr int kFirstPrintable = 32;
constexpr std::int64_t kPercent = 100;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kUsecPerMs = 1000;

// Text past 159 characters is cut. The values must match the format's specifiers, as they are
// passed on unchecked.
std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// bytes x 100 / (period / 100) in 64 bits: the product passes 2^31 after 21 MB.
int Baud(std::int64_t bytes, std::int64_t divisor) {
    // Ten bits are counted per byte: 5,000 bytes in 10,000 ms give divisor 100 and 5,000 baud. The
    // divisor must not be 0.
    return int(bytes * kPercent / divisor);
}

}  // namespace

PacketStats& ThePacketStats() {
    static PacketStats stats;
    return stats;
}

void ResetPacketStats() {
    PacketStats& s = ThePacketStats();
    // This also zeroes periodStart, so the stamp has to come after it.
    s = PacketStats{};
    s.periodStart = platform::clock::TickCount();
}

std::vector<std::string> PacketReportLines(const PacketStats& stats, std::uint32_t now) {
    std::vector<std::string> lines;
    // The subtraction is done in 32 bits, so a tick count that wrapped since the reset still gives
    // the true period.
    std::int64_t period = std::uint32_t(now - stats.periodStart);
    std::int64_t divisor = period / kPercent;
    if (divisor == 0) return lines;
    lines.push_back(
        Format("Report Period: %d.%03d seconds", int(period / kMsPerSecond), int(period % kMsPerSecond)));
    lines.push_back("Packet Out Report");
    std::int64_t total = 0;
    for (int type = 0; type < kPacketStatTypes; ++type) {
        const PacketStatEntry& e = stats.sent[type];
        if (e.packets == 0) continue;
        total += e.bytes;
        // Types below 32 print as a dot to keep control characters out of the line. The last
        // column is the mean time per packet: 3 ms over 2 packets gives 1500 usec.
        lines.push_back(Format("#%3d '%c' %6d %6d bytes %6d baud %d usec", type,
                               type < kFirstPrintable ? '.' : char(type), int(e.packets), int(e.bytes),
                               Baud(e.bytes, divisor),
                               int(std::int64_t(e.milliseconds) * kUsecPerMs / e.packets)));
    }
    lines.push_back(Format("TOTAL OUT: %6d bytes %6d baud avg", int(total), Baud(total, divisor)));
    lines.push_back("\r\nPacket In Report");
    total = 0;
    for (int type = 0; type < kPacketStatTypes; ++type) {
        const PacketStatEntry& e = stats.received[type];
        if (e.packets == 0) continue;
        total += e.bytes;
        lines.push_back(Format("#%3d '%c' %6d %6d bytes %6d baud", type,
                               type < kFirstPrintable ? '.' : char(type), int(e.packets), int(e.bytes),
                               Baud(e.bytes, divisor)));
    }
    lines.push_back(Format("TOTAL IN: %6d bytes %6d baud avg", int(total), Baud(total, divisor)));
    return lines;
}

void ReportPacketStats() {
    if (!ChatPaneExists()) return;
    for (const std::string& line : PacketReportLines(ThePacketStats(), platform::clock::TickCount()))
        AddChatTextLine("", line, kReportColour);
}
