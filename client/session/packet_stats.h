#pragma once
// Per-type counts of the peer packets sent and received, the running byte totals the lag meter
// reads, and the "phist" report.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kPacketStatTypes = 256;
// Each packet's share of the link beyond its own characters, in the running totals.
inline constexpr std::uint32_t kPacketOverheadBytes = 30;
inline constexpr std::uint32_t kReportColour = 0xFF00FF;
inline constexpr std::uint32_t kReportMinPeriodMs = 100;

struct PacketStatEntry {
    std::uint32_t packets = 0;
    std::uint32_t bytes = 0;
    std::uint32_t milliseconds = 0;  // sent table only
};

struct PacketStats {
    PacketStatEntry sent[kPacketStatTypes];
    PacketStatEntry received[kPacketStatTypes];
    std::uint32_t bytesOut = 0;
    std::uint32_t bytesIn = 0;
    std::uint32_t periodStart = 0;
};

PacketStats& ThePacketStats();
void ResetPacketStats();
// The report's lines as printed; empty when no 100 ms have passed.
std::vector<std::string> PacketReportLines(const PacketStats& stats, std::uint32_t now);
// Prints the report into the chat text window; nothing without a chat pane.
void ReportPacketStats();
