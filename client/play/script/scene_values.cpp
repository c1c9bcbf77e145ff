// The script's value keywords: SET and its string forms, integer, floating-point and bit
// arithmetic, compares, the IF= family, the value stack and SHUFFLE.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "play/scene_block.h"
#include "play/script/scene_keywords.h"
#include "play/script/scene_script.h"
#include "play/script/scene_script_ops.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "world/fixed_text.h"

namespace {

constexpr double kSignEpsilon = 0.00000001;
constexpr int kShuffleMax = 256;
constexpr int kShuffleSwaps = 100000;
constexpr int kShuffleShift = 2;

// Reduces a floating-point result to -1, 0 or 1, the form in which the integer compare result can
// hold it.
int Sign(double v) {
    return v > kSignEpsilon ? 1 : v < -kSignEpsilon ? -1 : 0;
}

std::string Lower(std::string s) {
    // tolower() is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Writes six decimals, so a stored result is rounded: 0.0000001 becomes "0.000000", although its
// sign, taken from the unrounded number, is still 1.
std::string FormatDouble(double v) {
    char text[kVariableValueMax + 1];
    std::snprintf(text, sizeof text, "%f", v);
    return text;  // a huge value is cut to the variable limit
}

// Works on the variable named by argument 1 and stores the result back into it, leaving the same
// number in CompareResult() for a following conditional jump.
void Arithmetic(ScriptLine& l, int code) {
    const std::string name = l.args.arg[1];
    const std::string current = GetVariable(name);
    const std::string operand = l.P(2);
    // The unsigned copies make add, subtract and multiply wrap instead of overflowing, which is
    // undefined for signed numbers: 2147483647 plus 1 gives -2147483648.
    const std::uint32_t a = std::uint32_t(QuestNumber(current.c_str()));
    const std::uint32_t b = std::uint32_t(QuestNumber(operand.c_str()));
    const std::int32_t ia = std::int32_t(a), ib = std::int32_t(b);
    std::int32_t result = ia;
    switch (code) {
        case kKwAdd:
            result = std::int32_t(a + b);
            break;
        case kKwSub:
            result = std::int32_t(a - b);
            break;
        case kKwMul:
            result = std::int32_t(a * b);
            break;
        case kKwDiv:
            // The lowest number divided by -1 does not fit in 32 bits and can stop the program on
            // some processors, so it is answered without dividing: the quotient stays the lowest
            // number, and the remainder below is 0.
            if (ib != 0) result = (ia == std::numeric_limits<std::int32_t>::min() && ib == -1) ? ia : ia / ib;
            break;
        case kKwMod:
            if (ib != 0) result = (ia == std::numeric_limits<std::int32_t>::min() && ib == -1) ? 0 : ia % ib;
            break;
        case kKwAnd:
            result = std::int32_t(a & b);
            break;
        case kKwOr:
            result = std::int32_t(a | b);
            break;
        case kKwXor:
            result = std::int32_t(a ^ b);
            break;
        case kKwNot:
            // Uses the operand alone; the variable's old value plays no part. An operand of 5
            // stores -6.
            result = std::int32_t(~b);
            break;
        default:
            break;
    }
    // Division by zero leaves the variable unwritten, and the compare result takes its present
    // value.
    if ((code == kKwDiv || code == kKwMod) && ib == 0) {
        CompareResult() = ia;
        return;
    }
    SetVariableInt(name, result);
    CompareResult() = result;
}

// The floating-point counterpart of Arithmetic(). Text that does not start with a number reads as
// 0.0, and the compare result receives the sign, not the value.
void FloatArithmetic(ScriptLine& l, int code) {
    const std::string name = l.args.arg[1];
    const double a = std::strtod(GetVariable(name).c_str(), nullptr);
    const double b = std::strtod(l.P(2).c_str(), nullptr);
    double r = a;
    switch (code) {
        case kKwFAdd:
            r = a + b;
            break;
        case kKwFSub:
            r = a - b;
            break;
        case kKwFMul:
            r = a * b;
            break;
        case kKwFDiv:
            if (b != 0.0) r = a / b;
            break;
        case kKwFMod:
            if (b != 0.0) r = std::fmod(a, b);
            break;
        default:
            break;
    }
    // As with integers, a zero divisor leaves the variable as it was.
    if ((code == kKwFDiv || code == kKwFMod) && b == 0.0) {
        CompareResult() = Sign(a);
        return;
    }
    SetVariable(name, FormatDouble(r));
    CompareResult() = Sign(r);
}

// Judges the last compare result against zero, so after a compare of 3 with 5, which leaves -2,
// the below, at-most, not-equal and even tests all jump.
bool Jumps(int code, std::int32_t r) {
    switch (code) {
        case kKwIfEqual:
            return r == 0;
        case kKwIfAbove:
            return r > 0;
        case kKwIfBelow:
            return r < 0;
        case kKwIfAtMost:
            return r <= 0;
        case kKwIfAtLeast:
            return r >= 0;
        case kKwIfNotEqual:
            return r != 0;
        case kKwIfEven:
            return r % 2 == 0;
        case kKwIfOdd:
            // The remainder of a negative odd number is -1, so the test is for not zero rather
            // than for 1.
            return r % 2 != 0;
        default:
            return false;
    }
}

std::string Substring(const std::string& text, int start, int count) {
    // Without this return, the clamp to the last character below would make start -1.
    if (text.empty()) return {};
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    // A start past the end falls back to the last character: "abc" with start 9 and count 5 gives
    // "c".
    if (start >= int(text.size())) start = int(text.size()) - 1;
    return text.substr(std::size_t(start), std::size_t(count));
}

// Counts tokens from zero and treats a run of delimiters as one, so index 1 of "a,,b" is "b". An
// index past the last token gives an empty string. Trimming removes leading spaces only.
std::string NthToken(const std::string& text, int index, char delimiter, bool trim) {
    int n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == delimiter) ++i;
        if (i >= text.size()) break;
        std::size_t end = text.find(delimiter, i);
        if (end == std::string::npos) end = text.size();
        if (n == index) {
            std::string token = text.substr(i, end - i);
            if (trim)
                token.erase(0, token.find_first_not_of(' ') == std::string::npos
                                   ? token.size()
                                   : token.find_first_not_of(' '));
            return token;
        }
        ++n;
        // Leaves i on the delimiter, which the skip at the top of the next pass steps over.
        i = end;
    }
    return {};
}

