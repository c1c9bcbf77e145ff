// A page laid out by the HTML library, built as a library of its own (html_engine.h); the engine's drawing
// calls go to a device context: fonts from the font table, text in Windows-1252, solid borders and
// backgrounds, pictures, clipping.
#include <litehtml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "html/html_default_style.h"
#include "html/html_engine.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "platform/html_view.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr int kDefaultFontSize = 16;
constexpr char kDefaultFace[] = "Times New Roman";

// One context serves each page in the process. The static makes it once, and call_once has the
// default style sheet parsed a single time even if two threads open their first page together.
litehtml::context& SharedContext() {
    static litehtml::context context;
    static std::once_flag loaded;
    std::call_once(loaded, [] { context.load_master_stylesheet(html::kDefaultStyle); });
    return context;
}

// Alpha is dropped here, so a caller that cares about it has to test it first, as draw_background
// does.
Colour ToColour(const litehtml::web_color& c) {
    return Rgb(c.red, c.green, c.blue);
}

// A page can place a box anywhere an int reaches; its far edge is kept inside the int too.
int FarEdge(int start, int length) {
    // The sum is taken in 64 bits: 2147483600 + 100 would overflow an int, but here it becomes
    // 2147483700 and is cut back to 2147483647.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(start) + length, INT_MIN, INT_MAX));
}

Rect ToRect(const litehtml::position& p) {
    return Rect{p.x, p.y, FarEdge(p.x, p.width), FarEdge(p.y, p.height)};
}

// The cast to unsigned char matters: tolower on a negative char, as bytes above 127 can be, is
// undefined.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What an @import names: "a.css", 'a.css' or url(a.css), with anything after it (media) left out;
// a link's plain address stays whole.
std::string ImportTarget(std::string_view text) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    text = trim(text);
    // For "url(a.css) print" the bracket is found at 9, so 9 - 4 = 5 characters are kept: "a.css".
    // With no closing bracket the rest of the text is taken.
    if (text.size() >= 4 && Lower(text.substr(0, 4)) == "url(") {
        const std::size_t close = text.find(')');
        text = trim(text.substr(4, close == std::string_view::npos ? std::string_view::npos : close - 4));
    }
    // This runs after the url( ) has been taken off, so url("a.css") loses its quotes here too.
    // For "a.css" in quotes the closing one is at 6, and 6 - 1 = 5 characters are kept.
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        const std::size_t close = text.find(text.front(), 1);
        return std::string(
            text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(text);
}

// The first family of a CSS list, generic names mapped to the font table's faces.
std::string FaceFor(std::string_view list) {
    // With no comma, find gives npos and substr keeps the whole list.
    std::string_view first = list.substr(0, list.find(','));
    while (!first.empty() && (std::isspace(static_cast<unsigned char>(first.front())) ||
                              first.front() == '"' || first.front() == '\''))
        first.remove_prefix(1);
    while (!first.empty() && (std::isspace(static_cast<unsigned char>(first.back())) || first.back() == '"' ||
                              first.back() == '\''))
        first.remove_suffix(1);
    // The lower-case copy is only for comparing; a real family name goes back with the case the
    // page gave it.
    const std::string name = Lower(first);
    if (name.empty() || name == "serif") return kDefaultFace;
    if (name == "sans-serif") return "Arial";
    if (name == "monospace") return "Courier New";
    return std::string(first);
}

