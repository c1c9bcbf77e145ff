#include "session/skin_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/hero_skin.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "packet_fixture.h"
#include "play/scene/actor_sprites.h"
#include "session/file_transfer_tables.h"
#include "session/peer_packet.h"
#include "session/player_identity.h"
#include "world/options.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

struct Xfer {
    std::uint32_t from;
    int code;
    std::int32_t b, c, d;
    std::string text;
};

// Two players in one process, each with its own program folder: each message is handed to the
// other side under its serial and folder.
class SkinTransferTest : public PacketTest {
protected:
    SkinTransferTest() {
        ResetFileTransfers();
        for (const char* side : {"asker", "owner"})
            std::filesystem::create_directories(programDir.Path() + "/" + side + "/skins");
        Be(kMe);
        Prefs().askForSkins = 1;
        Prefs().sendSkins = 1;
    }
    ~SkinTransferTest() override {
        ResetFileTransfers();
        SetProgramFolder("");
    }
    void Be(std::uint32_t serial) {
        SetPlayerSerial(serial);
        SetProgramFolder(programDir.Path() + (serial == kHost ? "/owner" : "/asker"));
    }

    static std::string Bytes(std::size_t n, int seed) {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 131 + std::size_t(seed)) & 0xFF);
        return s;
    }
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(programDir.Path() + "/" + relative, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(programDir.Path() + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) {
        return std::filesystem::exists(programDir.Path() + "/" + relative);
    }

    // The 'x' messages sent since the last call, read back as their receiver parses them.
    std::vector<Xfer> Taken(std::uint32_t from) {
        std::vector<Xfer> out;
        for (const Sent& s : sent) {
            if (s.line.size() < kPacketHeaderLength + 20 || s.line[3] != 'x') continue;
            const std::string p = s.line.substr(kPacketHeaderLength);
            Xfer x{from,
                   std::stoi(p.substr(0, 2), nullptr, 16),
                   std::int32_t(std::stoul(p.substr(2, 8), nullptr, 16)),
                   std::stoi(p.substr(10, 2), nullptr, 16),
                   std::int32_t(std::stoul(p.substr(12, 8), nullptr, 16)),
                   p.substr(20)};
            out.push_back(x);
        }
        sent.clear();
        return out;
    }
    // Runs the exchange until nobody sends, or until stopAfterData blocks reached the asker.
    void Run(std::uint32_t first, int stopAfterData = -1) {
        std::vector<Xfer> pending = Taken(first);
        int data = 0;
        while (!pending.empty()) {
            std::vector<Xfer> next;
            for (const Xfer& x : pending) {
                if (x.code == kXferData && stopAfterData >= 0 && data++ >= stopAfterData) return;
                const std::uint32_t receiver = x.from == kMe ? kHost : kMe;
                Be(receiver);
                std::string text = x.text;
                if (x.code == kXferAsk2) text = text.substr(0, text.find(','));  // the server's line
                OnFileTransferPacket(x.from, x.code == kXferAsk2 ? kXferAsk2 : x.code, x.b, x.c, x.d, x.text);
                for (Xfer& y : Taken(receiver)) next.push_back(y);
            }
            pending = std::move(next);
        }
        Be(kMe);
    }
};

TEST(XferBlockTest, EncodingStaysBetweenZeroAndQuestionMarkAndRoundTrips) {
    std::uint8_t bytes[kXferBlockBytes];
    for (int i = 0; i < kXferBlockBytes; ++i) bytes[i] = std::uint8_t(i * 4 + 3);
    const std::string text = EncodeXferBlock(bytes, kXferBlockBytes);
    ASSERT_EQ(text.size(), 128u);
    for (char ch : text) EXPECT_TRUE(ch >= '0' && ch <= '?') << ch;
    EXPECT_EQ(text.substr(0, 4), "0307");
    std::array<std::uint8_t, kXferBlockBytes> back{};
    ASSERT_TRUE(DecodeXferBlock(text, back));
    EXPECT_EQ(std::memcmp(back.data(), bytes, kXferBlockBytes), 0);
    EXPECT_FALSE(DecodeXferBlock(text.substr(0, 127), back));
    EXPECT_STREQ(XferCodeName(4), "DATA");
    EXPECT_STREQ(XferCodeName(6), "ASK2");
    EXPECT_STREQ(XferCodeName(7), "?");
}

