/*
 * Turns a numeric index into one of the game's fixed strings: messages, dialog captions and some
 * sound file names share one table. Both public functions pass their index and a static buffer of
 * their own to Lookup, which copies the entry and returns the buffer. Callers thus get a copy that
 * lasts until the next call of the same function. Placeholders such as %s and %d are copied as
 * they stand; nothing here fills them in.
 */
#include "world/game_text.h"

#include <cstring>

namespace {

// Bytes in each static buffer, terminator included, so up to 3999 characters come back whole. The
// entries run to a few hundred at the longest; anything over the limit would be cut silently.
constexpr int kBodyBufferSize = 4000;

// An entry's place is its index, so adding or removing a line, even a blank one, changes what
// every later index returns. Adjacent literals join into one entry until a comma ends it: a comma
// dropped between two messages would merge them and move the rest up by one. With too few entries
// the array's tail would be null pointers, which Lookup would hand to strncpy; too many do not
// compile. Placeholders are part of an entry's contract: index 31 takes a number, then a string.
const char* const kGameTextTable[kGameTextCount] = {
    "It's wacky time!",
    "Select a spell first!",
    "Insufficient MP to cast spell!",
    "Your skill in this element is not high enough!",
    "You are paralyzed!",
    "Your hand is numb!",
    "Your spells are gagged!",
    "Um, that would be lag-killing!",
    "Only DuduRovove can fight here!",
    "This spell can only be cast on yourself!",
    "This demon cannot be tamed!",
    "That spell won't work here!",
    "You cannot use debuffs here!",
    "You can't use that spell on other players!",
    "You have 0% chance of success!",
    "PKers cannot use resurrection here.",
    "Cannot use resurrection here.",
    "Spell Failed!",
    "Your level is not high enough to use this item yet.",
    "Only the leader of the party can use that.",
    "Too soon to use that... try again later.",
    "You can not use that here.",
    "This player refuses all gifts.",
    "Try that again later.",
    "Ill-gotten goods cannot be shared.",
    "These are for your personal use only.",
    "I'm sorry, your name doesn't meet our current needs. Please choose another.",
    "Insufficient PP!",
    "Not Enough Funds!",
    "This spell costs more PP than you currently have",
    "Sorry, you can't afford that right now.",
    "You only have %d %s and cannot afford this many shares.",
    "",
    "",
    "",
    "Sorry, but you must play this game for at least 100 hours before you can create a guild of your own.  "
    "Perhaps you might consider joining one of the existing guilds until then.\r\n",
    "",
    "",
    "Your current incarnation has not attained a high enough level. You must be at least level 60 to create "
    "a new guild.\r\n",
    "Only party leaders can attack!",
    "This party is not accepting new members.\r\nYou do not join the party.",
    "Party is Locked",
    "",
    "",
    "Because I don't want anyone complaining that they 'accidentally' got marked as a cheater.  I have "
    "several hurdles for you to cross before you can actually cheat.  The first is that your FIRST cheat has "
    "to take place in solo mode.",
    "First Time Cheater",
    "In the Book of Options is a setting which won't let you use cheat codes with this character.  Until you "
    "turn that off, your requests to cheat will be ignored. Remember, being marked is permanent.",
    "Cheat Codes Not Enabled",
    "Sorry, you cannot use a cheat for the first time while in a PK Attack \r\nscene.  Leave the scene and "
    "then use the cheat.",
    "Not During a PK Attack",
    "Carrying out this action will sully your so-far unblemished vessa, and forever mark it as a "
    "cheater.\r\n\r\nDo you wish to lower this vessa (%s) into the gutter of decrepitude?",
    "Sully Your Vessa?",
    "%s's pet %s has run away!",
    "%s's pet %s has gone wild!",
    "Your pet %s has succumbed in battle and been returned to the pen.",
    "petDead.wav",
    "Your pet %s earned %d experience points.",
    "Your pet %s is now level %d!",
    "%s's pet %s is embarassed to perform in public for its cheating master!",
    "%s's pet %s refuses to perform for its weak master!",
    "%s is confused and strikes wildly.",
    "%s has tamed the %s!",
    "Your level is not high enough.",
    "You are not trained for this.",
    "You join %s's party.",
    "The KEP server has disconnected you after being AFK for %d minute%s, per this server's 'maxAFK' rule.",
    "PK ATTACK %s",
    "",
    "",
    "To purchase %d halo points would cost %d PP, \r\nand you only have %d PP.",
    "Each hand training session costs %d PP, and you don't have that much.",
    "Each element training session costs %d PP, and you don't have that much.",
    "",
    "Your attack is magnificent!",
    "Your spell is magnificent!",
    "Your vessa is stuck in the aetherium, try again later.",
    "Flee.wav",
    "FleeFailed.wav",
    "You attempt to flee, but are drawn back...",
    "Your rating decreases by %d points",
    "Your rating increases by %d points",
    "The world mourns your loss of level.",
    "Incarnate.wav",
    "You attack the enemy with glee!",
    "While still weary from your last attack, you attack anyway.",
    "You are too weary from your last attack.",
    "Your victim is too far away!",
    "PKAttack.wav",
    "%s has challenged you to a PK Fight!",
    "",
    "Reporting score to ladder.",
    "mag.wav",
    "wisely.wav",
    "This vessa was made by another player: its serial number is not yours.  If you incarnate it, it "
    "becomes yours.\r\n\r\nDo you want to take this vessa as your own?",
    "A Vessa From Another Player",
    "",
    "Your option to avoid modified quest files is switched off.  If you incarnate this vessa now, it will "
    "be PERMANENTLY MARKED AS A MODDER, which will limit your ability to reach the highest levels.\r\n\r\n"
    "Do you want to incarnate it anyway?",
    "Modified Quest Files",
    "This world has been changed since its author released it: its files are not those of its official "
    "version.  A vessa that plays it is PERMANENTLY MARKED AS A MODDER.\r\n\r\nDo you want to incarnate "
    "this vessa in the changed world?",
    "You have chosen to avoid modified quest files, so this vessa cannot enter a changed world.  Choose "
    "another world, or install the official version of this one.",
    "This vessa has played before without an official version of this world.  To enter this official "
    "version it must be"
    " PERMANENTLY MARKED as having played changed worlds.\r\n\r\nDo you want it to enter?",
    "World Version",
    "This vessa was admitted to this world as another author published it.  To enter this copy it must be"
    " PERMANENTLY MARKED as having played changed worlds.\r\n\r\nDo you want it to enter?",
    "This vessa was admitted to an official version of this world, but this copy of the world has no "
    "version.  To enter it the vessa must be"
    " PERMANENTLY MARKED as having played changed worlds.\r\n\r\nDo you want it to enter?",
    "This vessa was last saved by an old version of the game.  To play it with this version it must be"
    " PERMANENTLY MARKED as having played changed worlds.\r\n\r\nDo you want it to enter?",
    "Old Game Version",
    "",
    "This character is of a class unknown in the current version of this world.  Sometimes world developers "
    "find it necessary to remove old classes, and this would appear to be one of those times.",
    "Unknown Character Class",
    "",
    "",
    "The admin of this server has requested that no modder characters be selected on this server.  "
    "Please pick a different vessa to incarnate with.",
    "Server Rule 'noMod' in Effect",
    "The admin of this server has requested that only vessas played by the player who made them be "
    "selected on this server.  Please pick a different vessa to incarnate with.",
    "Server Rule 'noMigrate' in Effect",
    "",
    "",
    "The admin of this server has requested that no Player-Killer characters be selected on this server.  "
    "Please pick a different vessa to incarnate with.",
    "Server Rule 'noPK' in Effect",
    "The admin of this server has requested that only Player-Killer characters be selected on this server.  "
    "Please pick a different vessa to incarnate with.",
    "Server Rule 'allPK' in Effect",
    "You can't use that on yourself!",
    "placeholder for elvish",
};

// size must be at least 1, since size - 1 would wrap at zero; both callers pass 4000. The result
// is the buffer itself, so it is never null.
const char* Lookup(int index, char* buffer, std::size_t size) {
    // An index outside the table falls back to entry 0: both -1 and kGameTextCount give "It's
    // wacky time!", so that text in an odd place points to a bad index.
    if (index < 0 || index >= kGameTextCount) index = 0;
    // strncpy also fills the unused rest of the span with zeros, so nothing of a longer earlier
    // text stays behind a shorter one.
    std::strncpy(buffer, kGameTextTable[index], size - 1);
    // strncpy adds no terminator when the text fills the whole span, so the last byte is set by
    // hand.
    buffer[size - 1] = 0;
    return buffer;
}

}  // namespace

// All calls share one buffer, so a second call changes the text behind a pointer returned earlier.
// A caller that needs two messages at once must copy the first.
const char* GameText(int index) {
    static char body[kBodyBufferSize];
    // sizeof gives 4000 only because body is an array here; on a pointer it would give the
    // pointer's size.
    return Lookup(index, body, sizeof body);
}

// Reads the same table into a separate buffer, so a message and its caption can be held together:
// GameText(40) and GameTextCaption(41) give the locked-party message and its title, and neither
// call overwrites the other's result.
const char* GameTextCaption(int index) {
    static char caption[kBodyBufferSize];
    return Lookup(index, caption, sizeof caption);
}
