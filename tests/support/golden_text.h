#pragma once
// Golden texts: a text compared line for line with a file kept in the source tree (line ends
// ignored); MORVANE_UPDATE_GOLDEN=1 writes the file instead, like the golden pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

namespace test_support {

inline std::string WithoutCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Fails with the first differing line of actual against tests/<relative>.
inline void ExpectGoldenText(const std::string& relative, const std::string& actual) {
    const std::string golden = SourceDir() + "/tests/" + relative;
    const std::string got = WithoutCarriageReturns(actual);
    if (std::getenv("MORVANE_UPDATE_GOLDEN")) {
        WriteWholeFile(golden, got);
        return;
    }
    const std::string want = WithoutCarriageReturns(ReadWholeFile(golden));
    if (want.empty()) {
        ADD_FAILURE() << "set MORVANE_UPDATE_GOLDEN=1 to write " << golden;
        return;
    }
    if (got == want) return;
    std::size_t at = 0, line = 1;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        if (got[at] == '\n') ++line;
        ++at;
    }
    auto lineAt = [](const std::string& text, std::size_t pos) {
        const std::size_t begin = text.rfind('\n', pos == 0 ? 0 : pos - 1);
        const std::size_t from = begin == std::string::npos || pos == 0 ? 0 : begin + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    ADD_FAILURE() << relative << " differs at line " << line << ":\n  want: " << lineAt(want, at)
                  << "\n  got:  " << lineAt(got, at) << "\n(MORVANE_UPDATE_GOLDEN=1 rewrites it)\n"
                  << got;
}

}  // namespace test_support