TEST_F(SkinTransferTest, AMissingSkinComesOverInBlocksAndIsWornAtOnce) {
    for (std::size_t size : {std::size_t(1000), std::size_t(640)}) {  // 640: exactly ten blocks
        const std::string name = "knight" + std::to_string(size);
        const std::string original = Bytes(size, int(size));
        Write("owner/skins/" + name + ".bmp", original);
        Be(kMe);
        RequestSkin(kHost, name);
        Run(kMe);
        EXPECT_EQ(Read("asker/skins/" + name + ".bmp"), original) << size;
        EXPECT_FALSE(Exists("asker/skins/" + name + ".bmp.xfr"));
    }
    EXPECT_EQ(FilesReceived(), 2u);
    for (const auto& slot : Transfers().outgoing) EXPECT_EQ(slot.useCount, 0) << "thanked for";
}

TEST_F(SkinTransferTest, TheWearerOfAReceivedSkinShowsItAtOnce) {
    CDIB sheet;
    ASSERT_EQ(sheet.Create(7 * 40, 40, 3, nullptr), 1);
    // A figure in every frame: a sheet with nothing drawn counts as blank and is replaced.
    for (int y = 4; y < 28; ++y)
        for (int x = 0; x < 7 * 40; ++x) sheet.Row(y)[x] = x % 40 < 4 ? 3 : 9;
    std::string bmp;
    ASSERT_EQ(sheet.WriteBmp(bmp), 1);
    ASSERT_LT(bmp.size(), 50000u);
    Write("owner/skins/elm.bmp", bmp);
    Hero* wearer = FindOrAddHero(kHost, nullptr, nullptr);
    ASSERT_NE(wearer, nullptr);
    std::strcpy(wearer->skinName, "Elm");
    EXPECT_EQ(LoadHeroSkin(*wearer), 0) << "not here yet";
    Actor& inScene = PlaceActor(3, std::int32_t(kHost));
    std::strcpy(inScene.skinName, "ELM");
    LoadActorSprite(inScene, 0);
    EXPECT_EQ(inScene.frameCount, 0) << "no sheet, nor a class's own, to stand in";
    RequestSkin(kHost, "elm");
    Run(kMe);
    EXPECT_NE(HeroSkinImage(*wearer), nullptr);
    EXPECT_EQ(wearer->skinFrames, 7u);
    ASSERT_NE(inScene.sprite, nullptr) << "the scene shows the new skin at once";
    EXPECT_EQ(inScene.frameCount, 7);
    FreeActorSprite(inScene);
    FreeHeroSkin(*wearer);
}

TEST_F(SkinTransferTest, AnInterruptedTransferResumesFromWholeBlocks) {
    const std::string original = Bytes(1000, 5);
    Write("owner/skins/fern.bmp", original);
    RequestSkin(kHost, "fern");
    Run(kMe, 4);
    EXPECT_EQ(Read("asker/skins/fern.bmp.xfr").size(), 4u * 64) << "a whole number of blocks";
    ResetFileTransfers();
    Be(kMe);
    RequestSkin(kHost, "fern");
    Run(kMe);
    EXPECT_EQ(Read("asker/skins/fern.bmp"), original);
}

TEST_F(SkinTransferTest, ARequestResumesAMatchingPartialFileAndRestartsAWrongOne) {
    const std::string original = Bytes(1000, 7);
    Write("asker/skins/moss.bmp.xfr", original.substr(0, 640));
    Be(kMe);
    RequestSkin(kHost, "moss");
    std::vector<Xfer> ask = Taken(kMe);
    ASSERT_EQ(ask.size(), 1u);
    EXPECT_EQ(ask[0].d, 640);
    EXPECT_EQ(ask[0].c,
              int(FileByteSumBytewise(programDir.Path() + "/asker/skins/moss.bmp.xfr", 640) & 0xFF));

    Write("owner/skins/moss.bmp", original);
    Be(kHost);
    OnFileTransferPacket(kMe, kXferAsk, ask[0].b, ask[0].c, ask[0].d, "skins\\moss.bmp");
    std::vector<Xfer> offer = Taken(kHost);
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_EQ(offer[0].code, kXferInfo);
    EXPECT_EQ(offer[0].d, (10 << 16) | 1000) << "resumes at block 10";

    OnFileTransferPacket(kMe, kXferAsk, kHost, (ask[0].c + 1) & 0xFF, 640, "skins\\moss.bmp");
    offer = Taken(kHost);
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_EQ(offer[0].d, 1000) << "a partial file that differs starts again";

    Write("asker/skins/small.bmp.xfr", std::string(100, 'a'));
    Be(kMe);
    RequestSkin(kHost, "small");
    ask = Taken(kMe);
    EXPECT_EQ(ask[0].d, 0) << "100 bytes is no whole number of blocks";
}

