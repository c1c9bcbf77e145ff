/*
 * Checks that formation commands map to pieces counted from 0, with an exclusive upper end: the
 * last command itself gives 0, not 256.
 */
#include "minigames/minigame_services.h"

#include <gtest/gtest.h>

#include "hero/hero.h"

namespace {

TEST(FormationPieceForCommand, MapsTheCommandRange) {
    EXPECT_EQ(FormationPieceForCommand(kCmdFirstFormationPiece), 0);
    EXPECT_EQ(FormationPieceForCommand(kCmdFirstFormationPiece + 7), 7);
    EXPECT_EQ(FormationPieceForCommand(kCmdLastFormationPiece - 1), 255);
    EXPECT_EQ(FormationPieceForCommand(kCmdLastFormationPiece), 0);
}

}  // namespace
