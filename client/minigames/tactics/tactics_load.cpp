// Loading a map of the world's tactics_ini.txt: its pictures and the five tables, and releasing it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "image/game_palette.h"
#include "minigames/tactics/tactics_anim.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_download.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "play/script/quest_args.h"
#include "sound/sound_window.h"
#include "world/quest_parse_util.h"
#include "world/world_state.h"

namespace prof = platform::profile;

// Turns one map section of the ini file into the loaded map and its tables. LoadTacticsMap
// releases the previous map, loads the pictures, prepares the square working layers and then has
// ReadTable hand each table line to its parser. Results go into the shared Tactics() tables, where
// an entry gets its id only once it is usable. ReleaseTacticsMap undoes a load, and ResetTactics
// also clears the battle, the animations and the download.
const char* const kInterfacePictureNames[kInterfacePictures] = {
    "buttons\\buttonMain",    "buttons\\buttonSkipMove",   "buttons\\buttonSkipAttack",
    "buttons\\buttonEndTurn", "buttons\\buttonRotateLeft", "buttons\\buttonRotateRight",
    "misc\\expressions",      "misc\\standard64",
};

namespace {

// A piece line may stop after 13 values, go on to 18 with the sound sets, or to 22 with the weapon
// and requirements. A count in between is read only up to the last complete group.
constexpr int kMinPieceValues = 13;
constexpr int kPieceSoundValues = 18;
constexpr int kPieceWeaponValues = 22;
constexpr int kTileValues = 4;
constexpr int kWeaponValues = 8;
constexpr int kDamageFactorLimit = 20;
constexpr std::size_t kLineSize = 1024;
constexpr std::size_t kLogLineSize = 400;

// Splits one ini line into its values. An index past the end reads as empty text, so optional
// values need no check of their own. Only the first 1024 characters are used.
struct SplitLine {
    QuestArgs args;
    int count = 0;
    explicit SplitLine(std::string_view line) {
        std::string text(line.substr(0, kLineSize));
        count = line.empty() ? 0 : SplitQuestArgs(text.c_str(), args);
    }
    const char* Text(int i) const { return i < count ? args.arg[i] : ""; }
    int Number(int i) const { return QuestNumber(Text(i)); }
    // Wraps into 0 to 255 for negative numbers too: 300 becomes 44 and -1 becomes 255. The second
    // modulo is needed because % keeps the sign in C++.
    int Byte(int i) const { return ((Number(i) % 256) + 256) % 256; }
};

// A picture named by world content, only inside the tactics folder.
bool LoadTacticsPicture(CDIB& dib, std::string_view stem, bool matchPalette) {
    const std::string& folder = Tactics().folder;
    if (folder.empty() || stem.empty()) return false;
    std::string real;
    if (!platform::path::ResolveUnder(folder, std::string(stem) + ".bmp", real)) {
        DebugTrace("tactics picture refused or missing: " + std::string(stem));
        return false;
    }
    dib.SetPixelBudget(kDefaultPixelBudget);
    if (!dib.Load(real, GamePalettePointer())) return false;
    // Matching changes the pixel indices. Callers turn it off for the map and elevation bitmaps,
    // whose indices are data: FindStartMarker compares them directly.
    if (matchPalette && GamePalettePointer()) dib.MapToPalette(GamePalette());
    return true;
}

// Changes the picture in place, so each slot needs its own copy. The picture must already be
// matched to the game palette, as the colours to replace are palette indices.
void Recolour(CDIB& dib, int slot) {
    for (int r = 0; r < dib.GetHeight(); ++r) {
        std::uint8_t* row = dib.Row(r);
        for (int c = 0; c < dib.GetWidth(); ++c)
            for (int k = 0; k < 3; ++k)
                if (row[c] == kRecolourFrom[k]) {
                    row[c] = kRecolourTo[k][slot];
                    // Leaves after the first match, so a colour just written is not taken for one
                    // of the later source colours.
                    break;
                }
    }
}

// Id 0 is never a table entry; the table loops start at 1 for the same reason.
bool ValidId(int id) {
    return id > 0 && id < kTacticsTableSize;
}

std::string MapSection(int map) {
    char s[16];
    std::snprintf(s, sizeof s, "map%d", map);
    return s;
}

std::string Key(const char* prefix, int id) {
    char s[24];
    std::snprintf(s, sizeof s, "%s%d", prefix, id);
    return s;
}

void ClearTables() {
    TacticsTables& t = Tactics();
    for (auto& e : t.tiles) e = TacticsTile{};
    for (auto& e : t.pieces) e = TacticsPieceType{};
    CSoundWnd* window = LiveSoundWindow();
    for (auto& e : t.sounds) {
        // The slot goes back to the sound window before the entry is overwritten, because the
        // entry holds its number.
        if (window && e.cachedSlot > 0) window->ReleaseSlot(e.cachedSlot);
        e = TacticsSound{};
    }
    for (auto& e : t.soundSets) e = TacticsSoundSet{};
    for (auto& e : t.weapons) e = TacticsWeapon{};
}

// Goes through every possible id and passes the lines found to the parser, ignoring its result, so
// one bad line does not stop the rest.
void ReadTable(const std::string& ini, const char* section, const std::string& mapSection, const char* prefix,
               int (*parse)(int, std::string_view)) {
    for (int id = 1; id < kTacticsTableSize; ++id) {
        std::string key = Key(prefix, id);
        std::string line = prof::GetString(section, key, "", ini);
        // The general line serves as the default for the map's own line. A "piece3" in [map2] thus
        // replaces the one in [Pieces] for map 2 only, and other maps keep the general one.
        if (!mapSection.empty()) line = prof::GetString(mapSection, key, line, ini);
        if (!line.empty()) parse(id, line);
    }
}

}  // namespace

