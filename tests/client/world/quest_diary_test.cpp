// The quest diary pages of a vessa.
#include "world/quest_diary.h"

#include <cstring>
#include <filesystem>

#include "quest_fixture.h"
#include "test_support.h"

namespace {

// The hero is the fixture's own and not one from the hero table, so a test can give it tokens
// without leaving traces in the shared arena.
class QuestDiaryTest : public QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        // Clears the token bits too, so a test's hero holds nothing until Hold is called.
        std::memset(&hero_, 0, sizeof hero_);
        std::strcpy(hero_.name, "Ysolde");
    }
    // Tokens are single bits, eight to a byte with the lowest first: token 8 sets bit 0 of byte 1,
    // and token 3 sets bit 3 of byte 0.
    void Hold(int token) { hero_.questTokens[token / 8] |= std::uint8_t(1 << (token % 8)); }
    std::string Page(const std::string& name) const {
        return test_support::ReadWholeFile(WorldFolder() + "/html/" + name);
    }
    Hero hero_;
};

TEST_F(QuestDiaryTest, VessaWithoutTokensIsShamed) {
    LoadQuest("+TOKENS\n1, Lantern\n-TOKENS\n");
    std::string out;
    EXPECT_EQ(WriteQuestDiary(out, hero_), 0);
    // The call hands back the path of a page it has written through its first argument.
    EXPECT_TRUE(std::filesystem::exists(out));
    const std::string page = Page("summary.htm");
    EXPECT_NE(page.find("<B>The Book of Ysolde</B>"), std::string::npos);
    EXPECT_NE(page.find("<LI>You have accomplished absolutely NOTHING in this world."), std::string::npos);
    // Checks the tail of the page, so a page cut short or with its tags left open fails.
    EXPECT_TRUE(page.ends_with("</UL></TD></TR><TR><TD></TD></TR></TABLE></BODY></HTML>"));
}

TEST_F(QuestDiaryTest, OnePageListsHeldNamedTokens) {
    LoadQuest("+TOKENS\n1, Lantern\n2, Rope\n3, \"<script>x</script>\"\n-TOKENS\n");
    Hold(1);
    Hold(3);
    Hold(7);  // held but unnamed
    std::string out;
    // The result counts the listed tokens: three are held, but 7 has no name, which leaves 2.
    EXPECT_EQ(WriteQuestDiary(out, hero_), 2);
    const std::string page = Page("summary.htm");
    EXPECT_NE(page.find("<LI>Lantern <FONT SIZE=1 FACE=arial COLOR=c0c0c0>[1]</FONT></LI>"),
              std::string::npos);
    // Rope has a name but is not held, so it must not show.
    EXPECT_EQ(page.find("Rope"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);  // world text never becomes markup
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
}

TEST_F(QuestDiaryTest, ChaptersGetPagesAndTheSummaryLinksThem) {
    // A chapter line gives its number, its first and last token, then title, subtitle and closing
    // text. Chapters 1 and 2 overlap on tokens 3 to 5, and chapter 0 supplies the texts of the
    // summary page.
    LoadQuest(
        "+TOKENS\nchapter, 0, 0, 0, \"Deeds of the Vale\", \"As sung\", \"The end\"\n"
        "chapter, 1, 1, 5, \"First Steps\", Sub, Foot\nchapter, 2, 3, 9, \"Further\"\nchapter, 3, 20, 30, "
        "\"Empty\"\n"
        "1, Lantern\n4, Rope\n8, Key\n-TOKENS\n");
    Hold(1);
    Hold(4);
    Hold(8);
    std::string out;
    // With chapters the result is 0 although three tokens are listed, unlike the single page
    // above.
    EXPECT_EQ(WriteQuestDiary(out, hero_), 0);
    const std::string first = Page("chapter1.htm");
    EXPECT_NE(first.find("Lantern"), std::string::npos);
    EXPECT_NE(first.find("Rope"), std::string::npos);
    // Token 4 was listed by chapter 1 and is not repeated in chapter 2.
    const std::string second = Page("chapter2.htm");
    EXPECT_EQ(second.find("Rope"), std::string::npos);
    // Token 8 lies outside chapter 1's range of 1 to 5, so chapter 2 is the first to list it.
    EXPECT_NE(second.find("Key"), std::string::npos);
    const std::string summary = Page("summary.htm");
    EXPECT_NE(summary.find("<B>Deeds of the Vale</B>"), std::string::npos);
    EXPECT_NE(summary.find("<LI> <a href='chapter1.htm'>First Steps</a> </LI>"), std::string::npos);
    EXPECT_NE(summary.find("chapter2.htm"), std::string::npos);
    // None of tokens 20 to 30 is held, so chapter 3 gets no link in the summary.
    EXPECT_EQ(summary.find("Empty"), std::string::npos);
    EXPECT_NE(summary.find("<TD>The end</TD>"), std::string::npos);
}

}  // namespace
