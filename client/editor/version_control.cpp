/*
 * Keeps the loaded world's version record and turns the world into files ready for upload.
 * OpenWorldVersionInfo fills the shared version and publishing-center records, from disk or by
 * making them with the author. SetWorldVersion checks and changes those same records, so it has to
 * run after a successful opening, and it also writes the version into the world's ini.
 * PublishWorld takes the version from that ini, lets the author edit the information, and writes
 * the answers back before it copies the ini as the INFO file and zips the world folder, so that
 * both outputs carry the same values.
 */
#include "editor/version_control.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "editor/editor_prompt.h"
#include "editor/publishing_dialogs.h"
#include "editor/world_files.h"
#include "editor/world_version.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/settings.h"
#include "play/script/text_helpers.h"
#include "qfnet_exports.h"
#include "session/player_identity.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kCreditsChars = 9999;

constexpr char kSettingsSection[] = "Preferences";
// The typed version text is cut to this length before it is parsed.
constexpr std::size_t kVersionChars = 40;
constexpr std::size_t kShortestPatchUrl = 7;
// Ini values longer than this are cut when they are read for the World Information dialog.
constexpr std::size_t kInfoValueChars = 3998;

// The cast to an unsigned byte matters: tolower is undefined for negative values, which a plain
// char may hold for non-ASCII text.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(std::uint8_t(c)));
    return out;
}

void Tell(const std::string& text, const char* caption) {
    EditorAsk(text, caption, kBoxOk);
}

// A time of zero or less counts as unset and gives a fixed placeholder. Both results end in a
// newline, so callers add none.
std::string FormatTime(std::int64_t t) {
    return t <= 0 ? std::string("??? Jan 01 00:00:00 1970\n") : platform::clock::CalendarText(t) + "\n";
}

// The field must hold kVersionNameBytes bytes. It is zeroed first and at most one byte less than
// its size is copied, so a long name is cut and a terminator always remains. No bytes of an
// earlier name stay behind to be saved with the record.
void CopyName(char* field, std::string_view name) {
    std::memset(field, 0, kVersionNameBytes);
    std::memcpy(field, name.data(), std::min(name.size(), kVersionNameBytes - 1));
}