int ParseTileLine(int id, std::string_view line) {
    if (!ValidId(id) || id == 255) return 0;
    SplitLine v(line);
    // A tile line must have exactly four values, unlike the other tables, which accept extra ones.
    if (v.count != kTileValues) return 0;
    TacticsTile& t = Tactics().tiles[std::size_t(id)];
    // Clearing first keeps a rejected picture from leaving the previous tile's image or id behind.
    t = TacticsTile{};
    CopyQuestField(t.name, v.Text(0));
    CopyQuestField(t.picture, v.Text(1));
    t.flags = v.Number(2);
    t.second = v.Number(3);
    auto image = std::make_unique<CDIB>();
    // The id is set only with an image. A tile whose picture fails keeps its name and flags but
    // not an id, and the line still counts as parsed.
    if (LoadTacticsPicture(*image, t.picture, true)) {
        t.image = std::move(image);
        t.id = id;
    }
    return 1;
}

int ParsePieceLine(int id, std::string_view line) {
    if (!ValidId(id)) return 0;
    SplitLine v(line);
    if (v.count < kMinPieceValues) return 0;
    TacticsPieceType& t = Tactics().pieces[std::size_t(id)];
    t = TacticsPieceType{};
    CopyQuestField(t.name, v.Text(0));
    CopyQuestField(t.picture, v.Text(1));
    t.maxCount = v.Number(2);
    // Kept as the author wrote them; the army text carries a piece's counters modulo 256.
    t.hp = v.Number(3);
    t.mp = v.Number(4);
    t.attack = v.Number(5);
    t.defense = v.Number(6);
    t.agility = v.Number(7);
    t.reserved = v.Number(8);
    t.moveMask = v.Number(9);
    // Only the upper end is limited here, for both move and range.
    t.move = std::min(v.Number(10), kTacticsRangeCap);
    t.range = std::min(v.Number(11), kTacticsRangeCap);
    t.minRange = v.Number(12);
    // A shorter line leaves the sound sets at the defaults from the reset above.
    if (v.count >= kPieceSoundValues) {
        t.selectSet = v.Byte(13);
        t.moveSet = v.Byte(14);
        t.attackSet = v.Byte(15);
        t.hurtSet = v.Byte(16);
        t.dieSet = v.Byte(17);
    }
    if (v.count >= kPieceWeaponValues) {
        t.weapon = v.Byte(18);
        t.reserved2 = v.Byte(19);
        t.reserved3 = v.Byte(20);
        CopyQuestField(t.requirements, v.Text(21));
    }
    // The picture is loaded afresh for each slot, since Recolour overwrites it. If one load fails,
    // all copies are dropped and the id stays unset, so there is no piece with only some team
    // colours.
    bool all = true;
    for (int s = 0; s < kTacticsSlots; ++s) {
        t.team[std::size_t(s)] = std::make_unique<CDIB>();
        if (!LoadTacticsPicture(*t.team[std::size_t(s)], t.picture, true)) {
            all = false;
            break;
        }
        Recolour(*t.team[std::size_t(s)], s);
    }
    if (all)
        t.id = id;
    else
        for (auto& p : t.team) p.reset();
    return 1;
}

