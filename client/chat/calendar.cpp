/*
 * Works out which holiday a date is and gives its name and greeting. GetHolidayState tests the
 * computed holidays first and then the fixed dates in the table, and returns an id. GetHolidayName
 * and GetHolidayGreeting turn that id into text through RowOf. Rows with month 0 supply text
 * alone, as their dates come from the rules in GetHolidayState.
 */
#include "chat/calendar.h"

#include <cstdio>

#include "chat/chat_print.h"
#include "chat/daily_log.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Groundhog Day stays on the 8th of February, as the table always had it.
constexpr HolidayRow kHolidays[kHolidayRows] = {
    {0, 0, 0, "Not a Holiday", "Get back to work"},
    {1, 0, 0, "Birthday", "Happy Birthday"},
    {2, 0, 0, "Easter", "Happy Easter"},
    {3, 0, 0, "Thanksgiving", "Happy Thanksgiving"},
    {4, 12, 24, "Christmas Eve", "Merry Christmas"},
    {5, 12, 25, "Christmas", "Merry Christmas"},
    {6, 12, 26, "Boxing Day", "Happy Boxing Day"},
    {7, 12, 31, "New Year's Eve", "Happy New Year"},
    {7, 1, 1, "New Year's Day", "Happy New Year"},
    {9, 2, 8, "Groundhog Day", "Happy Groundhog Day"},
    {10, 2, 14, "Valentine's Day", "Happy Valentine's Day"},
    {11, 3, 17, "St. Patrick's Day", "Happy St. Patrick's Day"},
    {12, 4, 1, "April Fools", "Happy April Fools Day"},
    {13, 4, 22, "Earth Day", "Happy Earth Day"},
    {14, 5, 5, "Cinco de Mayo", "Happy Cinco de Mayo"},
    {15, 0, 0, "Mothers Day", "Happy Mothers Day"},
    {16, 0, 0, "Memorial Day", "Happy Memorial Day"},
    {17, 0, 0, "Fathers Day", "Happy Fathers Day"},
    {18, 7, 1, "Canada Day", "Happy Canada Day"},
    {19, 7, 4, "Independence Day", "Happy Independence Day"},
    {20, 0, 0, "Labor Day", "Happy Labor Day"},
    {21, 0, 0, "Columbus Day", "Happy Columbus Day"},
    {22, 10, 31, "Halloween", "Happy Halloween"},
    {23, 11, 11, "Veteran's Day", "Happy Veteran's Day"},
};

const HolidayRow* RowOf(int id) {
    // Id 7 is on two rows, so New Year's Eve is the row found for 1 January as well; the greeting
    // is the same. No row has id 8.
    for (const HolidayRow& row : HolidayTable())
        if (row.id == id) return &row;
    return nullptr;
}
}  // namespace

std::span<const HolidayRow> HolidayTable() {
    return kHolidays;
}

MonthDay EasterDate(int year) {
    const int a = year % 19, b = year / 100, c = year % 100;
    // Gregorian Easter in integer arithmetic. It relies on division truncating toward zero: for
    // 2024, -173 / 25 must be -6. That gives h = 4, mu = 0 and lambda = 5, so month 99 / 25 = 3
    // and day 31 % 32 = 31, which is 31 March.
    const int h = ((-13 - 8 * b) / 25 - b / 4 + 19 * a + b + 15) % 30;
    const int mu = (11 * h + a) / 319;
    // The 32 outweighs the largest c % 4 and h, 3 and 29, so the remainder cannot be negative.
    const int lambda = (2 * (c / 4) + 2 * (b % 4) + 32 - (c % 4) - h + mu) % 7;
    MonthDay d;
    d.month = (h - mu + lambda + 90) / 25;
    d.day = (h - mu + lambda + d.month + 19) % 32;
    return d;
}

void ShowEaster(int year) {
    MonthDay d = EasterDate(year);
    char text[128];
    std::snprintf(text, sizeof text, "According to Scientific American, Easter is %d/%d/%d in that year.",
                  d.month, d.day, year);
    PrintChatAndSceneLine(text, kWhite);
}

CalendarDate LocalDate(std::int64_t seconds) {
    platform::clock::LocalTime t = platform::clock::ToLocalTime(seconds);
    return CalendarDate{t.month, t.day, t.year, t.weekday};
}

int GetHolidayState(int month, int day, int year, int weekday) {
    // The order of the tests is the priority. On 1 April 2018 Easter is returned, not April Fools,
    // and a hero's birthday on 25 December hides Christmas.
    MonthDay easter = EasterDate(year);
    if (easter.month == month && easter.day == day) return kHolidayEaster;
    const Hero* me = LocalHero();
    if (me && IsIncarnated()) {
        CalendarDate birth = LocalDate(me->birthTime ? std::int64_t(me->birthTime) : 1);
        // The year test keeps the day of birth itself from counting as a birthday.
        if (birth.month == month && birth.day == day && birth.year != year) return kHolidayBirthday;
    }
    // The nth given weekday of a month falls on days 7n - 6 to 7n, so the fourth Thursday lies in
    // 22 to 28. The rules below use the same ranges for second Sundays and Mondays, the third
    // Sunday and the first Monday.
    if (weekday == 4 && month == 11 && day >= 22 && day <= 28) return kHolidayThanksgiving;
    if (weekday == 0 && month == 5 && day >= 8 && day <= 14) return 15;
    // May has 31 days, so a Monday from the 25th on is its last.
    if (weekday == 1 && month == 5 && day >= 25) return 16;
    if (weekday == 0 && month == 6 && day >= 15 && day <= 21) return 17;
    if (weekday == 1 && month == 9 && day <= 7) return 20;
    if (weekday == 1 && month == 10 && day >= 8 && day <= 14) return 21;
    for (const HolidayRow& row : HolidayTable())
        if (row.month != 0 && row.month == month && row.day == day) return row.id;
    return 0;
}

int GetTodaysHolidayState() {
    CalendarDate d = LocalDate(DailyLogNow());
    return GetHolidayState(d.month, d.day, d.year, d.weekday);
}

std::string GetHolidayName(int id) {
    const HolidayRow* row = RowOf(id);
    // An unknown id gives an empty string, whereas id 0 has a row of its own and gives "Not a
    // Holiday".
    return row ? row->name : "";
}

std::string GetHolidayGreeting(int id) {
    const HolidayRow* row = RowOf(id);
    return row ? row->greeting : "";
}
