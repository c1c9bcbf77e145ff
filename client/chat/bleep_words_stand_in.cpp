/*
 * Answers -1 to every text without looking at it.
 */
#include "chat/bleep_words.h"

// stand-in
int FindBleepWord(std::string_view) {
    return -1;
}
