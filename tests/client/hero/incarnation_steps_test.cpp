/*
 * Checks the order and the branches of RunIncarnation by handing it a recorder in place of the
 * real steps. The recorder logs actions as strings and answers the decisions from plain fields, so
 * a whole run compares as one list. Later tests reuse one recorder over several runs to see what
 * is remembered between them. The last test leaves the recorder aside and runs IncarnateLocalVessa
 * on the hero table to check the in-progress mark.
 */
#include "hero/incarnation_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hero/hero_table.h"
#include "hero/vessa_choice.h"
#include "hero_fixture.h"

namespace {

// Records each step by name; the answers of the decisions are set per case.
class RecordingSteps : public IncarnationSteps {
public:
    std::vector<std::string> calls;
    // With these defaults a run takes no start flag and asks no globe question, but the count of 0
    // is low enough to bring up the controls help.
    bool startFlag = false;
    bool globeSet = true;
    bool answerYes = false;
    int count = 0;

    void SaveAndStampVessa() override { calls.push_back("save"); }
    void AnnounceVessa() override { calls.push_back("announce"); }
    void PlaceOnMap() override { calls.push_back("place"); }
    void RememberIncarnation() override { calls.push_back("remember"); }
    void GoToVessaLink() override { calls.push_back("link"); }
    // Logged whatever the answer, so "startFlag" is in each expected list while "disarm" follows
    // only a true answer.
    bool TakeStartFlag() override {
        calls.push_back("startFlag");
        return startFlag;
    }
    void DisarmArrivalChecks() override { calls.push_back("disarm"); }
    void SendHeroState() override { calls.push_back("state"); }
    // This query and ReadIncarnationCount leave no entry, so the expected lists do not show when
    // they are called.
    bool HasGlobePosition() override { return globeSet; }
    bool AskYesNo(std::string_view text, std::string_view caption) override {
        EXPECT_EQ(text, kGlobeQuestion);
        EXPECT_EQ(caption, kGlobeCaption);
        calls.push_back("ask");
        return answerYes;
    }
    void RunSlashCommand(std::string_view line) override { calls.push_back(std::string(line)); }
    int ReadIncarnationCount() override { return count; }
    // Keeps the value, so a second run on the same recorder reads the raised count.
    void WriteIncarnationCount(int value) override {
        count = value;
        calls.push_back("count=" + std::to_string(value));
    }
    void PostControlsHelp() override { calls.push_back("help"); }
    void FinishIncarnation() override { calls.push_back("finish"); }
};

using Calls = std::vector<std::string>;

TEST(IncarnationStepsTest, StepsRunInOrderWithTheirDecisions) {
    struct Case {
        const char* name;
        bool startFlag, globeSet, answerYes;
        int count;
        Calls expected;
    };
    // A count of 3 keeps the help out of the first four cases. The last starts at 2, which is
    // written back as 3 before the help is posted.
    const Case cases[] = {
        {"plain",
         false,
         true,
         false,
         3,
         {"save", "announce", "place", "remember", "link", "startFlag", "state", "finish"}},
        {"new vessa",
         true,
         true,
         false,
         3,
         {"save", "announce", "place", "remember", "link", "startFlag", "disarm", "state", "finish"}},
        {"globe declined",
         false,
         false,
         false,
         3,
         {"save", "announce", "place", "remember", "link", "startFlag", "state", "ask", "finish"}},
        {"globe accepted",
         false,
         false,
         true,
         3,
         {"save", "announce", "place", "remember", "link", "startFlag", "state", "ask", "/earth", "finish"}},
        {"early incarnation",
         false,
         true,
         false,
         2,
         {"save", "announce", "place", "remember", "link", "startFlag", "state", "count=3", "help",
          "finish"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSteps steps;
        steps.startFlag = c.startFlag;
        steps.globeSet = c.globeSet;
        steps.answerYes = c.answerYes;
        steps.count = c.count;
        RunIncarnation(steps);
        EXPECT_EQ(steps.calls, c.expected);
    }
}

TEST(IncarnationStepsTest, ControlsHelpIsOfferedOncePerRun) {
    RecordingSteps steps;
    RunIncarnation(steps);
    steps.calls.clear();
    RunIncarnation(steps);
    // The first run raised the count from 0 to 1. The second leaves it there and posts no help,
    // although 1 is still low enough for it.
    EXPECT_EQ(steps.count, 1);
    EXPECT_EQ(std::count(steps.calls.begin(), steps.calls.end(), "help"), 0);
}

// A No leaves the question for the next incarnation; a place on the globe ends it.
TEST(IncarnationStepsTest, TheGlobeQuestionComesBackUntilThePlayerHasAPlace) {
    RecordingSteps steps;
    steps.globeSet = false;
    steps.answerYes = false;
    for (int i = 0; i < 2; ++i) {
        // Emptied before each run, so the count of "ask" covers that run alone.
        steps.calls.clear();
        RunIncarnation(steps);
        EXPECT_EQ(std::count(steps.calls.begin(), steps.calls.end(), "ask"), 1) << i;
    }
    steps.globeSet = true;
    steps.calls.clear();
    RunIncarnation(steps);
    EXPECT_EQ(std::count(steps.calls.begin(), steps.calls.end(), "ask"), 0);
}

class IncarnationMarkTest : public HeroFixture {};

TEST_F(IncarnationMarkTest, HeldMarkOutlivesTheRecordSteps) {
    HeroTable()[0].state = kHeroPresent;
    IncarnateLocalVessa();
    // Run on its own, the call leaves no mark behind.
    EXPECT_FALSE(IsIncarnationInProgress());
    // A mark the caller set beforehand must still stand afterwards, so the call may not simply
    // clear it at its end.
    SetIncarnationInProgress(true);
    IncarnateLocalVessa();
    EXPECT_TRUE(IsIncarnationInProgress());
    // The mark lives outside the fixture object, so it is taken down here to keep it from later
    // tests.
    SetIncarnationInProgress(false);
}

}  // namespace
