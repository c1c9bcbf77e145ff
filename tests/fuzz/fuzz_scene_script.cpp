// A downloaded world's scene script: the input becomes the lines of scene 1, started and run for at
// most 10,000 lines (200 when it shuffles) on a host with a virtual clock (packets and frame requests
// recorded and dropped), and goes raw through the tokenizer, conditions, both expansions and a
// data-table line.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/main_frame.h"
#include "fuzz_support.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "play/map/map_links.h"
#include "play/scene/scene_session.h"
#include "play/scene_block.h"
#include "play/script/dev_tables.h"
#include "play/script/scene_menu_wait.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "play/script/text_expansion.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "world/fixed_text.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

constexpr int kMaxLines = 10000;
// Each SHUFFLE makes 100,000 swaps; a loop of them at the full line budget takes minutes here.
constexpr int kMaxLinesWithShuffle = 200;
// The player, the local hero and the scene's host all get this serial, so the script runs as it
// does for the player who hosts the scene.
constexpr std::uint32_t kSerial = 0x00A1B2C3;
constexpr std::size_t kRawMax = 4096;
constexpr std::uint32_t kStepMs = 50;

// Builds the process-wide setting on the first call and keeps it for later inputs. The null
// backend and the virtual clock are chosen before the CMainFrame is constructed, so it starts on
// them.
CMainFrame* Frame() {
    static std::unique_ptr<CMainFrame> frame = [] {
        setenv("PLATFORM_BACKEND", "null", 1);
        platform::null_backend::UseVirtualClock(1000);
        platform::fs::SetCurrentFolder(fuzz_support::ScratchDir());
        SetProgramFolder("");
        auto f = std::make_unique<CMainFrame>();
        SetPlayerSerial(kSerial);
        SetCurrentWorldName("fuzz");
        PacketSendTap() = [](const SentPacketView&) {};
        MapFrameMessageTap() = [](std::uint32_t, std::uintptr_t, std::intptr_t) {};
        ScriptLogTap() = [](std::string_view) {};
        return f;
    }();
    return frame.get();
}

// Matches in any letter case and anywhere in the text, so "reshuffled" counts too; a false match
// only lowers the line budget. Adding to i, not subtracting from text.size(), keeps a text under 7
// characters from wrapping the unsigned size.
bool ContainsShuffle(std::string_view text) {
    constexpr std::string_view kWord = "SHUFFLE";
    for (std::size_t i = 0; i + kWord.size() <= text.size(); ++i) {
        std::size_t n = 0;
        while (n < kWord.size() && std::toupper(static_cast<unsigned char>(text[i + n])) == kWord[n]) ++n;
        if (n == kWord.size()) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Frame();
    const std::string_view text = fuzz_support::AsText(data, size);
    fuzz_support::WriteScratchFile("worlds/fuzz/quest.txt",
                                   "+SCENES\r\nSCENE 1\r\n" + std::string(text) + "\r\n-SCENES\r\n");
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kSerial;
    me.classNumber = 1;
    CopyFixedText(me.name, "Fuzzer");
    // The process lives through many inputs, so session, scene state and script stacks are reset
    // before the file is loaded; otherwise a result could depend on earlier inputs.
    TheSceneSession() = SceneSession{};
    ResetSceneState();
    SceneBlock& scene = *PacketScene();
    scene.hostSerial = kSerial;
    scene.role = kSceneHostRole;
    EmptyScriptStacks();
    LoadQuestFile(fuzz_support::ScratchDir() + "/worlds/fuzz/quest.txt");
    if (StartScene(1, 0) >= 0) {
        int state = kFightStateScript;
        const int maxLines = ContainsShuffle(text) ? kMaxLinesWithShuffle : kMaxLines;
        // A script can loop for ever, so the passes are bounded as well as ending on a negative
        // scriptLine.
        for (int i = 0; i < maxLines && scene.scriptLine >= 0; ++i) {
            int more = 0;
            // A wait lasts one pass at most: the clock moves 50 ms, the wait is advanced, and a
            // state still not back at script is forced there, so the budget goes to lines.
            if (state != kFightStateScript) {
                platform::null_backend::AdvanceTime(kStepMs);
                if (state == kFightStateMenu) ResolveSceneMenu(state, "");  // nobody picks from the pop-up
                AdvanceScriptWait(state, platform::clock::TickCount());
                if (state != kFightStateScript) state = kFightStateScript;  // no fight server here
            }
            ExecuteSceneLine(state, more);
        }
    }
    // Reached even when StartScene gives a negative result.
    const std::string raw(text.substr(0, kRawMax));
    QuestArgs args;
    SplitQuestArgs(raw.c_str(), args, kMaxQuestArgs);
    EvaluateCondition(raw);
    std::string buffer = raw;
    // Expansion happens in place, so 300 zero bytes give it room to grow: 4,096 raw bytes make a
    // 4,396-byte buffer.
    buffer.resize(raw.size() + 300, '\0');
    ExpandVariableRefs(buffer.data(), buffer.size());
    ExpandPercentCodes(raw, kQuestArgSize - 1);
    std::string key, value;
    ParseDevTableLine(raw, key, value);
    FreeQuestText();
    return 0;
}
