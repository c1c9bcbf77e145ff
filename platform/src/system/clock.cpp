/*
 * Supplies the millisecond tick, the calendar and sleeping on top of the POSIX clocks. Ticks come
 * from the monotonic clock unless SetTickSource has put a function in its place, while calendar
 * time comes from the real-time clock and passes through the local time zone.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform::clock {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr long kNsPerMs = 1000000;
constexpr std::size_t kCalendarBuffer = 64;
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct TickSource {
    std::mutex mutex;
    // Lets TickCount skip the mutex while no replacement is set; source itself is touched only
    // under the mutex.
    std::atomic<bool> replaced{false};
    std::function<std::uint32_t()> source;
};

TickSource& TheTickSource() {
    static TickSource s;
    return s;
}

std::uint32_t MonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The tick is the low 32 bits of the millisecond count, so it wraps like the original.
    return std::uint32_t(std::uint64_t(ts.tv_sec) * kMsPerSecond + std::uint64_t(ts.tv_nsec / kNsPerMs));
}

}  // namespace

std::uint32_t TickCount() {
    TickSource& s = TheTickSource();
    if (!s.replaced.load(std::memory_order_acquire)) return MonotonicMs();
    // Copied under the lock but called outside it, so a source may itself call into this clock. A
    // call already under way can therefore outlast its replacement.
    std::function<std::uint32_t()> source;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        source = s.source;
    }
    // Empty if the source was taken away after the flag was read.
    return source ? source() : MonotonicMs();
}

void SetTickSource(std::function<std::uint32_t()> source) {
    TickSource& s = TheTickSource();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A reader that sees the flag before the source is stored waits on the mutex, then gets the
    // new one.
    s.replaced.store(bool(source), std::memory_order_release);
    s.source = std::move(source);
}

std::int64_t SecondsSince1970() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec);
}

LocalTime ToLocalTime(std::int64_t secondsSince1970) {
    time_t t = time_t(secondsSince1970);
    tm parts{};
    LocalTime out;
    // A time that cannot be converted gives a default LocalTime.
    if (!localtime_r(&t, &parts)) return out;
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    out.weekday = parts.tm_wday;
    out.yearDay = parts.tm_yday;
    return out;
}

// The weekday and day of the year are ignored. mktime also carries fields that are out of range,
// so day 32 of January becomes 1 February.
std::int64_t FromLocalTime(const LocalTime& t) {
    tm parts{};
    parts.tm_year = t.year - 1900;
    parts.tm_mon = t.month - 1;
    parts.tm_mday = t.day;
    parts.tm_hour = t.hour;
    parts.tm_min = t.minute;
    parts.tm_sec = t.second;
    parts.tm_isdst = -1;  // let the zone rules decide, as the calendar does
    return std::int64_t(mktime(&parts));
}

std::string CalendarText(std::int64_t secondsSince1970) {
    LocalTime t = ToLocalTime(secondsSince1970);
    char buffer[kCalendarBuffer];
    // The double modulo keeps any value inside the tables: weekday -1 gives 6, month 0 gives 11.
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %d", kWeekdays[(t.weekday % 7 + 7) % 7],
                  kMonths[((t.month - 1) % 12 + 12) % 12], t.day, t.hour, t.minute, t.second, t.year);
    return buffer;
}

void Sleep(std::uint32_t ms) {
    // 1500 ms becomes 1 s and 500000000 ns. After a signal nanosleep leaves the remaining time
    // here, so the loop sleeps only the rest.
    timespec left{time_t(ms / kMsPerSecond), long(ms % kMsPerSecond) * kNsPerMs};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace platform::clock
