// Shared server variables over the fake link: requests sent, replies cached and handed on, the
// cache-only mode after a serial-0 answer, and hostile replies.

#include "services/variables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_link.h"

using netlib_test::LinkFixture;

namespace {

// The session callback is a plain function without a context pointer, so it leaves its replies
// here for the tests; SetUp empties the list.
std::vector<VariableReply> g_replies;

// For a variable reply, text points to a VariableReply and not to characters. The bytes are copied
// out, which needs no alignment of the buffer; other codes are ignored.
std::int32_t Record(std::int32_t code, std::int32_t, std::int32_t, char* text, std::int32_t) {
    if (code == kSessionVariableReply) {
        VariableReply r;
        std::memcpy(&r, text, sizeof r);
        g_replies.push_back(r);
    }
    return 0;
}

// Test programs run side by side and share the program folder's cache: each uses files of its own.
class VariablesTest : public LinkFixture {
protected:
    const std::string file_ = "v" + std::to_string(getpid());
    const std::string file2_ = "w" + std::to_string(getpid());
    const char* F() const { return file_.c_str(); }
    void SetUp() override {
        LinkFixture::SetUp();
        g_replies.clear();
        qfnet::Lib().sessionCallback = Record;
        // Clears entries a former process with the same number may have left. A flush also ends
        // the cache-only mode, so no test inherits it.
        for (const std::string& f : {file_, file2_}) QFNFlushVariable(0, f.c_str(), nullptr, nullptr);
    }
    void TearDown() override {
        for (const std::string& f : {file_, file2_}) QFNFlushVariable(0, f.c_str(), nullptr, nullptr);
        LinkFixture::TearDown();
    }
    // Builds the line the library should write. Sub code 8 with serial 0x1234 gives
    // "KEP80000001234" before the text; hex holds eight digits and the terminator.
    std::string Request(int subCode, std::uint32_t serial, const std::string& text) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", serial);
        return Sealed("KEP" + std::to_string(subCode) + "00" + hex + text);
    }
    // out starts as "junk", so an empty answer proves that the call wrote an empty string. The
    // result is 1 when the cache answered and 0 when the server had to be asked.
    std::string Get(const char* category, const char* name, std::int32_t* result) {
        char out[64] = "junk";
        *result = QFNGetVariable(0x1234, F(), category, name, out, sizeof out);
        return out;
    }
};

TEST_F(VariablesTest, GetAsksTheServerAndTheReplyFillsTheCache) {
    std::int32_t result = 0;
    EXPECT_EQ(Get("quest", "door", &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TakeWritten(), Request(8, 0x1234, file_ + ",quest,door,"));

    // Eight hex digits of serial follow the V. Just the first three commas separate fields, so the
    // value keeps its own commas.
    Feed(":QF@V00001234" + file_ + ",quest,door,open, wide, now\r\n");
    QFNStepper();
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].size, 4308);
    EXPECT_EQ(g_replies[0].serial, 0x1234);
    EXPECT_STREQ(g_replies[0].file, F());
    EXPECT_STREQ(g_replies[0].category, "quest");
    EXPECT_STREQ(g_replies[0].name, "door");
    EXPECT_STREQ(g_replies[0].value, "open, wide, now");

    // The reply filled the cache, so this read returns 1 and writes nothing to the link.
    EXPECT_EQ(Get("quest", "door", &result), "open, wide, now");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TakeWritten(), "");
}

// The return value 1 means the value was accepted, not that a line went out: repeating "shut"
// returns 1 and sends nothing.
TEST_F(VariablesTest, SetSendsOnceAndRefusesWhatItMust) {
    EXPECT_EQ(QFNSetVariable(0x1234, F(), "quest", "door", "shut"), 1);
    EXPECT_EQ(TakeWritten(), Request(9, 0x1234, file_ + ",quest,door,shut"));
    // The same value again sends nothing.
    EXPECT_EQ(QFNSetVariable(0x1234, F(), "quest", "door", "shut"), 1);
    EXPECT_EQ(TakeWritten(), "");
    // Letter case counts.
    EXPECT_EQ(QFNSetVariable(0x1234, F(), "quest", "door", "Shut"), 1);
    EXPECT_EQ(TakeWritten(), Request(9, 0x1234, file_ + ",quest,door,Shut"));

    // Refused are the category "adminStuff", an empty file, category or name, a dot in the file
    // name, serial 0, and a line break in the value, which would start a second line on the link.
    struct Refused {
        std::int32_t serial;
        const char* file;
        const char* category;
        const char* name;
        const char* value;
    } refused[] = {
        {0x1234, F(), "adminStuff", "x", "1"}, {0x1234, "", "c", "n", "1"},       {0x1234, F(), "", "n", "1"},
        {0x1234, F(), "c", "", "1"},           {0x1234, "v.test", "c", "n", "1"}, {0, F(), "c", "n", "1"},
        {0x1234, F(), "c", "n", "a\r\n:KEP"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.category);
        EXPECT_EQ(QFNSetVariable(r.serial, r.file, r.category, r.name, r.value), 0);
        EXPECT_EQ(TakeWritten(), "");
    }
    // A refused value must not reach the cache either.
    char out[16];
    EXPECT_EQ(QFNReadFromVariableCache(F(), "adminStuff", "x", out, sizeof out), 0);
    // INI-unsafe characters become '_' before anything is sent.
    EXPECT_EQ(QFNSetVariable(0x1234, F(), "a=b", "[n]", "v"), 1);
    EXPECT_EQ(TakeWritten(), Request(9, 0x1234, file_ + ",a_b,_n_,v"));
}

