// The slash commands' reports, by name.

#include "chat/big_math.h"
#include "chat/calendar.h"
#include "chat/chat_services.h"
#include "chat/slash_match.h"
#include "chat/world_reports.h"

// Names are matched exactly, including case, and an unknown one does nothing. Reports that take
// text get the argument unchecked by this function.
void RunChatReport(std::string_view report, std::string_view argument) {
    if (report == "ShowEaster") {
        if (auto year = ParseNumber(argument)) ShowEaster(int(*year));
    } else if (report == "Homework") {
        Homework();
    } else if (report == "BigMath") {
        BigMath(argument);
    } else if (report == "DistReport") {
        DistReport(argument);
    } else if (report == "CoverageReport") {
        CoverageReport();
    } else if (report == "DoldrumReport") {
        // The index counts classes from 0; an argument that yields no number in range prints no
        // report.
        if (auto index = NumberIn(argument, 0, kClassCount - 1)) DoldrumReport(*index);
    } else if (report == "ClassBattleReport") {
        ClassBattles(argument);
    }
}