// The callbacks the HTML library makes while it parses, lays out and draws, together with the
// state of the one page they serve. The document holds a pointer to this object, so it must stay
// at one address for as long as the document lives.
struct Container final : litehtml::document_container {
    HtmlLimits limits;
    std::function<void(const std::string&)> imageRequest;
    HtmlStyleSheetSource sheetSource;
    // Every sheet asked for by this page; empty while it has not arrived.
    std::map<std::string, std::optional<std::string>> sheets;
    std::string html, pageBaseUrl;
    // Counts import_css calls, not distinct sheets. A sheet that imports itself would be served
    // from the cache again and again, and this count is what ends it.
    int importsThisParse = 0;
    std::vector<Font> fonts;
    // Keyed by the resolved address. An empty Surface marks a picture that was asked for, or
    // passed over because of the limit, and has not arrived.
    std::map<std::string, Surface> images;
    // Small repeated pictures grown into tiles, by picture, size and repeat.
    std::map<std::string, Surface> tiles;
    // Pictures blitted by the last Draw: the work a page's pictures cost.
    std::int64_t blits = 0;
    litehtml::document::ptr document;
    std::string title, baseUrl, cursor, clickedLink;
    bool clickedNewWindow = false;
    int width = 1;
    // Known only from the last Draw, so it is 0 while the first layout runs.
    int viewHeight = 0;
    // Layout measures text here, so it needs no window or target to draw to.
    MemoryDeviceContext measure;
    DeviceContext* dc = nullptr;  // while drawing
    // A stack that set_clip pushes to and del_clip pops; the clip in force is drawClip cut by each
    // of these.
    std::vector<litehtml::position> clips;
    Rect drawClip;
    // The a[href] elements in the order select_all gives them. Link indexes are positions in this
    // list and hold only until the next Parse.
    std::vector<litehtml::element::ptr> links;

    // Without a base of its own an address is resolved against baseUrl, which a page can change
    // through set_base_url.
    std::string Join(const char* src, const char* base) const {
        return ResolveHtmlUrl(base && *base ? std::string_view(base) : std::string_view(baseUrl),
                              src ? src : "");
    }