// The format may use at most two conversions, both %s. Results are cut at 4095 characters, and b
// may be left out when the format has a single %s.
std::string Printf(const char* format, const std::string& a, const std::string& b = {}) {
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

// Takes XDG_DESKTOP_DIR first, then Desktop under HOME, each only if the folder exists. The result
// is empty when neither does, and PublishWorld then uses the version folder instead.
std::string DesktopFolder() {
    if (std::optional<std::string> d = platform::fs::GetEnv("XDG_DESKTOP_DIR");
        d && platform::fs::IsFolder(*d))
        return *d;
    std::string home = platform::fs::GetEnv("HOME").value_or("");
    if (!home.empty() && platform::fs::IsFolder(home + "/Desktop")) return home + "/Desktop";
    return {};
}

// True only when the archiver ended by itself within the time limit with status 0. exitCode keeps
// the caller's value when no archiver was found or it did not start, and becomes -1 when the time
// ran out.
bool RunArchiver(const std::string& zipPath, const std::string& worldFolder, int& exitCode) {
    std::string archiver;
    if (!FindZipArchiver(archiver, false)) return false;
    // Entries relative to the world folder, as the installer expects them.
    platform::fs::Delete(zipPath);
    // Both paths are resolved because the child starts in the world folder, where a relative ZIP
    // path would point somewhere else. The old archive was deleted first: zip updates an existing
    // file, so entries for files since removed from the world would otherwise remain.
    std::vector<std::string> argv = {archiver, "-r", "-q", platform::path::Resolve(zipPath), "."};
    platform::process::Child child = platform::process::Start(argv, platform::path::Resolve(worldFolder));
    // The archiver was found but did not start. The second lookup does not rescue this run; its
    // result is dropped and the call fails.
    if (!child.Valid()) {
        std::string again;
        FindZipArchiver(again, true);
        return false;
    }
    // The setting is in seconds and is raised to at least 1, so zero or a negative value still
    // gives the archiver one second. The default of 600 becomes a wait of 600000 milliseconds.
    const int limit = ClientSettings().GetInt("Zip", kArchiverTimeLimitKey, kDefaultArchiverTimeLimitSec);
    platform::process::WaitResult waited =
        platform::process::Wait(child, std::max(limit, 1) * 1000, &exitCode);
    if (waited == platform::process::WaitResult::kTimedOut) {
        platform::process::Kill(child);
        // Waits again so that the killed child is finished before the function returns. The status
        // this stores is replaced by -1, which tells a timeout from an exit status of the
        // archiver.
        platform::process::Wait(child, -1, &exitCode);
        exitCode = -1;
    }
    return waited == platform::process::WaitResult::kExited && exitCode == 0;
}

// Builds the text from the fields as they stand after editing, so the addresses match those
// written to the INFO file. Lines end in CR LF, and only the contact address comes from the
// settings.
std::string Instructions(const std::string& published, const std::string& version, const std::string& zipPath,
                         const std::string& infoPath, const WorldInfoFields& f) {
    std::string t;
    auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    line("INSTRUCTIONS FOR PUBLISHING YOUR WORLD: " + published + "  (version " + version + ")");
    line("--------------------------------------------------------------------------");
    line("(These instructions are also being saved to your desktop as 'publishing instructions.txt')");
    line("");
    line("These instructions are only good if the archiver made the ZIP file and the information you");
    line("entered was correct.");
    line("");
    line("1.) Upload your world's ZIP file:");
    line("        " + zipPath);
    line("    to your web site at:");
    line("        " + f.zipUrl);
    line("2.) Upload your world's INFO file:");
    line("        " + infoPath);
    line("    to your web site at:");
    line("        " + f.iniUrl);
    line("3.) Make a Web Page describing your world, and upload it to: ");
    line("        " + f.homeUrl);
    line("4.) If this is a brand new world, e-mail a copy of these instructions to " +
         ClientSettings().GetString(kSettingsSection, "newWorldsAddress", "newworlds@example.com") + ".");
    line("");
    line("The addresses must be spelled exactly as above (case matters).  The e-mail is only needed for a");
    line("new world.  You may upload new ZIP and INFO files at any time without telling anyone, as long as");
    line("the addresses stay the same.  You may press PUBLISH again as often as you need; players see the");
    line("change only after you upload it.  The whole world folder was zipped, saved vessas and the world");
    line("diary included.");
    line("");
    line("Name: " + f.author);
    line("Email: " + f.authorEmail);
    line("HomePage: " + f.authorUrl);
    line("");
    line("Thanks for making a world!");
    return t;
}

}  // namespace

