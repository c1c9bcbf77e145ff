/*
 * Does schoolbook arithmetic on decimal strings and prints the results in the chat. BigMath splits
 * its text into an operator and two operands and passes them to a digit routine, which fills a
 * zeroed field from the right end. It then strips the leading zeros to get the answer. Homework is
 * independent of this and works on small integers.
 */
#include "chat/big_math.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "chat/chat_print.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr int kDoors = 1000;
constexpr int kDigitNumbers = 100;

// Positions left of the string read as 0, which lets the callers treat a shorter operand as if it
// were padded with zeros.
int Digit(std::string_view s, std::size_t fromRight) {
    return fromRight < s.size() ? s[s.size() - 1 - fromRight] - '0' : 0;
}

void Print(const std::string& text, std::uint32_t colour = kWhite) {
    PrintChatAndSceneLine(text, colour);
}

// a >= b as digit strings of equal length.
bool NotLess(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i];
    return true;
}
}  // namespace

int AddDigits(char* field, std::size_t n, std::string_view a, std::string_view b, bool subtract) {
    // The extra column takes the last carry: 95 + 7 has width 3 and gives 102. In a subtraction
    // below zero the borrow runs into it, so 5 - 7 leaves 98.
    const std::size_t width = std::min(n, std::max(a.size(), b.size()) + 1);
    int carry = 0;
    for (std::size_t i = 0; i < width; ++i) {
        int v = subtract ? Digit(a, i) - Digit(b, i) + carry : Digit(a, i) + Digit(b, i) + carry;
        carry = 0;
        if (v < 0) {
            v += 10;
            carry = -1;
        } else if (v > 9) {
            v -= 10;
            carry = 1;
        }
        field[n - 1 - i] = char('0' + v);
    }
    return int(width);
}

int MultiplyDigits(char* field, std::size_t n, std::string_view a, std::string_view b) {
    const std::size_t width = std::min(n, a.size() + b.size());
    // Column sums are gathered first and carried afterwards. For 12 * 34 the columns from the
    // right are 8, 10 and 3, which carry into 0408. A product never needs more than a.size() +
    // b.size() digits.
    std::vector<int> sum(width + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size() && i + j < width; ++j) sum[i + j] += Digit(a, i) * Digit(b, j);
    int carry = 0;
    for (std::size_t k = 0; k < width; ++k) {
        int v = sum[k] + carry;
        field[n - 1 - k] = char('0' + v % 10);
        carry = v / 10;
    }
    return int(width);
}

int DivideDigits(char* field, std::size_t n, std::string& a, std::string_view b) {
    // An empty divisor also counts as zero here, because all_of is true for an empty range.
    if (std::all_of(b.begin(), b.end(), [](char c) { return c == '0'; })) return -1;
    if (b.size() > a.size()) return 0;
    const std::size_t steps = a.size() - b.size() + 1;
    if (steps > n) return 0;
    // Each step compares the divisor against a window of a as wide as the divisor plus the digit
    // the last step left over.
    std::string divisor = "0" + std::string(b);
    // Long division by repeated subtraction, leftmost digit first. For 157 / 12 the first window
    // 015 holds 012 once and leaves 003, so a becomes 037. The next window 037 holds it three
    // times and leaves 001. The quotient is 13 and a ends as 001, the remainder.
    for (std::size_t s = 0; s < steps; ++s) {
        std::string window = (s == 0 ? std::string("0") : std::string(1, a[s - 1])) + a.substr(s, b.size());
        int q = 0;
        while (NotLess(window.data(), divisor.data(), window.size())) {
            int borrow = 0;
            for (std::size_t i = window.size(); i-- > 0;) {
                int v = window[i] - divisor[i] - borrow;
                borrow = v < 0;
                window[i] = char('0' + (v < 0 ? v + 10 : v));
            }
            ++q;
        }
        // The remainder goes back into a because the next window is cut from there.
        if (s > 0) a[s - 1] = window[0];
        for (std::size_t i = 0; i < b.size(); ++i) a[s + i] = window[i + 1];
        field[n - steps + s] = char('0' + q);
    }
    return int(steps);
}

void BigMath(std::string_view text) {
    if (text.size() < 3) return;
    const char op = text[0];
    // The character after the operator is skipped whatever it is. The operands are split at the
    // first blank after that.
    std::string args(text.substr(2));
    std::size_t blank = args.find(' ');
    if (blank == std::string::npos) return;
    std::string a = args.substr(0, blank);
    std::string b = args.substr(blank + 1);
    // Operands that could not fit the field are refused before any work.
    if (a.size() + b.size() >= kBigMathDigits) return;
    // The check above keeps both lengths together below 10,000, so a full product or a sum with
    // its carry fits.
    std::string field(kBigMathDigits, '0');
    Print("Before Op: " + std::string(1, op) + " Args: " + args);
    switch (op) {
        case '*':
            MultiplyDigits(field.data(), field.size(), a, b);
            break;
        case '+':
            AddDigits(field.data(), field.size(), a, b, false);
            break;
        case '-':
            AddDigits(field.data(), field.size(), a, b, true);
            break;
        case '/':
            if (DivideDigits(field.data(), field.size(), a, b) < 0) Print("No divide by zero, sorry", kRed);
            break;
        default:
            break;
    }
    // A field of zeros gives an empty answer. That happens for a result of zero, a refused
    // division and an unknown operator.
    std::size_t first = field.find_first_not_of('0');
    std::string answer = first == std::string::npos ? std::string() : field.substr(first);
    // After a division a holds the remainder, so this line shows 001 12 for 157 / 12.
    Print("After Op " + std::string(1, op) + " Args: " + a + " " + b);
    Print("Answer = " + answer);
}

void Homework() {
    std::vector<int> toggles(kDoors + 1, 0);
    // A door is toggled once per divisor, so it ends open when that count is odd, which is true of
    // squares alone. Door 36 has nine divisors and is the sixth to be open, hence the use of the
    // running count as the square root.
    for (int d = 1; d <= kDoors; ++d)
        for (int door = d; door <= kDoors; door += d) ++toggles[door];
    int open = 0;
    char line[160];
    for (int door = 1; door <= kDoors; ++door) {
        if (toggles[door] % 2 == 0) continue;
        ++open;
        std::snprintf(line, sizeof line,
                      "Door %d is OPEN (after %d changes - factors) and is the square of %d", door,
                      toggles[door], open);
        Print(line);
    }
    for (int i = 0; i < kDigitNumbers; ++i) {
        int product = (i / 10) * (i % 10), sum = i / 10 + i % 10;
        // The tests against 0 come first to avoid a modulo by zero: numbers below 10 and multiples
        // of 10 have a digit product of 0. The number 12 passes both checks, with product 2 and
        // sum 3.
        if (product > 0 && i % product == 0) {
            std::snprintf(line, sizeof line, "%d is divisible by the product of its digits", i);
            Print(line);
        }
        if (sum > 0 && i % sum == 0) {
            std::snprintf(line, sizeof line, "%d is divisible by the sum of its digits", i);
            Print(line);
        }
    }
}