    // ---- fonts and text ----
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        // The negative height follows the GDI convention of asking for a character height, not a
        // cell height. The clamp also keeps out 0, which in GDI means a default size.
        Font font = CreateFont(
            -std::clamp(size, 1, 512), std::clamp(weight, 100, 900), italic == litehtml::fontStyleItalic,
            (decoration & litehtml::font_decoration_underline) != 0, FaceFor(faceName ? faceName : ""));
        if (fm) {
            measure.SelectFont(font);
            TextMetrics tm = measure.GetTextMetrics();
            fm->ascent = tm.ascent;
            fm->descent = tm.descent;
            fm->height = tm.height;
            // An estimate, since no x-height is read from the metrics: an ascent of 15 gives 7,
            // and the floor of 1 keeps it from being 0 for a tiny font.
            fm->x_height = std::max(1, tm.ascent / 2);
            // The library leaves out spaces unless told otherwise, and an underline would then
            // break between words.
            fm->draw_spaces = font.italic || decoration != 0;
        }
        // The handle is the position plus one: the first font is handle 1 at fonts[0], which
        // leaves 0 free to mean no font.
        fonts.push_back(font);
        return fonts.size();
    }
    // Handles are positions in the vector, so erasing one font would shift the handles after it.
    // Parse drops them all together.
    void delete_font(litehtml::uint_ptr) override {}
    // Null for 0 or a handle past the end; the callers then go on with whatever font the context
    // already has selected.
    const Font* FontOf(litehtml::uint_ptr handle) const {
        return handle >= 1 && handle <= fonts.size() ? &fonts[handle - 1] : nullptr;
    }
    int text_width(const char* text, litehtml::uint_ptr handle) override {
        if (const Font* font = FontOf(handle)) measure.SelectFont(*font);
        // Measured in the same Windows-1252 form that draw_text puts out; measuring the UTF-8
        // bytes would count a two-byte letter as two characters.
        return measure.GetTextExtent(text::Utf8ToCp1252(text ? text : "")).cx;
    }
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        // The handle is the DeviceContext pointer that Page::Draw cast to an integer; the other
        // drawing callbacks turn it back the same way.
        auto* target = reinterpret_cast<DeviceContext*>(hdc);
        if (const Font* font = FontOf(handle)) target->SelectFont(*font);
        target->SetTextColour(ToColour(color));
        // The background has been painted before the text, and an opaque mode would cover it with
        // a box behind the letters.
        target->SetBkMode(BkMode::kTransparent);
        target->TextOut(pos.x, pos.y, text::Utf8ToCp1252(text ? text : ""));
    }
    // A page may give any size in points; the product is taken wide so a huge one cannot overflow.
    int pt_to_px(int pt) const override {
        // A point is 1/72 inch, so 72 points come out as exactly kLogicalPixelsPerInch pixels.
        // Multiplying before dividing keeps the fraction until the end, where it is cut off.
        const long long px = static_cast<long long>(pt) * kLogicalPixelsPerInch / 72;
        return static_cast<int>(std::clamp<long long>(px, INT_MIN, INT_MAX));
    }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const char* get_default_font_name() const override { return kDefaultFace; }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase)
            for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
        else if (tt == litehtml::text_transform_lowercase)
            for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        else if (tt == litehtml::text_transform_capitalize && !text.empty())
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    }

    // ---- list markers, pictures, backgrounds, borders ----
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        auto* target = reinterpret_cast<DeviceContext*>(hdc);
        const Rect box = ToRect(marker.pos);
        const Colour ink = ToColour(marker.color);
        if (!marker.image.empty()) {
            // The marker's box is both the clip and the place of the single copy. Until the
            // picture arrives, DrawPicture draws nothing and no bullet takes its place.
            DrawPicture(*target, Join(marker.image.c_str(), marker.baseurl), box, box, false, false);
            return;
        }
        switch (marker.marker_type) {
            case litehtml::list_style_type_none:
                return;
            case litehtml::list_style_type_square:
                target->FillSolidRect(box, ink);
                return;
            case litehtml::list_style_type_circle:
            case litehtml::list_style_type_disc: {
                target->SelectPen(Pen{PenStyle::kSolid, 1, ink});
                target->SelectBrush(marker.marker_type == litehtml::list_style_type_disc ? Brush::Solid(ink)
                                                                                         : Brush::Null());
                target->Ellipse(box);
                return;
            }
            // Any type not named above lands here, letters and Roman numerals included, and is
            // shown as a decimal number.
            default: {
                // Numbered lists: the number and a full stop, ending just before the item.
                if (const Font* font = FontOf(marker.font)) target->SelectFont(*font);
                const std::string label = std::to_string(marker.index) + ".";
                const Size extent = target->GetTextExtent(label);
                target->SetTextColour(ink);
                target->SetBkMode(BkMode::kTransparent);
                // Aligned to the right and bottom of the box: with a right edge of 40 and a label
                // 12 wide, the text starts at 28, so longer numbers grow to the left.
                target->TextOut(box.right - extent.cx, box.bottom - extent.cy, label);
                return;
            }
        }
    }
    void load_image(const char* src, const char* base, bool) override {
        const std::string url = Join(src, base);
        if (url.empty() || images.count(url)) return;
        // The entry goes in before the request. That stops a second request for the same address,
        // and lets a request that answers at once through SetImage find its place.
        images[url] = Surface();
        // The size already counts the entry just made: with a limit of 2 the third picture is
        // recorded but not asked for.
        if (imageRequest && int(images.size()) <= limits.maxImagesPerPage) imageRequest(url);
    }
    // A picture that has not arrived measures 0 by 0, so once SetImage has filled it the page
    // needs another Layout to make room for it.
    void get_image_size(const char* src, const char* base, litehtml::size& sz) override {
        auto it = images.find(Join(src, base));
        sz.width = it == images.end() ? 0 : it->second.Width();
        sz.height = it == images.end() ? 0 : it->second.Height();
    }
    // A repeated picture smaller than this a side is first repeated into a tile this large, so that
    // a tiny picture over a large box costs a few blits, not one a pixel.
    static constexpr int kMinTileSide = 64;
    // Bounds the memory of a tile. A side of 64 or more is not grown and one below 64 grows to at
    // most 126, so no side of a tile exceeds 256.
    static constexpr int kLargestTiledSide = 256;

    // floor(a / b) for b > 0, in 64 bits: a page may place a box anywhere an int reaches.
    static long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    // Returns the cached tile or builds it. Both w and h must be above 0, as they are divisors;
    // DrawPicture checks that. The reference stays good while other tiles are added, because map
    // entries do not move, but clearing the map ends it.
    const Surface& TileOf(const std::string& url, const Surface& picture, int w, int h, bool repeatX,
                          bool repeatY) {
        // Rounds up to whole copies: a width of 10 gives (64 + 9) / 10 = 7 copies, a tile 70 wide.
        // An axis that does not repeat keeps a single copy.
        const int across = repeatX && w < kMinTileSide ? (kMinTileSide + w - 1) / w : 1;
        const int down = repeatY && h < kMinTileSide ? (kMinTileSide + h - 1) / h : 1;
        // The repeat counts belong in the key, since one picture at one size makes a different
        // tile when it repeats along one axis than along both.
        const std::string key = url + '\n' + std::to_string(w) + 'x' + std::to_string(h) + ':' +
                                std::to_string(across) + 'x' + std::to_string(down);
        auto it = tiles.find(key);
        if (it != tiles.end()) return it->second;
        Surface tile(w * across, h * down, picture.PixelFormat());
        // An indexed tile holds colour numbers, not colours, so it needs the picture's own table,
        // set before any pixels go in.
        if (picture.IsIndexed()) tile.Colours() = picture.Colours();
        {
            DeviceContext into(tile);
            // The context takes a Surface that is not const, though here it is only read from.
            DeviceContext from(const_cast<Surface&>(picture));
            into.StretchBlt(0, 0, w, h, &from, 0, 0, picture.Width(), picture.Height());
        }
        const std::size_t bytesPerPixel = picture.IsIndexed() ? 1 : 4;
        // Fills the top h rows sideways from the first copy. This has to come before the loop
        // below, which copies these rows whole.
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = tile.PixelFormat() == Surface::Format::kIndexed8
                                    ? tile.Row(y)
                                    : reinterpret_cast<std::uint8_t*>(tile.Row32(y));
            for (int i = 1; i < across; ++i)
                std::memcpy(row + std::size_t(i) * std::size_t(w) * bytesPerPixel, row, std::size_t(w) * bytesPerPixel);
        }
        // Row y repeats row y % h: with h = 10, row 23 is a copy of row 3.
        for (int y = h; y < h * down; ++y) {
            if (tile.IsIndexed())
                std::memcpy(tile.Row(y), tile.Row(y % h), std::size_t(tile.Width()));
            else
                std::memcpy(tile.Row32(y), tile.Row32(y % h), std::size_t(tile.Width()) * 4);
        }
        return tiles.emplace(key, std::move(tile)).first->second;
    }

    // Draws a picture into the box first, repeated along the axes asked for and kept within clip.
    // The address must already be resolved by Join, as that is the key of images. A picture that
    // is unknown or has not arrived is passed over quietly.
    void DrawPicture(DeviceContext& target, const std::string& url, const Rect& clip, const Rect& first,
                     bool repeatX, bool repeatY) {
        auto it = images.find(url);
        if (it == images.end() || it->second.Width() == 0 || first.Width() <= 0 || first.Height() <= 0)
            return;
        const Surface& picture = it->second;
        // Only what can be seen is drawn: the box's clip within the part of the page being painted.
        const Rect shown = target.ClipBox();
        const Rect area{std::max(clip.left, shown.left), std::max(clip.top, shown.top),
                        std::min(clip.right, shown.right), std::min(clip.bottom, shown.bottom)};
        if (area.IsEmpty()) return;
        if (!repeatX && !repeatY) {
            DeviceContext source(const_cast<Surface&>(picture));
            // This narrows the target's own clip. Each path that does so ends with ApplyClips, or
            // all later drawing would stay confined to this box.
            target.IntersectClipRect(clip);
            target.StretchBlt(first.left, first.top, first.Width(), first.Height(), &source, 0, 0,
                              picture.Width(), picture.Height());
            ++blits;
            ApplyClips();
            return;
        }
        // Only a small picture is grown into a tile: a large one already covers the area in few blits,
        // and its tile could be as large as any size the page names.
        const bool small = first.Width() <= kLargestTiledSide && first.Height() <= kLargestTiledSide;
        // The tile already has the size it is drawn at, so only a large picture is really
        // stretched on each blit.
        const Surface& tile =
            small ? TileOf(url, picture, first.Width(), first.Height(), repeatX, repeatY) : picture;
        const int tileWidth = small ? tile.Width() : first.Width();
        const int tileHeight = small ? tile.Height() : first.Height();
        const int tw = repeatX ? tileWidth : first.Width();
        const int th = repeatY ? tileHeight : first.Height();
        // The first tile at or before the visible area's edge, found by arithmetic, not by stepping.
        const long long x0 = repeatX ? first.left + FloorDiv(area.left - first.left, tw) * tw : first.left;
        // For first.top 10, area.top -25 and th 20, FloorDiv(-35, 20) is -2 and y0 is -30, above
        // the visible edge. Plain division would give -1 and start at -10, leaving a bare strip
        // from -25.
        const long long y0 = repeatY ? first.top + FloorDiv(area.top - first.top, th) * th : first.top;
        // An axis that does not repeat ends one past its start, and as the step is at least 1 the
        // loop runs exactly once.
        const long long x1 = repeatX ? area.right : x0 + 1, y1 = repeatY ? area.bottom : y0 + 1;
        DeviceContext source(const_cast<Surface&>(tile));
        target.IntersectClipRect(clip);
        // The counters are 64-bit so that adding a step near the edge of the int range cannot
        // overflow.
        for (long long y = y0; y < y1; y += th)
            for (long long x = x0; x < x1; x += tw) {
                target.StretchBlt(int(x), int(y), tileWidth, tileHeight, &source, 0, 0, tile.Width(),
                                  tile.Height());
                ++blits;
            }
        ApplyClips();
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto* target = reinterpret_cast<DeviceContext*>(hdc);
        const Rect clip = ToRect(bg.clip_box);
        // The colour goes down first, so it shows around the picture and stands in for it until it
        // arrives. Any alpha above 0 is painted solid.
        if (bg.color.alpha > 0) target->FillSolidRect(clip, ToColour(bg.color));
        if (bg.image.empty()) return;
        // Position and size of one copy; clip_box says how far the repeats may reach.
        const Rect first{bg.position_x, bg.position_y, FarEdge(bg.position_x, bg.image_size.width),
                         FarEdge(bg.position_y, bg.image_size.height)};
        DrawPicture(*target, Join(bg.image.c_str(), bg.baseurl.c_str()), clip, first,
                    bg.repeat == litehtml::background_repeat_repeat ||
                        bg.repeat == litehtml::background_repeat_repeat_x,
                    bg.repeat == litehtml::background_repeat_repeat ||
                        bg.repeat == litehtml::background_repeat_repeat_y);
    }
    static bool Visible(const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none &&
               b.style != litehtml::border_style_hidden;
    }
    // Each side is a solid strip lying inside pos: for a right edge of 100 and a width of 3 it
    // covers 97 to 100. Left and right are painted last, so they own the corners. Corner radii are
    // not used.
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                      bool) override {
        auto* target = reinterpret_cast<DeviceContext*>(hdc);
        const Rect r = ToRect(pos);
        if (Visible(borders.top))
            target->FillSolidRect(Rect{r.left, r.top, r.right, r.top + borders.top.width},
                                  ToColour(borders.top.color));
        if (Visible(borders.bottom))
            target->FillSolidRect(Rect{r.left, r.bottom - borders.bottom.width, r.right, r.bottom},
                                  ToColour(borders.bottom.color));
        if (Visible(borders.left))
            target->FillSolidRect(Rect{r.left, r.top, r.left + borders.left.width, r.bottom},
                                  ToColour(borders.left.color));
        if (Visible(borders.right))
            target->FillSolidRect(Rect{r.right - borders.right.width, r.top, r.right, r.bottom},
                                  ToColour(borders.right.color));
    }

    // ---- page, links, cursor ----
    void set_caption(const char* caption) override { title = text::Utf8ToCp1252(caption ? caption : ""); }
    // Resolved against the base in force, so a relative base works too. Addresses joined before
    // this call keep the old one.
    void set_base_url(const char* base) override {
        if (base && *base) baseUrl = ResolveHtmlUrl(baseUrl, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // Only notes the click, which the library reports from within MouseUp; the owner fetches it
    // afterwards with TakeClickedLink.
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override {
        clickedLink = Join(url, nullptr);
        clickedNewWindow = OpensNewWindow(el);
    }
    static bool OpensNewWindow(const litehtml::element::ptr& el) {
        const char* target = el ? el->get_attr("target") : nullptr;
        return target && Lower(target) == "_blank";
    }
    void set_cursor(const char* name) override { cursor = name ? name : ""; }
    // Gives the library the text of a sheet, from the cache or the source. Leaving text empty
    // means the page goes on without that sheet. One that arrives later comes in through
    // SetStyleSheet, which parses the page again.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override {
        text.clear();
        if (++importsThisParse > limits.maxStyleSheetsPerPage) return;
        const std::string joined = Join(ImportTarget(url).c_str(), baseurl.c_str());
        if (joined.empty()) return;
        auto it = sheets.find(joined);
        if (it == sheets.end()) {
            if (int(sheets.size()) >= limits.maxStyleSheetsPerPage) return;
            std::string css;
            std::optional<std::string> now;
            // The source may answer at once by returning true. Otherwise the entry is stored
            // without a value, which marks the sheet as awaited.
            if (sheetSource && sheetSource(joined, css)) now = Sheet(std::move(css));
            // The entry is made only after the source has returned, so a SetStyleSheet call for
            // this address from inside the source finds nothing and returns false.
            it = sheets.emplace(joined, std::move(now)).first;
        }
        // No value means still awaited; an empty string is a sheet that has arrived and adds no
        // rules.
        if (!it->second) return;
        text = *it->second;
        // Links inside the sheet are the sheet's own.
        baseurl = joined;
    }
    // Over its cap a sheet counts as empty, so it is not asked for again.
    std::string Sheet(std::string css) const {
        // The cap is applied to the bytes as received, before any conversion to UTF-8.
        if (std::int64_t(css.size()) > limits.maxStyleSheetBytes) return {};
        return text::IsUtf8(css) ? css : text::Cp1252ToUtf8(css);
    }
    // Builds the document anew from the kept html. Pictures, tiles and sheets survive, so parsing
    // again when a sheet arrives does not ask for them twice. The new document has no layout yet,
    // so Layout must follow before Draw.
    void Parse() {
        // The document goes before the fonts, since its elements hold font handles that are
        // positions in that vector.
        document.reset();
        links.clear();
        fonts.clear();
        title.clear();
        cursor.clear();
        clickedLink.clear();
        // Starts over from the address given to Load; otherwise a relative base in the page would
        // be applied on top of itself at each parse.
        baseUrl = pageBaseUrl;
        importsThisParse = 0;
        // Parsing calls back into this object for fonts, imports, the title and the base, so the
        // resets above must all be done by now.
        document = litehtml::document::createFromUTF8(html.c_str(), this, &SharedContext());
        if (document && document->root())
            for (const litehtml::element::ptr& link : document->root()->select_all("a[href]"))
                links.push_back(link);
    }
    // Rebuilds the clip from drawClip, because intersecting can only shrink it and a popped clip
    // could not be undone otherwise. Outside Draw there is no context and nothing to do.
    void ApplyClips() {
        if (!dc) return;
        dc->SelectClipRect(drawClip);
        for (const litehtml::position& p : clips) dc->IntersectClipRect(ToRect(p));
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        clips.push_back(pos);
        ApplyClips();
    }
    void del_clip() override {
        if (!clips.empty()) clips.pop_back();
        ApplyClips();
    }
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, width, viewHeight);
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        // Null tells the library to make its own element for the tag.
        return nullptr;
    }
    // The answers for @media rules. Device size and view size are reported as the same, so both
    // kinds of query agree.
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = width;
        media.height = media.device_height = viewHeight;
        media.color = 8;
        media.color_index = 256;
        media.monochrome = 0;
        media.resolution = kLogicalPixelsPerInch;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }
};

