/*
 * Builds the quest diary as HTML pages from the tokens a hero holds and the chapters the world
 * defines. Without chapters it is a single page listing the held tokens; with them, each chapter
 * gets a page of its own and the summary page links to those that have something to show. Pages
 * are put together as strings from printf-style templates and written in one go. Names, titles and
 * footers pass through EscapeHtml, directly or by way of DiaryText, before they enter a template.
 */
#include "world/quest_diary.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/path.h"
#include "play/map/token_bits.h"
#include "play/script/text_expansion.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace {

constexpr char kNothingDone[] =
    "You have accomplished absolutely NOTHING in this world.  You bring shame on us all.  Go now.  Go out "
    "and DO "
    "something.";

// A format string with three text slots: background picture, heading and subtitle. It ends inside
// an open list, so list items must follow and then kPageFoot, which closes the list and the table.
// A literal percent sign added here has to be doubled.
constexpr char kPageHead[] =
    "<HTML><HEAD><TITLE>Quest Diary</TITLE><STYLE><!--BODY\t\t{ font-family: Verdana,Arial,Helvetica,sans; "
    "font-size: 10pt; }  TD\t\t{ font-family: Tempus Sans ITC,Verdana,Arial,Helvetica,sans; font-size: 14pt; "
    "color:ffffff; }   P\t\t{ font-family: Verdana,Arial,Helvetica,sans; font-size: 10pt; }a:link\t\t{ "
    "font-family: Tempus Sans ITC,Verdana,Arial,Helvetica,sans; font-size: 20pt; color:ffffff; }a:visited\t{ "
    "font-family: Tempus Sans ITC,Verdana,Arial,Helvetica,sans; font-size: 20pt; color:ffffff; }a:hover\t{ "
    "font-family: Tempus Sans ITC,Verdana,Arial,Helvetica,sans; font-size: 20pt; color:ffffff; }a:active\t{ "
    "font-family: Tempus Sans ITC,Verdana,Arial,Helvetica,sans; font-size: 20pt; color:ffffff; "
    "}--></STYLE></HEAD><BODY BGCOLOR=808080 BACKGROUND=\"file://%s\"><TABLE><TR><TD><FONT SIZE=5 "
    "COLOR=FFFFFF "
    "FACE=\"Tempus Sans ITC\"><B>%s</B></FONT></TD></TR><TR><TD>%s</TD></TR><TR><TD><HR><UL>";
constexpr char kPageFoot[] = "</UL></TD></TR><TR><TD>%s</TD></TR></TABLE></BODY></HTML>";
constexpr char kTokenItem[] = "<LI>%s <FONT SIZE=1 FACE=arial COLOR=c0c0c0>[%d]</FONT></LI>";
constexpr char kLinkItem[] = "<LI> <a href='%s'>%s</a> </LI>";
constexpr char kPlainItem[] = "<LI>%s</LI>";

// The first snprintf only measures, the second writes. The extra 1 in the size lets the closing
// zero land on the string's own terminator. Templates with fewer than three slots ignore the spare
// arguments, and percent signs inside the arguments are copied as they are, since only the
// template is read as a format.
std::string Format(const char* format, const std::string& a, const std::string& b = {},
                   const std::string& c = {}) {
    int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str());
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str(), c.c_str());
    return out;
}