// Both records are blanked before the first check, so a refused opening leaves no data of a
// previously opened world in them. The files are then handled in a fixed order, because a new
// version record takes its creator's name and serial from the publishing center.
bool OpenWorldVersionInfo(std::int64_t now, VersionInfoTexts& texts) {
    TheWorldVersion() = WorldVersionRecord{};
    ThePubCenter() = PubCenterRecord{};
    if (PlayerSerial() == 0) {
        Tell("This is not an appropriate time to consider this action.", "Too Soon");
        return false;
    }
    if (CurrentWorldName().empty()) {
        Tell("No world is loaded at this time, hence version information would be meaningless.", "No World");
        return false;
    }
    // Reached on first use only, as the center is saved at once. It stays saved even if the author
    // then declines to create a version file. The player's full name, if there is a bio, is
    // offered as the publisher name.
    if (!LoadPubCenter()) {
        PlayerBio* bio = QFNGetPlayerBio();
        std::optional<std::string> name =
            EnterPublisherName(bio != nullptr ? std::string_view(bio->fullName) : std::string_view());
        if (!name) return false;
        ThePubCenter().created = std::int32_t(now);
        ThePubCenter().serial = PlayerSerial();
        CopyName(ThePubCenter().name, *name);
        SavePubCenter();
    }
    // Any result other than 1 counts as having no usable version file and leads to the offer to
    // create one. Answering No or cancelling the password ends the opening with nothing written
    // for the world.
    if (LoadWorldVersion() != 1) {
        if (EditorAsk(
                "This world does not have a version control file.  Would you like to create one?\r\nONLY DO "
                "THIS IF YOU ARE THE WORLD'S AUTHOR\r\nOtherwise, you might get marked as a cheater.",
                "Create Version 1.0?", kBoxYesNo) != kAnswerYes)
            return false;
        const std::optional<std::string> password = EnterNewWorldPassword();
        if (!password) return false;
        WorldVersionRecord& r = TheWorldVersion();
        // Starts from a blank record so that nothing the failed load may have put there gets into
        // the new one.
        r = WorldVersionRecord{};
        r.created = r.changed = std::int32_t(now);
        r.creatorSerial = r.modifierSerial = ThePubCenter().serial;
        CopyName(r.creatorName, ThePubCenter().name);
        CopyName(r.modifierName, ThePubCenter().name);
        r.build = kWorldVersionBuild;
        r.version = 1.0;
        r.worldCrc = WorldCrc();
        // The hash takes the record as an input, so it is made once the other fields are filled
        // in.
        r.passwordHash = SaltedWorldPasswordHash(*password, r);
        SaveWorldVersion();
    }
    const WorldVersionRecord& r = TheWorldVersion();
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "WORLD: %s \r\n\r\nCREATED BY: %s (SN:%08X)    %s",
                  CurrentWorldName().c_str(), r.creatorName, r.creatorSerial, FormatTime(r.created).c_str());
    texts.world = buffer;
    std::snprintf(buffer, sizeof buffer, "%1.4f", r.version);
    texts.version = buffer;
    std::snprintf(buffer, sizeof buffer, "LAST MOD BY: %s (SN: %08X)   %s", r.modifierName, r.modifierSerial,
                  FormatTime(r.changed).c_str());
    texts.lastMod = buffer;
    // Compares the full checksum stored at the last version change with the current one. A world
    // changed since then counts as a MOD until its author sets a new version.
    texts.publishable = r.worldCrc == WorldCrc();
    // Only the low 16 bits are shown: 0x1234ABCD appears as ABCD. Equal digits on two machines
    // therefore do not prove equal checksums.
    std::snprintf(buffer, sizeof buffer,
                  texts.publishable ? "Seems to be the official version (%04X)" : "Seems to be a MOD (%04X)",
                  WorldCrc() & 0xFFFF);
    texts.official = buffer;
    texts.credits = GetQuestCredits(kCreditsChars);
    return true;
}