// Thin front over the Container. Set the limits, the image request and the sheet source before
// Load, as parsing already uses them; then call Layout before Draw. Layout is needed again after a
// new width, picture or sheet.
class Page final : public HtmlEngine {
public:
    Page() : container_(std::make_unique<Container>()) {}
    void SetImageRequest(std::function<void(const std::string& url)> request) override;
    void SetStyleSheetSource(HtmlStyleSheetSource source) override;
    void SetLimits(const HtmlLimits& limits) override;
    void Load(std::string_view html, const std::string& baseUrl) override;
    bool IsLoaded() const override;
    int Layout(int width) override;
    int Width() const override;
    int Height() const override;
    void Draw(DeviceContext& dc, int scrollY, const Rect& clip) override;
    void SetImage(const std::string& url, Surface picture) override;
    bool SetStyleSheet(const std::string& url, std::string css) override;
    const std::string& Title() const override;
    const std::string& BaseUrl() const override;
    int LinkCount() const override;
    std::string LinkUrl(int index) const override;
    Rect LinkRect(int index) const override;
    std::string LinkAt(Point page) const override;
    bool MouseMove(Point p, Point c) override;
    bool MouseDown(Point p, Point c) override;
    bool MouseUp(Point p, Point c) override;
    bool MouseLeave() override;
    std::string TakeClickedLink(bool* newWindow) override;
    bool LinkOpensNewWindow(int index) const override;
    const std::string& Cursor() const override;
    std::int64_t PicturesDrawn() const override { return container_->blits; }

private:
    std::unique_ptr<Container> container_;
};

}  // namespace

