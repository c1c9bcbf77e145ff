#pragma once
// Time: the 32-bit millisecond tick (compare with unsigned differences, it wraps), seconds since
// 1970, local calendar time and sleeping. Tests replace the tick source.

#include <cstdint>
#include <functional>
#include <string>

namespace platform::clock {

std::uint32_t TickCount();
// True once at least ms have passed since start, across a wrap of the tick.
inline bool Elapsed(std::uint32_t now, std::uint32_t start, std::uint32_t ms) {
    return std::uint32_t(now - start) >= ms;
}

// Replaces the tick source (tests); an empty function restores the real one.
void SetTickSource(std::function<std::uint32_t()> source);

std::int64_t SecondsSince1970();

struct LocalTime {
    int year = 1970;  // e.g. 2026
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;    // 0 Sunday
    int yearDay = 0;    // 0..365
};
LocalTime ToLocalTime(std::int64_t secondsSince1970);
std::int64_t FromLocalTime(const LocalTime& t);

// The 24-character calendar form without a newline: "Wed Jan 02 02:03:55 1980".
std::string CalendarText(std::int64_t secondsSince1970);

void Sleep(std::uint32_t ms);

}  // namespace platform::clock
