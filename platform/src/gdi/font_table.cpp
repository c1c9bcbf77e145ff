// The face table over fontconfig: fixed substitutes for the faces the game names, installed
// families, and font files the program adds for itself.
#include "gdi/font_table.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

#include "platform/font.h"
#include "platform/gdi.h"
#include "system/display_libraries.h"

namespace platform {

namespace {

PLATFORM_FC_FUNCTION(FcConfigAppFontAddFile)
PLATFORM_FC_FUNCTION(FcConfigAppFontClear)
PLATFORM_FC_FUNCTION(FcConfigGetCurrent)
PLATFORM_FC_FUNCTION(FcConfigSubstitute)
PLATFORM_FC_FUNCTION(FcDefaultSubstitute)
PLATFORM_FC_FUNCTION(FcFontList)
PLATFORM_FC_FUNCTION(FcFontMatch)
PLATFORM_FC_FUNCTION(FcFontSetDestroy)
PLATFORM_FC_FUNCTION(FcFreeTypeQuery)
PLATFORM_FC_FUNCTION(FcInit)
// Declared without the header's sentinel attribute, which a function pointer type cannot carry.
const LazyFunction<FcObjectSet* (*)(const char*, ...)> FcObjectSetBuild{FontconfigLibrary,
                                                                        "FcObjectSetBuild"};
PLATFORM_FC_FUNCTION(FcObjectSetDestroy)
PLATFORM_FC_FUNCTION(FcPatternAddBool)
PLATFORM_FC_FUNCTION(FcPatternAddInteger)
PLATFORM_FC_FUNCTION(FcPatternAddString)
PLATFORM_FC_FUNCTION(FcPatternCreate)
PLATFORM_FC_FUNCTION(FcPatternDestroy)
PLATFORM_FC_FUNCTION(FcPatternGetInteger)
PLATFORM_FC_FUNCTION(FcPatternGetString)
PLATFORM_FC_FUNCTION(FcWeightFromOpenType)

constexpr std::string_view kFallbackFamily = "DejaVu Sans";
constexpr int kBoldFrom = 600;  // weights from here on draw bold
constexpr std::string_view kBoldSuffix = " bold";
constexpr std::string_view kItalicSuffix = " italic";

struct Substitute {
    std::string_view face;
    std::string_view family;
};
// The faces are in lower case because they are compared with lowered names. SubstituteFamily reads
// this table before it asks for installed families, so an entry here wins even where the face
// itself is installed.
constexpr std::array<Substitute, 7> kSubstitutes = {{
    {"arial", "Liberation Sans"},
    {"courier new", "Liberation Mono"},
    {"times new roman", "Liberation Serif"},
    {"verdana", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"system", "DejaVu Sans"},
    {"ms shell dlg", "DejaVu Sans"},
}};

// Faces whose stand-in is wider than they are: drawn at this share of its width, so that texts laid
// out for the face fit where they did.
struct WidthMatch {
    std::string_view face;
    int percent;
};
constexpr std::array<WidthMatch, 1> kWidthMatches = {{
    {"tempus sans itc", 70},
}};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Weight and slant are on fontconfig's scales, not the 400 and 700 scale of Font, and keep these
// defaults when the file does not state them.
struct AddedFont {
    std::string path;
    std::vector<std::string> names;  // lower case: the file's families and the alias given
    std::string family;              // the file's own family name, as written
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// The installed and resolved maps are answers derived from the fonts known at the time. Whoever
// changes the added list must clear both and raise the generation, as AddFontFile and
// ClearAddedFonts do.
struct FontTable {
    bool started = false;
    bool ready = false;  // fontconfig could be loaded: without it no face has a file
    FcConfig* config = nullptr;
    std::vector<AddedFont> added;
    std::map<std::string, bool> installed;  // lower-case family -> present
    std::map<std::string, FontFace> resolved;
    unsigned generation = 0;
};

FontTable& Table() {
    static FontTable* table = new FontTable;
    return *table;
}

// Fontconfig is opened at the first face looked up, not for a question about the table itself.
bool Ready(FontTable& t) {
    // Marked as started before the load is tried, so a missing library is looked for once and each
    // later call returns false at once.
    if (!t.started) {
        t.started = true;
        t.ready = FontconfigLibrary().Loaded();
        if (t.ready) {
            FcInit();
            t.config = FcConfigGetCurrent();
        }
    }
    return t.ready;
}

// Both outcomes are remembered, absent families too, since listing fonts is the costly part.
// Without fontconfig the answer is false and nothing is stored.
bool FamilyInstalled(FontTable& t, const std::string& lowerFamily) {
    auto it = t.installed.find(lowerFamily);
    if (it != t.installed.end()) return it->second;
    if (!Ready(t)) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(lowerFamily.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(t.config, pattern, objects);
    bool found = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    t.installed[lowerFamily] = found;
    return found;
}

const AddedFont* BestAdded(const FontTable& t, const std::string& lowerName, int fcWeight, int fcSlant) {
    const AddedFont* best = nullptr;
    int bestScore = 0;
    for (const AddedFont& f : t.added) {
        if (std::find(f.names.begin(), f.names.end(), lowerName) == f.names.end()) continue;
        // A wrong slant costs 1000, more than any gap between fontconfig's named weights, so slant
        // decides before weight. Asked for bold italic (weight 200), a regular italic (80) scores
        // 120 and beats a bold roman at 1000. On equal scores the font added first stays.
        int score = std::abs(f.weight - fcWeight) + (f.slant == fcSlant ? 0 : 1000);
        if (!best || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

// Takes style words off the end until none is left, in any order and case: "Arial Bold Italic"
// loses " Italic", then " Bold", and leaves "Arial". The flags are only ever set to true, so the
// caller must start them at false; either pointer may be null.
std::string FaceFamilyPart(std::string_view faceName, bool* bold, bool* italic) {
    std::string_view rest = faceName;
    auto endsWith = [&rest](std::string_view suffix) {
        // The strict comparison keeps at least one character, so a name is never used up entirely
        // by a style word.
        return rest.size() > suffix.size() && Lower(rest.substr(rest.size() - suffix.size())) == suffix;
    };
    for (bool changed = true; changed;) {
        changed = false;
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        if (endsWith(kBoldSuffix)) {
            if (bold) *bold = true;
            rest.remove_suffix(kBoldSuffix.size());
            changed = true;
        } else if (endsWith(kItalicSuffix)) {
            if (italic) *italic = true;
            rest.remove_suffix(kItalicSuffix.size());
            changed = true;
        }
    }
    return std::string(rest);
}

// The order matters: fonts the program added, then the fixed substitutes, then installed families,
// then the fallback. An added file can therefore replace a substitute, and the result is never
// empty unless an added file has no family name of its own.
std::string SubstituteFamily(std::string_view faceName) {
    FontTable& t = Table();
    std::string lower = Lower(FaceFamilyPart(faceName, nullptr, nullptr));
    for (const AddedFont& f : t.added)
        if (std::find(f.names.begin(), f.names.end(), lower) != f.names.end()) return f.family;
    for (const Substitute& s : kSubstitutes)
        if (s.face == lower) return std::string(s.family);
    // The lookup uses the lowered name, but the caller gets the family in the spelling it was
    // asked for.
    if (!lower.empty() && FamilyInstalled(t, lower)) return FaceFamilyPart(faceName, nullptr, nullptr);
    return std::string(kFallbackFamily);
}

// Takes the same steps as SubstituteFamily but has no fallback: a face that would merely be drawn
// with the fallback family counts as unknown, and so does an empty name.
bool IsFaceKnown(std::string_view faceName) {
    FontTable& t = Table();
    std::string lower = Lower(FaceFamilyPart(faceName, nullptr, nullptr));
    if (lower.empty()) return false;
    for (const AddedFont& f : t.added)
        if (std::find(f.names.begin(), f.names.end(), lower) != f.names.end()) return true;
    for (const Substitute& s : kSubstitutes)
        if (s.face == lower) return true;
    return FamilyInstalled(t, lower);
}

bool AddFontFile(const std::string& path, std::string_view faceName) {
    FontTable& t = Table();
    if (!Ready(t)) return false;
    const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
    int count = 0;
    // Only the first face of the file, index 0, is read. A file that cannot be parsed gives no
    // pattern and leaves the table untouched.
    FcPattern* query = FcFreeTypeQuery(file, 0, nullptr, &count);
    if (!query) return false;
    AddedFont added;
    added.path = path;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(query, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        // The strings belong to the query pattern, so they are copied before it is destroyed.
        if (i == 0) added.family = reinterpret_cast<const char*>(family);
        added.names.push_back(Lower(reinterpret_cast<const char*>(family)));
    }
    FcPatternGetInteger(query, FC_WEIGHT, 0, &added.weight);
    FcPatternGetInteger(query, FC_SLANT, 0, &added.slant);
    FcPatternDestroy(query);
    std::string alias = Lower(FaceFamilyPart(faceName, nullptr, nullptr));
    // The alias lets the program ask for the file under a name of its own choosing, while
    // added.family keeps the name written in the file.
    if (!alias.empty()) added.names.insert(added.names.begin(), alias);
    if (added.names.empty()) return false;
    // Private to this process: the application font set goes when the program does.
    FcConfigAppFontAddFile(t.config, file);
    t.added.push_back(std::move(added));
    // Earlier answers may be wrong now: a family found missing can be present, and a face resolved
    // to a substitute can have its own file.
    t.installed.clear();
    t.resolved.clear();
    ++t.generation;
    return true;
}

void ClearAddedFonts() {
    FontTable& t = Table();
    // With nothing added the generation stays as it is, so opened fonts are not dropped for no
    // reason. A non-empty list also means that fontconfig was started and t.config is set.
    if (t.added.empty()) return;
    FcConfigAppFontClear(t.config);
    t.added.clear();
    t.installed.clear();
    t.resolved.clear();
    ++t.generation;
}

unsigned FontTableGeneration() {
    return Table().generation;
}

// Settles the wanted style from the name and the arguments, looks among the added files, then asks
// fontconfig, and caches the result under the settled style. An empty path means no file was
// found; that is cached as well.
FontFace ResolveFontFace(std::string_view faceName, int weight, bool italic) {
    FontTable& t = Table();
    bool nameBold = false, nameItalic = false;
    std::string family = FaceFamilyPart(faceName, &nameBold, &nameItalic);
    bool bold = nameBold || weight >= kBoldFrom;
    italic = italic || nameItalic;
    // A bold name lifts a lighter weight to kFontWeightBold, while a heavier one is kept. "Arial
    // Bold" at 400 and "arial" at kFontWeightBold thus share one key.
    int wantWeight = bold ? std::max(weight, kFontWeightBold) : weight;
    std::string key = Lower(family) + "|" + std::to_string(wantWeight) + "|" + (italic ? "i" : "r");
    auto it = t.resolved.find(key);
    if (it != t.resolved.end()) return it->second;

    // Added fonts can exist only once fontconfig is running, so without it the regular weight is a
    // mere placeholder.
    int fcWeight = Ready(t) ? FcWeightFromOpenType(wantWeight) : FC_WEIGHT_REGULAR;
    int fcSlant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    FontFace face;
    std::string drawnFamily;  // the family of the file that draws it
    if (const AddedFont* f = BestAdded(t, Lower(family), fcWeight, fcSlant)) {
        face.path = f->path;
        drawnFamily = f->family;
        // Bold and slant are imitated only when asked for and missing in the file; a file that is
        // already bold would otherwise be thickened twice.
        face.syntheticBold = bold && f->weight < FC_WEIGHT_DEMIBOLD;
        face.syntheticItalic = italic && f->slant == FC_SLANT_ROMAN;
    } else if (Ready(t)) {
        std::string target = SubstituteFamily(family);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(target.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, fcWeight);
        FcPatternAddInteger(pattern, FC_SLANT, fcSlant);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Fontconfig needs both substitution steps before a match: the first applies the
        // configured rules, the second fills in what the pattern leaves open.
        FcConfigSubstitute(t.config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The match is the nearest font and may be of another family, weight or slant than
        // requested, so these are read back from it. It is a pattern of its own and has to be
        // destroyed separately.
        FcPattern* match = FcFontMatch(t.config, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                face.path = reinterpret_cast<const char*>(file);
            // A collection file holds several faces; the index picks the right one when the font
            // is opened.
            FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
            FcChar8* got = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch)
                drawnFamily = reinterpret_cast<const char*>(got);
            int gotWeight = FC_WEIGHT_REGULAR, gotSlant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &gotWeight);
            FcPatternGetInteger(match, FC_SLANT, 0, &gotSlant);
            face.syntheticBold = bold && gotWeight < FC_WEIGHT_DEMIBOLD;
            face.syntheticItalic = italic && gotSlant == FC_SLANT_ROMAN;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // The face itself, where a machine has it, is drawn as it is.
    for (const WidthMatch& m : kWidthMatches)
        if (m.face == Lower(family) && Lower(drawnFamily) != m.face) face.widthPercent = m.percent;
    t.resolved[key] = face;
    return face;
}

}  // namespace platform
