#pragma once
// The "/math" and "/homework" puzzles: decimal digit strings added, subtracted, multiplied and
// divided in a field of 10,000 digits, and the thousand doors.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kBigMathDigits = 10000;

// Each writes its result right-aligned into field (length n, '0' digits) and returns the digits
// written; subtraction that goes below zero leaves the ten's complement over one digit more than
// the longer operand.
int AddDigits(char* field, std::size_t n, std::string_view a, std::string_view b, bool subtract);
int MultiplyDigits(char* field, std::size_t n, std::string_view a, std::string_view b);
// The integer quotient; a's digits are used up in place (they hold the remainder after). -1 for a
// divisor of zeros, 0 digits when b is longer than a.
int DivideDigits(char* field, std::size_t n, std::string& a, std::string_view b);

// "op a b" with op one of + - * /; prints the operation and its answer in the chat.
void BigMath(std::string_view text);
void Homework();
