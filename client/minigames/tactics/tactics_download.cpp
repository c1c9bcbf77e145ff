// The asset download. The fetch's worker only stores numbers in atomics; the GUI thread polls them.
#include "minigames/tactics/tactics_download.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "chat/chat_print.h"
#include "core/debug_log.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_files.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "play/script/quest_args.h"
#include "qfnet_exports.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace prof = platform::profile;

namespace {

// Downloads a world's tactics assets one file at a time, first the main ini and then the files it
// lists. StartTacticsDownload asks the player and begins the first fetch; each finished fetch is
// noticed by PollTacticsDownload, which builds the list or steps to the next entry, until
// FetchEntry runs past the last one and calls Finish. The fetch callback and the polling side
// share just the atomics in FetchNumbers, while the list, index and phase stay on the polling
// side. Nothing advances unless PollTacticsDownload is called repeatedly.
constexpr int kMessageBoxOk = 0;
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;
// Stands in for the total while the server has reported none, so that the percentage still moves:
// 50000 bytes received then shows as 25%.
constexpr double kUnknownLength = 200000;
constexpr int kPercent = 100;
constexpr double kKilo = 1000;
constexpr std::size_t kTextSize = 1200;
// Used when the world leaves tacticsSourceUrl empty; a deliverable's setting in the original.
constexpr const char* kDefaultTacticsSource = "http://www.quillfen.example/tactics";
constexpr const char* kFinishedText = "All Tactics Resources Received.";

enum Completion : int { kNotDone = 0, kDoneOk = 1, kDoneFailed = 2 };

// Progress of the one current fetch, written by OnFetch and read by the poll and the progress
// text.
struct FetchNumbers {
    std::atomic<int> received{0};
    std::atomic<int> total{0};
    std::atomic<int> completion{kNotDone};
    // Callbacks of a fetch of an older generation are ignored.
    std::atomic<int> generation{0};
};

// Allocated once and never deleted, so a callback that arrives while the program is shutting down
// still finds live atomics.
FetchNumbers& Numbers() {
    static auto* n = new FetchNumbers();
    return *n;
}

struct DownloadState {
    std::vector<std::string> names;
    int index = 0;
    int phase = kDownloadIdle;
    // The fetch is handed this field's address and may read it on its own thread, hence the
    // atomic_ref wherever it is written. 1 asks the fetch to stop, 0 lets it run.
    std::int32_t abort = 0;
    // False means that files already on disk are skipped in the asset phase.
    bool fetchAll = true;
    // Version read from the fetched ini, kept here until Finish records it.
    double fileVersion = 0;
};

DownloadState& State() {
    static auto* s = new DownloadState();
    return *s;
}

// The meaning of a and b depends on code: for 1 they are the bytes received and the total, for 2 a
// is the result, with 0 for success. The user value is the generation FetchEntry passed in.
void OnFetch(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t user, std::int32_t*) {
    FetchNumbers& n = Numbers();
    if (user != n.generation.load()) return;
    if (code == 1) {
        n.received.store(a);
        n.total.store(b);
    } else if (code == 2) {
        n.completion.store(a == 0 ? kDoneOk : kDoneFailed);
    }
}

bool EndsWithIgnoringCase(std::string_view s, std::string_view end) {
    // Must come first: with a longer ending the unsigned subtraction below would wrap around.
    if (end.size() > s.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower((unsigned char)s[s.size() - end.size() + i]) != std::tolower((unsigned char)end[i]))
            return false;
    return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EndsWithIgnoringCase(a, b);
}

// Turns a listed name into a web address below base. Only backslashes and spaces are rewritten, so
// "snd\big hit.wav" becomes "snd/big%20hit.wav" after the base and one slash.
std::string PathSafeUrl(std::string_view base, std::string_view name) {
    std::string url(base);
    url += '/';
    for (char c : name) {
        if (c == '\\')
            url += '/';
        else if (c == ' ')
            url += "%20";
        else
            url += c;
    }
    return url;
}

platform::Window* Parent() {
    return MainFrame();
}

void Print(std::string_view text, platform::Colour colour) {
    PrintChat(text, colour);
}

// Ends a run that got through the whole list; a failed run doesn't come here, so its version is
// not recorded.
void Finish(bool all) {
    DownloadState& s = State();
    Print(kFinishedText, platform::Rgb(255, 255, 0));
    // Goes idle before the message box opens, so a poll that runs while the box is up returns at
    // once.
    s.phase = kDownloadIdle;
    WriteTacticsSetting("general", "version", s.fileVersion);
    double now = double(std::time(nullptr));
    WriteTacticsSetting("general", "lastDownload", now);
    // Written only when nothing was skipped, that is, when the run fetched all files.
    if (all) WriteTacticsSetting("general", "lastDownloadAll", now);
    GameMessageBox(
        Parent(),
        "You have just downloaded new MVN Tactics resources for this world, you will need to re-enter or "
        "re-create the battle scene.",
        kFinishedText, kMessageBoxOk);
    if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgFlee, 1, 0);
    ResetTactics();
    if (CBookOfTacticsDlg* book = TheBookOfTactics()) book->RefreshMaps();
}