void Page::SetImageRequest(std::function<void(const std::string& url)> request) {
    container_->imageRequest = std::move(request);
}
void Page::SetStyleSheetSource(HtmlStyleSheetSource source) {
    container_->sheetSource = std::move(source);
}
// Takes effect at the next check; pictures and sheets already held are not measured again.
void Page::SetLimits(const HtmlLimits& limits) {
    container_->limits = limits;
}

// Starts a new page and forgets all that the last one had asked for, so a late picture or sheet
// for an address the new page does not use is turned away.
void Page::Load(std::string_view html, const std::string& baseUrl) {
    Container& c = *container_;
    c.document.reset();
    c.images.clear();
    c.tiles.clear();
    c.sheets.clear();
    c.pageBaseUrl = baseUrl;
    c.html.assign(html);
    // The library is handed UTF-8, so text that is not valid UTF-8 is read as Windows-1252 and
    // converted once, here.
    if (!text::IsUtf8(c.html)) c.html = text::Cp1252ToUtf8(c.html);
    c.Parse();
}

// The address must be the resolved one that was passed to the source. An unknown sheet, or one
// already filled, gives false and changes nothing. True means the page was parsed again: it needs
// a Layout, and earlier link indexes no longer hold.
bool Page::SetStyleSheet(const std::string& url, std::string css) {
    Container& c = *container_;
    auto it = c.sheets.find(url);
    if (it == c.sheets.end() || it->second) return false;
    it->second = c.Sheet(std::move(css));
    c.Parse();
    return true;
}