// Stores the numbers 0 to count-1 in random order in variables made of the name plus an index, and
// the count in the name plus "Count". A count of 3 for "d" fills d0, d1, d2 and sets dCount to 3.
void Shuffle(ScriptLine& l) {
    const std::string name = l.P(1);
    const int count = l.N(2);
    const Hero* local = LocalHero();
    // Accepts 1 to 255 and needs the local hero to be present. Otherwise the count variable
    // becomes 0, which a script can test, and numbered variables from an earlier shuffle keep
    // their values. A count of zero must not reach the modulo below.
    if (count <= 0 || count >= kShuffleMax || !local || local->state != kHeroPresent) {
        SetVariableInt(name + "Count", 0);
        return;
    }
    int deck[kShuffleMax];
    for (int i = 0; i < count; ++i) deck[i] = i;
    for (int i = 0; i < kShuffleSwaps; ++i) {
        const int x = (platform::GameRand().Next() >> kShuffleShift) % count;
        const int y = (platform::GameRand().Next() >> kShuffleShift) % count;
        std::swap(deck[x], deck[y]);
    }
    for (int i = 0; i < count; ++i) SetVariableInt(name + std::to_string(i), deck[i]);
    SetVariableInt(name + "Count", count);
}

}  // namespace

// Runs one value keyword and returns true, or returns false if the code is not one of these.
// Keywords that fail quietly, such as a pop from an empty stack, still return true because they
// were recognised.
bool RunValueKeyword(ScriptLine& l, int code, int count) {
    (void)count;
    const std::string name = l.args.arg[1];
    switch (code) {
        case kKwSet:
            SetVariable(name, l.P(2));
            return true;
        case kKwSetLen:
            SetVariableInt(name, int(l.P(2).size()));
            return true;
        case kKwSetSubstr:
            // Argument 2 is the start, 3 the length and 4 the text: 1, 2 and "hello" store "el".
            SetVariable(name, Substring(l.P(4), QuestNumber(l.P(2, kSubstrNumberMax).c_str()),
                                        QuestNumber(l.P(3, kSubstrNumberMax).c_str())));
            return true;
        case kKwStrlwr:
            SetVariable(name, Lower(l.P(2)));
            return true;
        case kKwNthToken: {
            // The first character of argument 4 separates the tokens, with a comma if it is empty.
            const char delimiter = l.args.arg[4][0] ? l.args.arg[4][0] : ',';
            SetVariable(name, NthToken(l.P(3), l.N(2), delimiter, l.N(5) != 0));
            return true;
        }
        case kKwAdd:
        case kKwSub:
        case kKwMul:
        case kKwDiv:
        case kKwMod:
        case kKwAnd:
        case kKwOr:
        case kKwNot:
        case kKwXor:
            Arithmetic(l, code);
            return true;
        case kKwFAdd:
        case kKwFSub:
        case kKwFMul:
        case kKwFDiv:
        case kKwFMod:
            FloatArithmetic(l, code);
            return true;
        case kKwCompare: {
            // The difference is taken in 64 bits to avoid signed overflow, and its low 32 bits are
            // kept.
            const std::int64_t d = std::int64_t(QuestNumber(l.P(1).c_str())) - QuestNumber(l.P(2).c_str());
            CompareResult() = std::int32_t(std::uint32_t(d));
            return true;
        }
        case kKwFCompare:
            CompareResult() =
                Sign(std::strtod(l.P(1).c_str(), nullptr) - std::strtod(l.P(2).c_str(), nullptr));
            return true;
        case kKwStrcmp: {
            const int r = Lower(l.P(1)).compare(Lower(l.P(2)));
            // compare() promises a sign but no particular size, so the result is brought down to
            // -1, 0 or 1.
            CompareResult() = r < 0 ? -1 : r > 0 ? 1 : 0;
            return true;
        }
        case kKwStrstr:
            // Found is 1 and missing is 0, so the equal jump is taken when the text is absent,
            // unlike after the string compare above, where 0 means a match.
            CompareResult() = Lower(l.P(1)).find(Lower(l.P(2))) != std::string::npos ? 1 : 0;
            return true;
        case kKwIfEqual:
        case kKwIfAbove:
        case kKwIfBelow:
        case kKwIfAtMost:
        case kKwIfAtLeast:
        case kKwIfNotEqual:
        case kKwIfEven:
        case kKwIfOdd:
            l.JumpTo(l.args.arg[1], Jumps(code, CompareResult()));
            return true;
        case kKwPush: {
            ScriptValueStack& stack = TheScriptValueStack();
            // A full stack ignores the push and leaves the entries as they are.
            if (stack.depth >= kValueStackDepth) return true;
            const std::string var = l.P(1);
            ScriptValueEntry& e = stack.entries[std::size_t(stack.depth++)];
            CopyFixedText(e.name, var);
            CopyFixedText(e.value, GetVariable(var));
            return true;
        }
        case kKwPop: {
            ScriptValueStack& stack = TheScriptValueStack();
            if (stack.depth <= 0) return true;
            ScriptValueEntry& e = stack.entries[std::size_t(--stack.depth)];
            // The value goes to the variable named by the pop, not the one that was pushed:
            // pushing A and then B, then popping into C, gives C the value of B.
            SetVariable(l.P(1), FixedText(e.value));
            return true;
        }
        case kKwShuffle:
            Shuffle(l);
            return true;
        default:
            return false;
    }
}