// Starts entry i, skipping files that exist when only missing ones are wanted. False when the
// fetch could not start (the download then stops without a word).
bool FetchEntry() {
    DownloadState& s = State();
    std::string base = TacticsSourceBase();
    std::string folder = TacticsFolder();
    while (s.index < int(s.names.size())) {
        const std::string& name = s.names[std::size_t(s.index)];
        std::string local = folder + "\\" + name;
        // The phase test keeps the main ini from being skipped: it is fetched again even when a
        // copy exists, as its version and list may have changed.
        if (s.phase == kDownloadAssets && !s.fetchAll && platform::fs::Exists(local)) {
            char line[300];
            std::snprintf(line, sizeof line, "Skipping MVN Tactics Resource %d of %d - %s", s.index + 1,
                          int(s.names.size()), name.c_str());
            PrintToLog(line);
            ++s.index;
            continue;
        }
        std::string relative = "worlds\\" + CurrentWorldName() + "\\tactics\\" + name;
        // Names may contain subfolders, which have to exist before the fetch can write there.
        QFNCreateDirectoryChain(ProgramFolder().c_str(), relative.c_str(), 0);
        if (name.find("_ini.txt") != std::string::npos) prof::ForgetCache();
        FetchNumbers& n = Numbers();
        int generation = n.generation.load() + 1;
        // Raised before the counters are cleared, so that a callback of the previous fetch
        // arriving from here on fails the test in OnFetch and can't touch the new numbers.
        n.generation.store(generation);
        n.received.store(0);
        n.total.store(0);
        n.completion.store(kNotDone);
        char line[300];
        std::snprintf(line, sizeof line, "Fetching MVN Tactics Resource %d of %d - %s", s.index + 1,
                      int(s.names.size()), name.c_str());
        PrintToLog(line);
        std::string url = PathSafeUrl(base, name);
        std::vector<char> file(local.begin(), local.end());
        file.push_back('\0');
        if (QFNGetHTTP(url.c_str(), file.data(), 0, 1, &s.abort, OnFetch, generation) != 0) {
            s.phase = kDownloadIdle;
            return false;
        }
        return true;
    }
    // Reached when the index has passed the last name, also when the remaining files were all
    // skipped.
    Finish(s.fetchAll);
    return false;
}

}  // namespace