// The checks run from password to publishing center to number to confirmation, and nothing is
// written until all have passed. Needs the records that OpenWorldVersionInfo loaded. The caller
// keeps triesLeft between presses.
SetVersionResult SetWorldVersion(std::string_view password, std::string_view versionText, int& triesLeft,
                                 std::int64_t now) {
    WorldVersionRecord& r = TheWorldVersion();
    if (!CheckWorldPassword(password.substr(0, kPasswordEditChars), r)) {
        // Starting from 5, five wrong passwords each show the message and count down to 0; the
        // sixth closes the dialog without a message.
        if (triesLeft <= 0) return SetVersionResult::kClose;
        --triesLeft;
        Tell(
            "To change this world's official release version, you need to enter\r\na correct world password. "
            " As "
            "the world designer, you should know this.\r\nIf you have forgotten your password, well, you are "
            "out "
            "of luck.\r\n\r\nSo don't forget your password!",
            "Incorrect World Password");
        return SetVersionResult::kWrongPassword;
    }
    // A correct password is not enough: the center on this computer must carry the serial of the
    // world's creator.
    if (ThePubCenter().serial != r.creatorSerial) {
        Tell(
            "This computer does not seem to be the official publishing center for this world.\r\nYou will "
            "not be "
            "able to change the official release version for this world from\r\nthis computer.",
            "Wrong Publishing Center");
        return SetVersionResult::kClose;
    }
    const double wanted = ParseVersionNumber(versionText.substr(0, kVersionChars));
    char shown[64];
    // This text is used in the messages and also written to the ini. %g drops trailing zeros and
    // keeps six significant digits, so 1.50 becomes 1.5.
    std::snprintf(shown, sizeof shown, "%g", wanted);
    // Written as a negation so that a value that compares false with everything, such as NaN, is
    // refused along with equal and lower numbers. The dialog stays open for another attempt.
    if (!(wanted > r.version)) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "Your new version number (%s) is not higher than the old one (%g).\r\nWe have to insist on it "
            "getting bigger.  Please don't use letters, either.",
            shown, r.version);
        Tell(text, "Bad Version Number");
        return SetVersionResult::kNotSet;
    }
    char question[512];
    std::snprintf(
        question, sizeof question,
        "Do you want to set the release version of this world to %s?\r\n\r\nThink about it... it could have "
        "repercussions on the people who play your world.  Make sure you have saved all your file "
        "changes first.",
        shown);
    // Answering No closes the dialog, unlike a bad number, which leaves it open.
    if (EditorAsk(question, "Set New World Version?", kBoxYesNo) != kAnswerYes)
        return SetVersionResult::kClose;
    // The reload reads the version file again; what was checked above is kept.
    const WorldVersionRecord kept = r;
    EditorReloadWorld();
    r = kept;
    WriteWorldIniKey(CurrentWorldName(), kWorldSection, "version", shown);
    char build[16];
    std::snprintf(build, sizeof build, "%X", kWorldVersionBuild);
    WriteWorldIniKey(CurrentWorldName(), kWorldSection, "mvn", build);
    r.version = wanted;
    // Taken after the reload and the ini writes, so it describes the world as it stands with its
    // new version. An earlier value could differ at the next opening and make the author's own
    // world look like a MOD.
    r.worldCrc = WorldCrc();
    r.build = kWorldVersionBuild;
    r.changed = std::int32_t(now);
    SaveWorldVersion();
    // Comes after the save, so the state is refreshed with the new record already in place.
    RefreshWorldVersionState();
    return SetVersionResult::kSet;
}