bool Page::IsLoaded() const {
    return container_->document != nullptr;
}

int Page::Layout(int width) {
    Container& c = *container_;
    // The width is kept even with no document, and 0 or less becomes 1. The limit must be at least
    // 1, because clamp is undefined when its upper bound is below its lower one.
    c.width = std::clamp(width, 1, c.limits.maxLayoutWidth);
    if (!c.document) return 0;
    c.document->render(c.width);
    return c.document->height();
}

int Page::Width() const {
    return container_->document ? container_->document->width() : 0;
}
int Page::Height() const {
    return container_->document ? container_->document->height() : 0;
}

// Paints the part of the page seen at scrollY into clip. The container borrows the context only
// for this call.
void Page::Draw(DeviceContext& dc, int scrollY, const Rect& clip) {
    Container& c = *container_;
    c.viewHeight = clip.Height();
    if (!c.document) return;
    // Set before ApplyClips, which does nothing while there is no context.
    c.dc = &dc;
    c.blits = 0;
    c.drawClip = clip;
    c.clips.clear();
    c.ApplyClips();
    // The engine compares the clip with boxes already moved by the scroll.
    const litehtml::position area(clip.left, clip.top, clip.Width(), clip.Height());
    // The page is moved up by the scroll: at scrollY 100 a box at 250 is drawn at 150. The clips
    // and positions the callbacks receive are therefore in view coordinates.
    c.document->draw(reinterpret_cast<litehtml::uint_ptr>(&dc), 0, -scrollY, &area);
    // Hands the context back with the caller's clip, not whatever the last box left behind.
    dc.SelectClipRect(clip);
    c.dc = nullptr;
}