// An empty result means no download is possible, and StartTacticsDownload gives up on it. Trailing
// slashes go because PathSafeUrl adds its own.
std::string TacticsSourceBase() {
    std::string base = TheWorldConfig().tacticsSourceUrl;
    if (base.empty()) base = kDefaultTacticsSource;
    if (EqualIgnoringCase(base, "none")) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

bool AddDownloadName(std::string_view name, std::string_view extension) {
    DownloadState& s = State();
    // A colon could name a drive and ".." could climb out of the tactics folder.
    if (name.empty() || name.find(':') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    std::string full(name);
    // A name that already has the extension in any letter case keeps it: "Grass.BMP" does not
    // become "Grass.BMP.bmp".
    if (!EndsWithIgnoringCase(full, extension)) full += extension;
    // "." with its extension would make "..": the test holds for the whole name too.
    if (full.size() >= kDownloadNameSize || full.find("..") != std::string::npos) return false;
    // Every component must be a plain name: the list comes from a downloaded file.
    std::string_view rest = full;
    while (!rest.empty()) {
        std::size_t cut = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, cut);
        if (!platform::path::IsSafeComponent(part)) {
            DebugTrace("tactics asset name refused: " + full);
            return false;
        }
        // With no separator left, part was the whole rest, so this was the last component.
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
    }
    // Several entries may share one picture or sound; it is fetched once.
    for (const std::string& n : s.names)
        if (EqualIgnoringCase(n, full)) return false;
    if (int(s.names.size()) >= kMaxDownloadNames) return false;
    s.names.push_back(full);
    return true;
}

const std::vector<std::string>& DownloadNames() {
    return State().names;
}

int DownloadPhaseNow() {
    return State().phase;
}

// Drops the list and stops a running fetch. The abort flag asks the fetch to end, and the new
// generation makes OnFetch ignore whatever it still reports.
void ResetTacticsDownload() {
    DownloadState& s = State();
    s.names.clear();
    s.index = 0;
    s.phase = kDownloadIdle;
    std::atomic_ref<std::int32_t>(s.abort).store(1);
    Numbers().generation.fetch_add(1);
}

// Replaces the list, which until now held just the main ini, with the names found in that ini.
// Unusable names are dropped by AddDownloadName without stopping the rest.
double BuildAssetList(const std::string& ini) {
    State().names.clear();
    int maps = prof::GetInt("General", "numMaps", 0, ini);
    char section[16], key[24];
    // The map count comes from the fetched file, so the loop is bounded whatever it says.
    for (int m = 1; m <= maps && m <= kMaxDownloadNames; ++m) {
        std::snprintf(section, sizeof section, "map%d", m);
        AddDownloadName(prof::GetString(section, "bitmap", "", ini), ".bmp");
        AddDownloadName(prof::GetString(section, "elevationBitmap", "", ini), ".bmp");
    }
    // Every defined id counts, whether or not its picture exists yet.
    auto picture = [&](const char* sectionName, const char* prefix) {
        for (int id = 1; id < kTacticsTableSize; ++id) {
            std::snprintf(key, sizeof key, "%s%d", prefix, id);
            std::string line = prof::GetString(sectionName, key, "", ini);
            if (line.empty()) continue;
            QuestArgs args;
            int n = SplitQuestArgs(line.c_str(), args);
            // The second value of a line is the file name; a line with fewer values names no file.
            if (n >= 2) AddDownloadName(args.arg[1], std::string_view(prefix) == "sound" ? ".wav" : ".bmp");
        }
    };
    picture("Tiles", "tile");
    picture("Pieces", "piece");
    picture("Sounds", "sound");
    for (const char* name : kInterfacePictureNames) AddDownloadName(name, ".bmp");
    AddDownloadName("readme", ".txt");
    return std::strtod(prof::GetString("General", "version", "0", ini).c_str(), nullptr);
}

void StartTacticsDownload() {
    // The lock is tested before anything else, so a locked world is never asked about or
    // overwritten.
    if (TacticsLocked()) {
        char text[kTextSize];
        std::snprintf(
            text, sizeof text,
            "You (or someone) have locked your MVN Tactics assets for this world, so they cannot be "
            "overwritten.  To undo this lock, remove the 'locked = 1' setting from the "
            "mvnTacticsSettings.ini file in this world's save folder.\r\n\r\nThat would be in:\r\n  "
            "%s\\Save\\%s\\mvnTacticsSettings.ini",
            ProgramFolder().c_str(), CurrentWorldName().c_str());
        GameMessageBox(Parent(), text, "MVN Tactics Assets are LOCKED", kMessageBoxOk);
        return;
    }
    if (TacticsSourceBase().empty() || CurrentWorldName().empty()) return;
    if (GameMessageBox(
            Parent(),
            "If you continue, you will download MVN Tactics resources from the web site designated by "
            "the World Developer.  I only mention this because it will overwrite whatever Tactics assets "
            "you might already have for this world.",
            "Download Mvn Tactics Resources?", kMessageBoxYesNo) != kAnswerYes)
        return;
    DownloadState& s = State();
    s.names.clear();
    // Clears the 1 that ResetTacticsDownload may have left, which would otherwise stop the new
    // fetch.
    std::atomic_ref<std::int32_t>(s.abort).store(0);
    s.names.emplace_back(kTacticsIniName);
    s.index = 0;
    s.fetchAll = true;
    s.phase = kDownloadMainFile;
    FetchEntry();
}

void PollTacticsDownload() {
    DownloadState& s = State();
    if (s.phase == kDownloadIdle) return;
    FetchNumbers& n = Numbers();
    // Taking the value and clearing it in one step makes each completion count once, even if
    // another poll runs while a message box below is open.
    int done = n.completion.exchange(kNotDone);
    if (done == kNotDone) return;
    if (done == kDoneFailed) {
        Print("Download Failed", platform::Rgb(255, 0, 0));
        // One failed file ends the whole run; the files already fetched stay on disk.
        s.phase = kDownloadIdle;
        return;
    }
    if (s.phase == kDownloadMainFile) {
        Print("Main Tactics file received, beginning resource download", platform::Rgb(255, 255, 0));
        // Forgotten a second time, since a profile read during the fetch could have cached the old
        // contents.
        prof::ForgetCache();
        s.fileVersion = BuildAssetList(TacticsIniPath());
        if (s.names.empty()) {
            Finish(true);
            return;
        }
        s.fetchAll = true;
        // Only an equal version brings up the question. Any other version, even a lower one,
        // fetches everything.
        if (ReadTacticsSetting("general", "version", 0) == s.fileVersion) {
            char text[kTextSize];
            std::snprintf(
                text, sizeof text,
                "The world developer has not indicated a newer version since your last download (version "
                "%0.4f). Would you like to re-fetch ALL %d assets anyway, or just check for missing files? "
                "\r\n\r\nYES means 'get all', and NO means 'just files I do not have'",
                s.fileVersion, int(s.names.size()));
            s.fetchAll = GameMessageBox(Parent(), text, "Re-Fetch ALL Tactics Assets for this world?",
                                        kMessageBoxYesNo) == kAnswerYes;
        }
        s.phase = kDownloadAssets;
        s.index = 0;
        // The result can be ignored: when no fetch was started, FetchEntry has already set the
        // phase to idle.
        FetchEntry();
        return;
    }
    ++s.index;
    FetchEntry();
}

// Gives empty texts while idle. During the asset phase the index counts from 0 and is shown from
// 1, so index 4 of 20 names reads "(5 of 20 files)".
DownloadTexts DownloadProgressText() {
    DownloadState& s = State();
    DownloadTexts t;
    if (s.phase == kDownloadIdle) return t;
    char text[200];
    if (s.phase == kDownloadMainFile) {
        t.file = std::string(kTacticsIniName);
        t.count = "(main tactics file)";
    } else {
        if (s.index < int(s.names.size())) t.file = s.names[std::size_t(s.index)];
        std::snprintf(text, sizeof text, "(%d of %d files)", s.index + 1, int(s.names.size()));
        t.count = text;
    }
    double received = Numbers().received.load(), total = Numbers().total.load();
    double percent = total <= 0 ? received * kPercent / kUnknownLength : received * kPercent / total;
    std::snprintf(text, sizeof text, "%d%% (%3.1fK of %3.1fK)", int(percent), received / kKilo,
                  total / kKilo);
    t.progress = text;
    return t;
}