// Only blanks are replaced: "Old Keep" becomes "Old_Keep", and a name without blanks comes back
// unchanged. PublishWorld compares the two to decide whether to warn the author.
std::string PublishedName(std::string_view world) {
    std::string name(world);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

std::string DefaultAddress(std::string_view value, std::string_view published, std::string_view extension) {
    const std::string file = std::string(published) + "." + std::string(extension);
    std::size_t slash = value.rfind('/');
    if (Lower(value.substr(0, 7)) == "http://" && slash != std::string_view::npos)
        return std::string(value.substr(0, slash + 1)) + file;
    return ClientSettings().GetString(kSettingsSection, kPublishAddressKey, kDefaultPublishAddress) + file;
}

// The checks stop at the first problem, and the caller splits the result at "|" into caption and
// text. Text that parses as 0 is refused in the same way as version 0.
std::string CheckWorldPatch(std::string_view version, std::string_view url, std::string_view published) {
    if (version.empty() || ParseVersionNumber(version) == 0)
        return "Bad Version|The VERSION box must contain JUST A NUMBER, like '1.023' and nothing else. also, "
               "you "
               "can't use version 0";
    if (Lower(url.substr(0, 7)) != "http://")
        return "Bad URL|The URL box must contain a fully qualified url (i.e. starting with 'http://') and "
               "that must be "
               "the location where you have hosted your ZIP-Patch file for this patch.";
    const std::string lower = Lower(url);
    if (lower.find("/" + Lower(published) + "@") == std::string::npos ||
        lower.find(".zip") == std::string::npos)
        return "Bad URL|Patch ZIP file names must be the world's name followed by an '@' and any patch ID, "
               "and "
               "must be ZIP files, like this:\r\n\r\n    http://www.example.com/myworlds/" +
               std::string(published) + "@patch1.zip";
    return {};
}

std::vector<WorldPatchRow> ReadWorldPatches(std::string_view world) {
    std::vector<WorldPatchRow> rows;
    std::string path;
    // A negative result means there is no ini to read, which gives an empty list and not an error.
    if (WorldIniPath(world, path) < 0) return rows;
    for (const std::string& key : platform::profile::KeyNames(kPatchesSection, path)) {
        // Each key is a version and its value the patch address. The value is looked up under the
        // key as stored; trimming the zeros first could ask for a key that does not exist.
        WorldPatchRow row{key, platform::profile::GetString(kPatchesSection, key, "", path)};
        TrimTrailingZeros(row.version);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Replaces the whole section, so rows the author removed disappear from the ini. Rows with an
// empty version or too short an address are dropped silently. Versions that trim to the same text
// end up under the same key.
void WriteWorldPatches(std::string_view world, const std::vector<WorldPatchRow>& rows) {
    std::string folder = WorldFolderPath(world);
    if (folder.empty()) return;
    const std::string path = folder + "\\" + kWorldIniName;
    platform::profile::DeleteSection(kPatchesSection, path);
    for (const WorldPatchRow& row : rows) {
        std::string version = row.version;
        TrimTrailingZeros(version);
        if (version.empty() || row.url.size() < kShortestPatchUrl) continue;
        platform::profile::WriteString(kPatchesSection, version, row.url, path);
    }
}

// Returns 0 at the first step that fails or is declined. Steps already done are not undone:
// cancelling the World Information dialog leaves the new folders and the "name" key in place.
int PublishWorld() {
    const std::string world = CurrentWorldName();
    const std::string published = PublishedName(world);
    if (published != world)
        Tell(Printf(
                 "Your world name: \"%s\" has one or more space characters in it.\r\n\r\nThe publication "
                 "files are "
                 "not allowed to have spaces in their names since most web sites can't handle them.  So I "
                 "have "
                 "replaced the spaces with underscores.\r\n\r\nYour published world will be called: "
                 "\"%s\"\r\n\r\n"
                 "That is how the player's will see it.  If this bothers you, you should rename your world "
                 "before publishing it.  If you rename a world AFTER publishing it, then you will force your "
                 "players to lose all their characters in your world, since characters cannot be moved from "
                 "one "
                 "world to another, even if the difference is a simple as a single character of the name "
                 "being "
                 "different.",
                 world, published),
             "Think About This");
    std::string version;
    // The two failures get different messages: -1 when the world itself is missing, -2 when it has
    // no version yet.
    const int read = ReadWorldIniKey(world, kWorldSection, "version", version);
    if (read == -1) {
        Tell(
            "Impossible as this seems, you don't seem to have a copy of the world you are trying to "
            "publish... I "
            "know, it confuses me, too.",
            "Missing World");
        return 0;
    }
    if (read == -2) {
        Tell(
            "Is it possible you have not yet set the version for your world? I can't do the publish thing "
            "without "
            "it being versioned first.",
            "Missing Version");
        return 0;
    }
    // The version names a folder: it must be one plain name.
    if (version.empty() || published.empty() || !platform::path::IsSafeComponent(version)) {
        Tell("I can't seem to find the files I need...", "Missing Data");
        return 0;
    }
    // World "Old Keep" at version 1.5 goes to Publish\Old_Keep\1.5\Old_Keep.zip, with the .txt
    // beside it. Each version has its own folder, so publishing a new one leaves the files of
    // earlier ones alone, while repeating a version replaces its files.
    const std::string publishRoot = ProgramFolder() + "\\Publish";
    const std::string worldRoot = publishRoot + "\\" + published;
    const std::string versionRoot = worldRoot + "\\" + version;
    const std::string zipPath = versionRoot + "\\" + published + ".zip";
    const std::string infoPath = versionRoot + "\\" + published + ".txt";
    std::string question = Printf(
        "This will create two files for you automatically.\r\n\r\n  The world ZIP  file: %s\r\n  The world "
        "INFO "
        "file: %s\r\n\r\nAfter they have been made, you will need to upload them to your web site, where "
        "they can "
        "be found by players.\r\n",
        zipPath, infoPath);
    question +=
        "This needs the archiver program \"zip\" installed (most systems have it in their package "
        "collection).\r\n\r\nDo you wish to proceed?";
    if (EditorAsk(question, "Confirm Publication Request", kBoxYesNo) != kAnswerYes) return 0;
    // Parents come first, so each folder exists before the one inside it is made.
    for (const std::string& folder : {publishRoot, worldRoot, versionRoot}) {
        if (!platform::fs::IsFolder(folder) && !platform::fs::CreateFolder(folder)) {
            Tell("Was unable to create directory:\r\n" + folder, "Failed");
            return 0;
        }
    }
    // The INFO file is a copy of this ini, so the published name has to be in it before the copy.
    WriteWorldIniKey(world, kWorldSection, "name", published);

    WorldInfoFields f;
    // The result code is ignored, since these keys are optional and a missing one is no reason to
    // stop.
    auto read7 = [&world](const char* key) {
        std::string v;
        ReadWorldIniKey(world, kWorldSection, key, v);
        if (v.size() > kInfoValueChars) v.resize(kInfoValueChars);
        return v;
    };
    f.status = read7("status");
    f.author = read7("author");
    f.authorEmail = read7("author_email");
    f.authorUrl = read7("author_url");
    f.homeUrl = read7("home_url");
    // The addresses are completed before the dialog opens, so the author sees and can correct what
    // will be published. They are not adjusted again afterwards.
    f.zipUrl = DefaultAddress(read7("zip_url"), published, "zip");
    f.iniUrl = DefaultAddress(read7("ini_url"), published, "txt");
    f.patches = ReadWorldPatches(world);
    if (!EditWorldInfo(published, version, f)) {
        Tell("I pretty much aborted the publishing.", "Cancelled");
        return 0;
    }
    // The patches and the fields below must reach the ini before it is copied and zipped, or the
    // uploaded files would carry the old values.
    WriteWorldPatches(world, f.patches);
    const std::pair<const char*, const std::string*> values[] = {
        {"author", &f.author},    {"author_email", &f.authorEmail}, {"author_url", &f.authorUrl},
        {"home_url", &f.homeUrl}, {"zip_url", &f.zipUrl},           {"ini_url", &f.iniUrl},
        {"status", &f.status},
    };
    for (const auto& [key, value] : values) WriteWorldIniKey(world, kWorldSection, key, *value);

    std::string ini;
    WorldIniPath(world, ini);
    // Clears the INFO file of an earlier run, so publishing the same version again starts afresh.
    platform::fs::Delete(infoPath);
    if (!platform::fs::Copy(ini, infoPath, false)) {
        Tell("Was unable to create INFO file", "Failed");
        return 0;
    }
    int exitCode = 0;
    // Runs after the INFO file is made. A failure here returns 0 but leaves that file in place, as
    // the message says.
    if (!RunArchiver(zipPath, WorldFolderPath(world), exitCode)) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "The archiver could not make the world's ZIP file (exit status %d), so there is nothing to "
            "upload yet.  The INFO file was made.",
            exitCode);
        Tell(text, "Failed");
        return 0;
    }
    const std::string desktop = DesktopFolder();
    const std::string notes = (desktop.empty() ? versionRoot : desktop) + "\\publishing instructions.txt";
    // The notes are a convenience: if they cannot be written, nothing is opened, but the result is
    // still 1 because the archive and the INFO file exist.
    if (platform::fs::WriteAllAtomic(notes, Instructions(published, version, zipPath, infoPath, f)))
        EditorOpenFile(notes);
    return 1;
}