// World text goes into the page as text, never as markup or script.
std::string EscapeHtml(const std::string& text) {
    // One pass over the input, so the ampersand of an entity just written isn't escaped again: a<b
    // becomes a&lt;b. Both kinds of quote are covered because the templates place values inside
    // double-quoted and single-quoted attributes.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A diary text with its variable references and %-codes expanded, made safe for the page.
std::string DiaryText(const char* text) {
    // One char more than the limit, filled with zeros: strncpy adds no terminator to a text of
    // full length, so the last zero has to be there already.
    std::vector<char> raw(kDiaryItemMaxChars + 1, '\0');
    std::strncpy(raw.data(), text, kDiaryItemMaxChars);
    ExpandVariableRefs(raw.data(), raw.size());
    std::vector<char> expanded(kDiaryItemMaxChars + 1, '\0');
    ExpandPercentCodes(expanded.data(), raw.data(), kDiaryItemMaxChars);
    // Escaping comes last, so that whatever the two expansions put in is escaped as well.
    return EscapeHtml(expanded.data());
}

// Formats on its own because the template takes a number, which Format can't pass.
std::string TokenItem(int token) {
    std::string text = DiaryText(GetTokenName(token));
    int n = std::snprintf(nullptr, 0, kTokenItem, text.c_str(), token);
    std::string out(std::size_t(n), '\0');
    std::snprintf(out.data(), out.size() + 1, kTokenItem, text.c_str(), token);
    return out;
}

bool WritePage(const std::string& path, const std::string& content) {
    std::FILE* f = platform::fs::Open(path, "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    // The file is closed even after a short write, as fclose stands first in the test. Its result
    // counts because buffered data may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// A held token without a name is left out of the diary and of its counts.
bool HoldsToken(const Hero& hero, int token) {
    return TestBit(hero.questTokens, token, kHeroTokenBits) != 0 && GetTokenName(token)[0] != '\0';
}

std::string HeroName(const Hero& hero) {
    // Reads at most one char less than the array holds, so a name that fills it without a
    // terminator can't lead past its end.
    return std::string(hero.name, strnlen(hero.name, sizeof hero.name - 1));
}

std::string WorldFolderOfQuest() {
    const std::string& path = TheQuestFile().path;
    std::size_t slash = path.find_last_of("\\/");
    // Either kind of slash ends the folder part: worlds\abc\quest.txt gives worlds\abc. A bare
    // file name gives the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The world's picture when it has one, else the program's.
std::string BackgroundPath(const std::string& world) {
    const std::string inWorld = world + "\\art\\questdiary.jpg";
    return platform::path::Canonical(platform::fs::Exists(inWorld) ? inWorld : "art\\questdiary.jpg");
}

}  // namespace

int WriteQuestDiary(std::string& outPath, const Hero& hero) {
    WorldTables& t = SmallTables();
    // Marks tokens already dealt with, so chapters with overlapping ranges list a token once. With
    // ranges 1 to 10 and 8 to 20, tokens 8 to 10 appear only in the first.
    std::vector<bool> listed(kTokenCount, false);
    const std::string world = WorldFolderOfQuest();
    const std::string background = EscapeHtml(BackgroundPath(world));
    const std::string html = world + "\\html";
    platform::fs::CreateFolderChain(html);
    outPath = platform::path::Resolve(html + "\\summary.htm");
    const std::string vessa = EscapeHtml(HeroName(hero));

    // Entry 0 of the table describes the book itself and real chapters start at 1, so a count of 1
    // still means there are no chapters.
    if (t.chapterCount < 2) {
        std::string page = Format(kPageHead, background, "The Book of " + vessa, "");
        int items = 0;
        for (int token = 0; token < kTokenCount; ++token) {
            if (!HoldsToken(hero, token)) continue;
            page += TokenItem(token);
            ++items;
        }
        if (items == 0) page += Format(kPlainItem, kNothingDone);
        page += Format(kPageFoot, "");
        WritePage(outPath, page);
        return items;
    }

    std::string links;
    for (int i = 1; i < t.chapterCount; ++i) {
        ChapterRecord& c = t.chapters[i];
        const std::string name = "chapter" + std::to_string(i) + ".htm";
        const std::string path = platform::path::Resolve(html + "\\" + name);
        // The page path is also kept in the chapter record, cut to fit its array if need be.
        std::snprintf(c.pagePath, sizeof c.pagePath, "%s", path.c_str());
        std::string page = Format(kPageHead, background, DiaryText(c.title), DiaryText(c.subtitle));
        int items = 0;
        // Both ends of the range are included and must lie within 0 to kTokenCount - 1, as they
        // index listed directly. A last token below the first gives an empty chapter.
        for (int token = c.firstToken; token <= c.lastToken; ++token) {
            if (listed[std::size_t(token)]) continue;
            listed[std::size_t(token)] = true;
            if (!HoldsToken(hero, token)) continue;
            page += TokenItem(token);
            ++items;
        }
        page += Format(kPageFoot, DiaryText(c.footer));
        // A chapter with no held tokens still has its page written, which replaces one from an
        // earlier run. A failed write counts as 0 tokens, so the summary doesn't link to a page
        // that isn't there.
        c.tokenCount = WritePage(path, page) ? items : 0;
        if (c.tokenCount > 0) links += Format(kLinkItem, EscapeHtml(name), DiaryText(c.title));
    }
    const ChapterRecord& book = t.chapters[0];
    // The book entry supplies the summary's heading, subtitle and footer only when it has a title;
    // otherwise the heading is made from the hero's name.
    const bool titled = book.number == 0 && book.title[0] != '\0';
    std::string summary = titled
                              ? Format(kPageHead, background, DiaryText(book.title), DiaryText(book.subtitle))
                              : Format(kPageHead, background, "The Book of " + vessa, "");
    summary += links.empty() ? Format(kPlainItem, kNothingDone) : links;
    summary += Format(kPageFoot, titled ? DiaryText(book.footer) : std::string());
    WritePage(outPath, summary);
    return 0;
}