// A reply with serial 0 switches the whole library to its cache. An unknown variable then reads as
// empty with result 1, because no answer is on its way. Setting returns 0 and sends nothing, yet
// the value is stored and can be read back.
TEST_F(VariablesTest, SerialZeroMakesReadsCacheOnlyUntilTheFlush) {
    Feed(":QF@V00000000,,,\r\n");
    QFNStepper();
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].serial, 0);
    EXPECT_FALSE(qfnet::ServerKeepsVariables());

    std::int32_t result = 0;
    EXPECT_EQ(Get("quest", "unknown", &result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(QFNSetVariable(0x1234, F(), "quest", "local", "v"), 0);
    EXPECT_EQ(TakeWritten(), "");
    EXPECT_EQ(Get("quest", "local", &result), "v");

    // Flushing a different file is enough to lift the mode, so it belongs to the library and not
    // to one file. The next unknown read asks the server again.
    QFNFlushVariable(0, file2_.c_str(), nullptr, nullptr);
    EXPECT_TRUE(qfnet::ServerKeepsVariables());
    EXPECT_EQ(Get("quest", "unknown", &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_NE(TakeWritten(), "");
}

TEST_F(VariablesTest, CacheExportsAndFlushLevels) {
    char out[16] = "junk";
    // An empty value is still an entry: reading it returns 1, while a missing name returns 0.
    EXPECT_EQ(QFNWriteToVariableCache(F(), "c", "empty", ""), 1);
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c", "empty", out, sizeof out), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(QFNWriteToVariableCache(F(), "c", "k", "v"), 1);
    EXPECT_EQ(QFNWriteToVariableCache(F(), "d", "k", "w"), 1);
    EXPECT_EQ(QFNWriteToVariableCache("..", "c", "k", "v"), 0);
    EXPECT_EQ(QFNWriteToVariableCache("a.b", "c", "k", "v"), 0);
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c", "missing", out, sizeof out), 0);
    // Each null argument widens the flush: first one name, then the whole category "c", then the
    // whole file. The reads after each step check that the neighbours outside it remain.
    QFNFlushVariable(0, F(), "c", "k");
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c", "k", out, sizeof out), 0);
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c", "empty", out, sizeof out), 1);
    QFNFlushVariable(0, F(), "c", nullptr);
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c", "empty", out, sizeof out), 0);
    EXPECT_EQ(QFNReadFromVariableCache(F(), "d", "k", out, sizeof out), 1);
    QFNFlushVariable(0, F(), nullptr, nullptr);
    EXPECT_EQ(QFNReadFromVariableCache(F(), "d", "k", out, sizeof out), 0);
}

// A value of the longest a server keeps reads back whole from the cache.
TEST_F(VariablesTest, ALongestValueReadsBackWhole) {
    const std::string value(3896, 'v');
    ASSERT_EQ(QFNWriteToVariableCache(F(), "c", "long", value.c_str()), 1);
    // The buffer is larger than the value and filled with 'x', so a missing terminator would show
    // up as extra letters.
    std::vector<char> out(5000, 'x');
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c", "long", out.data(), std::int32_t(out.size())), 1);
    EXPECT_EQ(std::string(out.data()), value);
}

// Lines with too few commas or a broken serial never reach the callback.
TEST_F(VariablesTest, HostileRepliesAreDroppedOrDefused) {
    Feed(":QF@V00001234no commas at all\r\n:QF@V00001234a,b\r\n:QF@Vshort\r\n");
    QFNStepper();
    EXPECT_TRUE(g_replies.empty());

    // The path-like file name arrives as an empty string, so it names no file. In the second line
    // '=', '[' and ']' turn into '_', and the value is cached under those changed names.
    Feed(":QF@V00001234..\\x,c,n,evil\r\n:QF@V00001234" + file_ + ",c=x,[n],v\r\n");
    QFNStepper();
    ASSERT_EQ(g_replies.size(), 2u);
    EXPECT_STREQ(g_replies[0].file, "");
    EXPECT_STREQ(g_replies[1].category, "c_x");
    EXPECT_STREQ(g_replies[1].name, "_n_");
    char out[16];
    EXPECT_EQ(QFNReadFromVariableCache(F(), "c_x", "_n_", out, sizeof out), 1);
    EXPECT_STREQ(out, "v");
}

}  // namespace
