// Joining links to a page's address, and the path a file: address names.
#include <cctype>
#include <string>
#include <vector>

#include "platform/html_view.h"

namespace platform {
namespace {

// Turns the links of a page into full addresses, and file: addresses into paths that can be
// opened. ResolveHtmlUrl trims a link, chooses from its first characters how to join it to the
// base, and sends web results through FoldDots. HtmlFilePath takes a file: address apart, decodes
// its escapes and answers an empty string for what it refuses, while EscapeForFileAddress does the
// reverse for the characters an address would read as syntax. Nothing here keeps state, but
// several helpers return views into their argument, so the argument's text must outlive the
// result.
bool HasScheme(std::string_view url) {
    // RFC 3986: a letter, then letters, digits, '+', '-' or '.', then ':'. One letter is a drive.
    std::size_t i = 0;
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                              url[i] == '-' || url[i] == '.'))
        ++i;
    return i > 1 && i < url.size() && url[i] == ':';
}

std::string_view SchemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    // Without a colon the view is empty, which IsWebScheme rejects.
    return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

bool IsWebScheme(std::string_view scheme) {
    // Only the first argument is lowered, so the second must be given in lower case.
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return true;
    };
    return same(scheme, "http") || same(scheme, "https");
}

std::string_view WithoutFragment(std::string_view url) {
    return url.substr(0, url.find('#'));
}

std::string_view WithoutQuery(std::string_view url) {
    // The fragment goes first because a '?' behind a '#' belongs to the fragment: "a#b?c" gives
    // "a", not "a#b".
    return WithoutFragment(url).substr(0, WithoutFragment(url).find('?'));
}

// "scheme://host" of a web address, and where its path starts.
std::size_t AuthorityEnd(std::string_view url) {
    std::size_t start = url.find("://");
    // With no colon either, npos + 1 wraps to 0 and the whole text counts as path.
    if (start == std::string_view::npos) return url.find(':') + 1;
    std::size_t end = url.find_first_of("/?#", start + 3);
    return end == std::string_view::npos ? url.size() : end;
}

// Folds "." and ".." out of a web address's path; a ".." at the root stays at the root.
std::string FoldDots(std::string_view url) {
    std::size_t pathAt = AuthorityEnd(url);
    // The query and fragment are set apart here and put back unchanged, so dots inside them are
    // not folded.
    std::size_t tailAt = url.find_first_of("?#", pathAt);
    if (tailAt == std::string_view::npos) tailAt = url.size();
    std::string_view path = url.substr(pathAt, tailAt - pathAt);
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    bool endsInFolder = false;
    // The <= lets a path that ends in '/' yield a last empty part, which keeps its closing slash:
    // "/a/" splits into "", "a" and "".
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        std::string_view part = path.substr(at, slash == std::string_view::npos ? path.npos : slash - at);
        endsInFolder = part == "." || part == "..";
        if (part == "..") {
            // Part 0 is the empty text before the leading slash and must stay, or the path would
            // lose its root. "/a/../../b" therefore gives "/b".
            if (parts.size() > 1) parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    std::string out(url.substr(0, pathAt));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    // A last "." or ".." names a folder, so "/a/b/.." becomes "/a/" and a later relative link
    // joins inside it.
    if (endsInFolder && (out.empty() || out.back() != '/')) out += '/';
    out += url.substr(tailAt);
    return out;
}

// Gives -1 for a character that is no hex digit; HtmlFilePath tests for that before it combines
// two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::string ResolveHtmlUrl(std::string_view base, std::string_view href) {
    while (!href.empty() && std::isspace(static_cast<unsigned char>(href.front()))) href.remove_prefix(1);
    while (!href.empty() && std::isspace(static_cast<unsigned char>(href.back()))) href.remove_suffix(1);
    if (HasScheme(href)) return IsWebScheme(SchemeOf(href)) ? FoldDots(href) : std::string(href);
    if (base.empty()) return std::string(href);
    const bool web = IsWebScheme(SchemeOf(base));
    std::string joined;
    if (href.empty()) {
        joined = std::string(WithoutFragment(base));
    } else if (href.front() == '#') {
        joined = std::string(WithoutFragment(base)) + std::string(href);
    } else if (href.front() == '?') {
        joined = std::string(WithoutQuery(base)) + std::string(href);
    } else if (href.size() > 1 && href[0] == '/' && href[1] == '/') {
        joined = std::string(SchemeOf(base)) + ":" + std::string(href);
    } else if (web && href.front() == '/') {
        joined = std::string(base.substr(0, AuthorityEnd(base))) + std::string(href);
    } else {
        std::string_view page = WithoutQuery(base);
        std::size_t cut = page.find_last_of(web ? "/" : "/\\");
        std::size_t floor = web ? AuthorityEnd(base) : page.find(':') + 1;
        std::string folder =
            cut == std::string_view::npos || cut < floor ? std::string(page.substr(0, floor)) + (web ? "/" : "")
                                                         : std::string(page.substr(0, cut + 1));
        joined = folder + std::string(href);
    }
    return web ? FoldDots(joined) : joined;
}

