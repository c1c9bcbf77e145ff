/*
 * Tables of byte strings check the conversion between Windows-1252 and UTF-8, first for text that
 * converts both ways and then for input with no counterpart, where question marks stand in.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace text = platform::text;

namespace {

TEST(TextEncoding, Cp1252AndUtf8BothWays) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    } cases[] = {
        {"plain", "plain"},
        {"\x80", "\xE2\x82\xAC"},          // euro sign
        {"\x85", "\xE2\x80\xA6"},          // ellipsis
        {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"\x9F", "\xC5\xB8"},              // Y with diaeresis
        {"\xA0", "\xC2\xA0"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
        {"\x81", "\xC2\x81"},              // undefined in the code page, kept as its control
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
        EXPECT_EQ(text::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
    std::string all;
    // Undefined codes map to control characters and not to a question mark, so every one of the
    // 256 bytes comes back.
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(text::Utf8ToCp1252(text::Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, WhatHasNoFormBecomesAQuestionMark) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"\xE6\x97\xA5", "?"},              // a CJK character
        {"a\xF0\x9F\x98\x80z", "a?z"},      // an emoji
        {"\xC3", "?"},                      // cut short
        {"\xC3(", "?("},
        {"\xC0\xAF", "??"},                 // overlong
        {"\xED\xA0\x80", "???"},            // surrogate
        {"\xFF\xFE", "??"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(text::Utf8ToCp1252(c.utf8), c.cp1252);
}

}  // namespace