int ParseSoundLine(int id, std::string_view line) {
    if (!ValidId(id)) return 0;
    SplitLine v(line);
    if (v.count < 2) return 0;
    TacticsSound& s = Tactics().sounds[std::size_t(id)];
    s = TacticsSound{};
    // The file name comes from the second value; the first is not used.
    CopyQuestField(s.wave, v.Text(1));
    // Without a folder or an acceptable file name the line counts as parsed, but the entry keeps
    // its default id.
    if (!platform::path::IsSafeComponent(platform::path::FileName(s.wave)) || Tactics().folder.empty())
        return 1;
    std::snprintf(s.fileName, sizeof s.fileName, "%s\\%s.wav", Tactics().folder.c_str(), s.wave);
    s.id = id;
    return 1;
}

int ParseSoundSetLine(int id, std::string_view line) {
    if (!ValidId(id)) return 0;
    SplitLine v(line);
    if (v.count < 2) return 0;
    TacticsSoundSet& s = Tactics().soundSets[std::size_t(id)];
    s = TacticsSoundSet{};
    // The first value is not a sound, hence the minus one: a line of four values gives three
    // sounds. Values beyond the set's size are dropped.
    s.count = std::min(v.count - 1, kTacticsSoundSetSize);
    for (int i = 0; i < s.count; ++i) s.sounds[i] = v.Byte(i + 1);
    s.id = id;
    return 1;
}

int ParseWeaponLine(int id, std::string_view line) {
    if (!ValidId(id)) return 0;
    SplitLine v(line);
    if (v.count < kWeaponValues) return 0;
    TacticsWeapon& w = Tactics().weapons[std::size_t(id)];
    w = TacticsWeapon{};
    CopyQuestField(w.name, v.Text(0));
    w.weaponClass = v.Byte(1);
    w.strongAgainst = v.Byte(2);
    // Negative factors are kept, down to -20. ExpectedDamage multiplies by this number, so the
    // limits also bound the damage.
    w.damageFactor = std::clamp(v.Number(3), -kDamageFactorLimit, kDamageFactorLimit);
    w.pathMask = v.Number(4);
    w.hitSet = v.Byte(5);
    w.missSet = v.Byte(6);
    w.critSet = v.Byte(7);
    w.id = id;
    return 1;
}

