#pragma once
// The order of the view's incarnation: the steps that put the local vessa into the world, each
// supplied by the view, run in sequence with the few decisions between them.

#include <string_view>

inline constexpr int kControlsHelpIncarnations = 3;
inline constexpr std::string_view kGlobeQuestion =
    "You have not yet specified your position on Gaiea!  When the Book of Gaiea appears, click around on "
    "it until you find your preferred real-world location.  \r\nThen hold down the SHIFT key and click "
    "exactly where you think you ought to be.\r\nThis is just for fun and you can place yourself anywhere "
    "you like.  Ready to find yourself?";
inline constexpr std::string_view kGlobeCaption = "Place Yourself On Gaiea!";
inline constexpr std::string_view kGlobeCommand = "/earth";

class IncarnationSteps {
public:
    virtual ~IncarnationSteps() = default;
    // The record: in-progress mark, save, and slot 0 stamped as incarnated now.
    virtual void SaveAndStampVessa() = 0;
    // Guild score counters and relations reset; the name and guild packets to everybody.
    virtual void AnnounceVessa() = 0;
    // Visited links marked, scene left for the map, the character at the map's centre, spells
    // refreshed, the map's repaint and arrival checks armed, no spell selected.
    virtual void PlaceOnMap() = 0;
    // The trace line, the last incarnation name, hot keys 5 to 12 and the world travel.
    virtual void RememberIncarnation() = 0;
    // The frame moves the vessa to its own link on its own map.
    virtual void GoToVessaLink() = 0;
    // Clears the new vessa's start flag; true when it was set.
    virtual bool TakeStartFlag() = 0;
    virtual void DisarmArrivalChecks() = 0;
    // The full hero state to everybody, then the in-progress mark cleared.
    virtual void SendHeroState() = 0;
    virtual bool HasGlobePosition() = 0;
    // Once the player has answered the globe question (either way) it is not asked again.
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;
    virtual void RunSlashCommand(std::string_view line) = 0;
    virtual int ReadIncarnationCount() = 0;
    virtual void WriteIncarnationCount(int count) = 0;
    virtual void PostControlsHelp() = 0;
    // The sound, the roster row, the session flags, the guild-war window and the tactics book.
    virtual void FinishIncarnation() = 0;

    // The controls help is offered once per run.
    bool controlsHelpOffered = false;
};

void RunIncarnation(IncarnationSteps& steps);