void Page::SetImage(const std::string& url, Surface picture) {
    Container& c = *container_;
    auto it = c.images.find(url);
    if (it == c.images.end()) return;
    const std::int64_t pixels = std::int64_t(picture.Width()) * picture.Height();
    // The entry stays as it was, so a first picture that is too large goes on measuring 0 by 0 and
    // is not asked for again on this page.
    if (pixels > c.limits.maxImagePixels) return;
    it->second = std::move(picture);
    // Tiles are copies of pixels, and any made from an earlier picture at this address would be
    // out of date.
    c.tiles.clear();
}

const std::string& Page::Title() const {
    return container_->title;
}
const std::string& Page::BaseUrl() const {
    return container_->baseUrl;
}
int Page::LinkCount() const {
    return int(container_->links.size());
}
std::string Page::LinkUrl(int index) const {
    if (index < 0 || index >= LinkCount()) return {};
    return container_->Join(container_->links[index]->get_attr("href", ""), nullptr);
}
// The link's rectangle in page coordinates, before any scroll, or an empty one for an index out of
// range.
Rect Page::LinkRect(int index) const {
    if (index < 0 || index >= LinkCount()) return {};
    // An inline link has no box of its own: the boxes of its lines, joined.
    const litehtml::element::ptr& link = container_->links[index];
    litehtml::position::vector boxes;
    link->get_inline_boxes(boxes);
    if (boxes.empty()) return ToRect(link->get_placement());
    // The boxes are placed within the block that holds the lines.
    litehtml::element::ptr block = link->parent();
    // Climbs past inline parents, such as a bold run around the link, to the first one that is not
    // inline, stopping at the root.
    while (block && block->get_display() == litehtml::display_inline && block->parent())
        block = block->parent();
    const litehtml::position origin = block ? block->get_placement() : litehtml::position();
    for (litehtml::position& b : boxes) {
        // FarEdge serves here as an addition that stops at the limits of an int.
        b.x = FarEdge(b.x, origin.x);
        b.y = FarEdge(b.y, origin.y);
    }
    Rect r = ToRect(boxes.front());
    // A link wrapped over two lines, 40 by 16 at (300, 10) and 60 by 16 at (0, 26), gives left 0,
    // top 10, right 340 and bottom 42. The rectangle can thus cover text that is not part of the
    // link.
    for (const litehtml::position& b : boxes) {
        r.left = std::min(r.left, b.x);
        r.top = std::min(r.top, b.y);
        r.right = std::max(r.right, FarEdge(b.x, b.width));
        r.bottom = std::max(r.bottom, FarEdge(b.y, b.height));
    }
    return r;
}
// Finds the innermost element at the point and climbs from there, so a picture or bold text inside
// a link still finds it. An anchor without an href is passed over and the climb goes on.
std::string Page::LinkAt(Point page) const {
    if (!container_->document || !container_->document->root()) return {};
    for (litehtml::element::ptr el =
             container_->document->root()->get_element_by_point(page.x, page.y, page.x, page.y);
         el; el = el->parent()) {
        const char* tag = el->get_tagName();
        if (tag && Lower(tag) == "a" && el->get_attr("href"))
            return container_->Join(el->get_attr("href"), nullptr);
    }
    return {};
}