TEST_F(SkinTransferTest, OffersAndBlocksNobodyAskedForAreRefused) {
    Be(kMe);
    struct Case {
        std::uint32_t from;
        const char* file;
        std::int32_t size;
    } cases[] = {
        {kHost, "skins\\unasked.bmp", 100},  // never requested
        {kGuest, "skins\\asked.bmp", 100},   // asked of someone else
        {kHost, "skins\\..\\asked.bmp", 100}, {kHost, "worlds\\asked.bmp", 100},
        {kHost, "skins\\asked.bmp", 60000},  // too large
    };
    RequestSkin(kHost, "asked");
    Taken(kMe);
    for (const Case& c : cases) {
        OnFileTransferPacket(c.from, kXferInfo, kMe, 0, c.size, c.file);
        EXPECT_TRUE(Taken(kMe).empty()) << c.file;
    }
    for (const auto& slot : Transfers().incoming) EXPECT_EQ(slot.handle, -1);
    OnFileTransferPacket(kHost, kXferData, kMe, 0, 0, std::string(128, '1'));
    EXPECT_TRUE(Taken(kMe).empty());

    // The owner serves only skins.
    Write("owner/secret.bmp", "x");
    Be(kHost);
    for (const char* file : {"..\\secret.bmp", "skins\\..\\secret.bmp", "secret.bmp", "skins\\"})
        OnFileTransferPacket(kMe, kXferAsk, kHost, 0, 0, file);
    EXPECT_TRUE(Taken(kHost).empty());
}

TEST_F(SkinTransferTest, ARepeatedBlockIsIgnoredAndTwoAskersShareASlot) {
    const std::string original = Bytes(300, 3);
    Write("owner/skins/bark.bmp", original);
    Be(kHost);
    OnFileTransferPacket(kMe, kXferAsk, kHost, 0, 0, "skins\\bark.bmp");
    OnFileTransferPacket(kGuest, kXferAsk, kHost, 0, 0, "skins\\bark.bmp");
    std::vector<Xfer> offers = Taken(kHost);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].c, offers[1].c);
    EXPECT_EQ(Transfers().outgoing[offers[0].c].useCount, 2);

    Be(kMe);
    RequestSkin(kHost, "bark");
    Taken(kMe);
    OnFileTransferPacket(kHost, kXferInfo, kMe, offers[0].c, 300, "skins\\bark.bmp");
    ASSERT_EQ(Taken(kMe).size(), 1u);
    std::uint8_t block[kXferBlockBytes];
    std::memcpy(block, original.data(), kXferBlockBytes);
    OnFileTransferPacket(kHost, kXferData, kMe, offers[0].c, 0, EncodeXferBlock(block, kXferBlockBytes));
    std::vector<Xfer> next = Taken(kMe);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].code, kXferGimme);
    EXPECT_EQ(next[0].d, 1);
    OnFileTransferPacket(kHost, kXferData, kMe, offers[0].c, 0, EncodeXferBlock(block, kXferBlockBytes));
    EXPECT_TRUE(Taken(kMe).empty()) << "a repeat asks for nothing";
}

// Each asker of a shared slot is served until it says thank you; asking again holds no second share.
TEST_F(SkinTransferTest, EveryAskerOfASharedSlotIsServedAndAskingAgainHoldsOneShare) {
    Write("owner/skins/reed.bmp", Bytes(200, 1));
    Be(kHost);
    for (std::uint32_t asker : {kMe, kGuest, kMe})
        OnFileTransferPacket(asker, kXferAsk, kHost, 0, 0, "skins\\reed.bmp");
    const std::vector<Xfer> offers = Taken(kHost);
    ASSERT_EQ(offers.size(), 3u);
    const int slot = offers[0].c;
    EXPECT_EQ(Transfers().outgoing[slot].useCount, 2);
    for (std::uint32_t asker : {kMe, kGuest, kForger}) {
        OnFileTransferPacket(asker, kXferGimme, kHost, slot, 1, {});
        const std::vector<Xfer> data = Taken(kHost);
        if (asker == kForger) {
            EXPECT_TRUE(data.empty()) << "not an asker";
            continue;
        }
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].code, kXferData);
        EXPECT_EQ(std::uint32_t(data[0].b), asker);
        EXPECT_EQ(data[0].d, 1);
    }
    for (std::uint32_t asker : {kForger, kMe, kMe, kGuest}) {
        OnFileTransferPacket(asker, kXferThankYou, kHost, slot, 0, {});
        EXPECT_EQ(Transfers().outgoing[slot].useCount, asker == kGuest ? 0 : 1 + (asker == kForger)) << asker;
    }
}

}  // namespace
}  // namespace packet_test
