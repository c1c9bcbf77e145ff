#pragma once
// Inside the executor: the line being run and the keyword groups that act on it.

#include <cstddef>
#include <string>
#include <string_view>

#include "play/script/quest_args.h"

struct SceneBlock;

struct ScriptLine {
    ScriptLine(SceneBlock& scene, int index);
    // Argument i with %-codes expanded (at most limit characters).
    std::string P(int i, std::size_t limit = kQuestArgSize - 1) const;
    int N(int i) const;
    // Ends the tick's run after this line.
    void Stop();
    // Finds the label (its absence logged); when taken, the next line is the label's + 1 and a label
    // of another scene makes that scene current.
    void JumpTo(std::string_view label, bool taken);

    SceneBlock& scene;
    int line;
    int next;
    const char* raw;
    QuestArgs args;
    int fightState = 0;
    bool stop = false;
};

// SET, arithmetic, strings, compares, the IF= family, stacks and SHUFFLE; false for other keywords.
bool RunValueKeyword(ScriptLine& l, int code, int count);
void RunGetServerVariable(ScriptLine& l);
void RunSetServerVariable(ScriptLine& l);