// p is the point on the page and c the same point in the view. True means something changed its
// look; the boxes the library lists are dropped, so the caller has no smaller area to repaint.
bool Page::MouseMove(Point p, Point c) {
    litehtml::position::vector boxes;
    return container_->document && container_->document->on_mouse_over(p.x, p.y, c.x, c.y, boxes);
}
bool Page::MouseDown(Point p, Point c) {
    litehtml::position::vector boxes;
    return container_->document && container_->document->on_lbutton_down(p.x, p.y, c.x, c.y, boxes);
}
// A click on a link ends here: the library calls on_anchor_click before this returns, and
// TakeClickedLink then has the address.
bool Page::MouseUp(Point p, Point c) {
    litehtml::position::vector boxes;
    return container_->document && container_->document->on_lbutton_up(p.x, p.y, c.x, c.y, boxes);
}
bool Page::MouseLeave() {
    litehtml::position::vector boxes;
    return container_->document && container_->document->on_mouse_leave(boxes);
}
// Hands over the click once; a second call gives an empty string, as does one with no click before
// it. newWindow may be null, and the flag is cleared even then.
std::string Page::TakeClickedLink(bool* newWindow) {
    if (newWindow) *newWindow = container_->clickedNewWindow;
    container_->clickedNewWindow = false;
    return std::exchange(container_->clickedLink, std::string());
}
bool Page::LinkOpensNewWindow(int index) const {
    return index >= 0 && index < LinkCount() && Container::OpensNewWindow(container_->links[index]);
}
const std::string& Page::Cursor() const {
    return container_->cursor;
}

}  // namespace platform

// The caller owns the engine and can delete it through HtmlEngine, whose destructor is virtual.
// The header declares this extern "C", so its name stays unmangled and can be looked up in the
// loaded library.
platform::HtmlEngine* PlatformMakeHtmlEngine() {
    return new platform::Page;
}
