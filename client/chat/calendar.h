#pragma once
// The calendar of holidays that the chat and the world's seasonal events use, with the date of
// Easter.

#include <cstdint>
#include <span>
#include <string>

struct HolidayRow {
    std::int32_t id;
    std::int32_t month;  // 0: computed
    std::int32_t day;
    const char* name;
    const char* greeting;
};
inline constexpr int kHolidayRows = 24;
inline constexpr int kHolidayBirthday = 1;
inline constexpr int kHolidayEaster = 2;
inline constexpr int kHolidayThanksgiving = 3;

std::span<const HolidayRow> HolidayTable();

struct MonthDay {
    int month = 0;
    int day = 0;
};
MonthDay EasterDate(int year);
// "According to Scientific American, Easter is m/d/y in that year." in white.
void ShowEaster(int year);

struct CalendarDate {
    int month = 1;  // 1..12
    int day = 1;
    int year = 1970;
    int weekday = 4;  // 0 Sunday
};
CalendarDate LocalDate(std::int64_t secondsSince1970);

int GetHolidayState(int month, int day, int year, int weekday);
int GetTodaysHolidayState();
// The first row's name or greeting with that id, empty when none.
std::string GetHolidayName(int id);
std::string GetHolidayGreeting(int id);
