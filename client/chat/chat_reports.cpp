// The slash commands' reports, by name.

#include "chat/big_math.h"
#include "chat/calendar.h"
#include "chat/chat_services.h"
#include "chat/slash_match.h"

void RunChatReport(std::string_view report, std::string_view argument) {
    if (report == "ShowEaster") {
        if (auto year = ParseNumber(argument)) ShowEaster(int(*year));
    } else if (report == "Homework") {
        Homework();
    } else if (report == "BigMath") {
        BigMath(argument);
    } else {
        // stand-in: the world reports are not built yet.
        RecordChatService(report, argument);
    }
}