std::string HtmlFilePath(std::string_view url) {
    if (url.size() < 5) return {};
    for (std::size_t i = 0; i < 5; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != "file:"[i]) return {};
    // Query and fragment are cut before decoding, so an escaped "%3F" or "%23" stays part of the
    // file's name.
    std::string_view rest = WithoutQuery(url.substr(5));
    if (rest.substr(0, 2) == "//" || rest.substr(0, 2) == "\\\\") {
        // The authority, empty for this machine; "localhost" names it too.
        std::size_t end = rest.find_first_of("/\\", 2);
        std::string_view host = rest.substr(2, end == std::string_view::npos ? rest.npos : end - 2);
        if (!host.empty() && host != "localhost") return {};
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    // "file:///" followed by an absolute path leaves two slashes.
    while (rest.size() >= 2 && (rest[0] == '/' || rest[0] == '\\') && (rest[1] == '/' || rest[1] == '\\'))
        rest.remove_prefix(1);
    // "/C:\..." is the drive's path.
    if (rest.size() >= 3 && (rest[0] == '/' || rest[0] == '\\') &&
        std::isalpha(static_cast<unsigned char>(rest[1])) && rest[2] == ':')
        rest.remove_prefix(1);
    // An escape may not make what the path's own text does not show: a separator, or a "." or ".."
    // folder. Checks made on the address before it is opened would not see those.
    std::string path;
    bool escapedDot = false;
    // True when the component just finished may stay. "%2E%2E" is refused, while "a%2Ehtm" passes
    // because the whole component is neither "." nor "..".
    auto endOfComponent = [&](std::size_t start) {
        const std::string_view component = std::string_view(path).substr(start);
        return !(escapedDot && (component == "." || component == ".."));
    };
    std::size_t componentStart = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands, so "100%" keeps its sign.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            const char decoded = char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            if (decoded == '\0' || decoded == '/' || decoded == '\\') return {};
            if (decoded == '.') escapedDot = true;
            path += decoded;
            i += 2;
        } else if (rest[i] == '/' || rest[i] == '\\') {
            if (!endOfComponent(componentStart)) return {};
            path += rest[i];
            // Taken after the separator is stored, so the next component starts behind it.
            componentStart = path.size();
            escapedDot = false;
        } else {
            path += rest[i];
        }
    }
    // The last component has no separator after it to trigger the check.
    if (!endOfComponent(componentStart)) return {};
    return path;
}

// '%' is escaped too, or a file named "a%41" would come back from HtmlFilePath as "aA". '#' is
// 0x23, whose halves 2 and 3 give "%23".
std::string EscapeForFileAddress(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '%' || c == '#' || c == '?') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