// Searches row by row from the top and takes the first pixel with the slot's marker index. When
// there is none, row and column are left as they were.
bool FindStartMarker(int slot, int& row, int& column) {
    const TacticsMap& m = Tactics().map;
    if (!m.loaded || slot < 0 || slot >= kTacticsSlots) return false;
    int marker = kStartMarkerIndex + slot;
    for (int r = 0; r < m.picture.GetHeight(); ++r)
        for (int c = 0; c < m.picture.GetWidth(); ++c)
            if (m.picture.Pixel(c, r) == marker) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

// Also frees the interface pictures, not just the map's. It does not touch the battle, so callers
// that end one must reset that separately.
void ReleaseTacticsMap() {
    TacticsMap& m = Tactics().map;
    m.picture.Free();
    m.elevation.Free();
    m.overlay.Free();
    m.attackPreview.Free();
    m.occupancy.Free();
    for (CDIB& d : m.interface) d.Free();
    m.loaded = false;
    m.elevationValid = false;
    m.number = 0;
    ClearTables();
    PrintToLog("Tactics Map Released");
}

void ResetBattle(int phase) {
    Battle() = TacticsBattle{};
    Battle().phase = phase;
    // The turn banner's seconds count from here until a phase change is stamped, not from the
    // clock's zero.
    Battle().phaseTick = platform::clock::TickCount();
}

void ResetTactics() {
    ReleaseTacticsMap();
    ResetBattle(kPhaseNone);
    ResetTacticsAnimations();
    TacticsLocal& l = TheTacticsLocal();
    l.selected = l.acting = l.botPiece = -1;
    l.anim = CurrentAnimation{};
    ResetTacticsDownload();
}

// Returns 1 on success and 0 on failure. A failed load leaves loaded false and number 0, and the
// earlier map is already gone by then.
int LoadTacticsMap(int mapNumber) {
    char line[kLogLineSize];
    std::snprintf(line, sizeof line, "Loading Tactics Map # %d", mapNumber);
    PrintToLog(line);
    ReleaseTacticsMap();
    if (CurrentWorldName().empty()) return 0;
    TacticsTables& t = Tactics();
    TacticsMap& m = t.map;
    t.folder = TacticsFolder();
    platform::fs::CreateFolderChain(t.folder);
    // Loaded before the map's section is looked up, so the buttons have their pictures even when
    // the map is missing. A picture that fails does not stop the load.
    for (int i = 0; i < kInterfacePictures; ++i)
        LoadTacticsPicture(m.interface[std::size_t(i)], kInterfacePictureNames[i], true);

    std::string ini = TacticsIniPath();
    std::string section = MapSection(mapNumber);
    std::string name = prof::GetString(section, "name", "", ini);
    std::string bitmap = prof::GetString(section, "bitmap", "", ini);
    // Name and bitmap are both required; the elevation bitmap is optional.
    if (name.empty() || bitmap.empty()) return 0;
    std::string elevationBitmap = prof::GetString(section, "elevationBitmap", "", ini);
    CopyQuestField(m.name, name.c_str());
    CopyQuestField(m.bitmap, bitmap.c_str());
    std::snprintf(line, sizeof line, "Got Map info for tactics map%d (%s)(bmp: %s)", mapNumber, m.name,
                  m.bitmap);
    PrintToLog(line);

    if (!LoadTacticsPicture(m.picture, bitmap, false)) return 0;
    // The map is treated as a square of the picture's width, and the three layers below are made
    // to that size. A width of 65 puts the centre at 32.
    m.side = m.picture.GetWidth();
    m.centreRow = m.centreColumn = m.side / 2;
    const platform::LogicalPalette* palette = GamePalettePointer();
    for (CDIB* d : {&m.overlay, &m.attackPreview, &m.occupancy})
        if (!d->Create(m.side, m.side, 0, palette)) return 0;

    std::snprintf(line, sizeof line,
                  "Loading tiles, piece, sounds, soundsets, etc for tactics map%d (%s)(bmp: %s)", mapNumber,
                  m.name, m.bitmap);
    PrintToLog(line);
    // Wraps the seed into 0 to 65535, so -1 becomes 65535 and 65536 becomes 0, which below means
    // no random map.
    int seed = ((prof::GetInt(section, "seed", 0, ini) % 65536) + 65536) % 65536;
    int roughness = ((prof::GetInt(section, "roughness", 0, ini) % 256) + 256) % 256;

    // An elevation picture counts only if it has the map's exact size. Otherwise a blank layer of
    // the right size takes its place, and elevationValid stays false unless a random map fills it.
    if (!elevationBitmap.empty() && LoadTacticsPicture(m.elevation, elevationBitmap, false) &&
        m.elevation.GetWidth() == m.side && m.elevation.GetHeight() == m.side) {
        m.elevationValid = true;
    } else if (!m.elevation.Create(m.side, m.side, 0, palette)) {
        return 0;
    }
    // The map flag is set before the tables so the random map and the pictures can use it.
    m.loaded = true;
    // A picture takes precedence. Random heights need both a seed and a roughness that are not
    // zero.
    if (!m.elevationValid && seed != 0 && roughness != 0) {
        MakeRandomElevationMap(seed, roughness);
        m.elevationValid = true;
    }
    // Tiles, pieces and sounds can be replaced by the map's section. Sound sets and weapons are
    // given no map section and come from the general ones alone.
    ReadTable(ini, "Tiles", section, "tile", ParseTileLine);
    ReadTable(ini, "Pieces", section, "piece", ParsePieceLine);
    ReadTable(ini, "Sounds", section, "sound", ParseSoundLine);
    ReadTable(ini, "SoundSets", {}, "soundSet", ParseSoundSetLine);
    ReadTable(ini, "Weapons", {}, "weapon", ParseWeaponLine);
    // Set last, so the map's number appears only after its tables have been read.
    m.number = mapNumber;
    PrintToLog("tactics map successfully loaded.");
    return 1;
}
