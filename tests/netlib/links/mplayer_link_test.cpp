// The matching-service transport against a stand-in client library: the game joined, lines on
// channel 0 both ways, the lost link, and every way the open can fail, the library missing first.
#include <dlfcn.h>

#include "library_state.h"
#include "links_fixture.h"
#include "trace.h"
#include "transport.h"
#include "transports/direct_links.h"

namespace links_test {
namespace {

const std::string kFull = std::string(TEST_MPLAYER_DIR) + "/libtest_mplayer.so";
const std::string kPartial = std::string(TEST_MPLAYER_DIR) + "/libtest_mplayer_partial.so";

// The stand-in's own calls, reached through a handle of the test's that also keeps it loaded.
struct StandIn {
    void* handle = dlopen(kFull.c_str(), RTLD_NOW);
    template <class Fn>
    Fn Get(const char* name) {
        // Nothing checks the type given as Fn against the exported function, so every use must
        // spell out the exact signature.
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
    ~StandIn() {
        if (handle) dlclose(handle);
    }
};

// The session callback is a plain function with no context argument, so what it records has to
// live in a static.
std::vector<std::int32_t>& LinkLostCalls() {
    static std::vector<std::int32_t> calls;
    return calls;
}
std::int32_t OnSession(std::int32_t code, std::int32_t a, std::int32_t, char*, std::int32_t) {
    if (code == kSessionLinkLost) LinkLostCalls().push_back(a);
    return 0;
}

class MplayerLinkTest : public LinksFixture {
protected:
    void SetUp() override {
        LinksFixture::SetUp();
        // The lookups that follow need a loaded handle, so the setup stops here without one.
        ASSERT_NE(standIn_.handle, nullptr) << dlerror();
        standIn_.Get<void (*)()>("TestMplayerReset")();
        LinkLostCalls().clear();
    }
    void TearDown() override {
        LinksFixture::TearDown();
        qfnet::SetMplayerLibraryName("");
    }
    // A member outlives SetUp and TearDown, so the counters can still be read after CloseMplayer
    // has let go of the library.
    StandIn standIn_;
};

// No library name is set here. The opens answer -1, while reads, writes and the close answer 0, so
// callers can use them without checking first.
TEST_F(MplayerLinkTest, WithoutTheServiceTheOpenFailsCleanly) {
    EXPECT_EQ(OpenMplayer(), -1);
    EXPECT_EQ(IsMplayerOpen(), 0);
    EXPECT_EQ(qfnet::TransportFor(kNetworkMplayer)->open(), -1);
    EXPECT_EQ(WriteMplayerChannel(0, "x", 1), 0);
    char buffer[8];
    EXPECT_EQ(ReadMplayerChannel(0, nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(OpenMplayerChannel(0), -1);
    EXPECT_EQ(CloseMplayer(), 0);
    std::int32_t count = 9, host = 9;
    EXPECT_EQ(QFNGetMplayerCount(&count, &host), 0);
}

TEST_F(MplayerLinkTest, AMissingEntryPointRefusesTheLibrary) {
    qfnet::SetMplayerLibraryName(kPartial);
    EXPECT_EQ(OpenMplayer(), -1);
    EXPECT_EQ(IsMplayerOpen(), 0);
    auto trace = qfnet::RecentTraceLines();
    ASSERT_FALSE(trace.empty());
    // The check is on the newest trace line, so nothing may be logged after the missing name.
    EXPECT_EQ(trace.back(), "OpenMplayer: no entry point MPDisableJoinLeaveNotification");
}

TEST_F(MplayerLinkTest, FailedStepsDestroyAndFree) {
    struct Case {
        int init, load, join;
        int destroys;
    };
    // A failed init leaves nothing to destroy, hence 0. A load result of 3 or a join result of 4
    // comes after a good init, so one destroy must follow.
    const Case cases[] = {{1, 0, 0, 0}, {0, 3, 0, 1}, {0, 0, 4, 1}};
    qfnet::SetMplayerLibraryName(kFull);
    for (const Case& c : cases) {
        // Without a reset for each case the destroy count of the second would carry into the
        // third.
        standIn_.Get<void (*)()>("TestMplayerReset")();
        standIn_.Get<void (*)(int, int, int)>("TestMplayerSetResults")(c.init, c.load, c.join);
        EXPECT_EQ(OpenMplayer(), -1);
        EXPECT_EQ(IsMplayerOpen(), 0);
        EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerDestroyCalls")(), c.destroys)
            << c.init << c.load << c.join;
    }
}

TEST_F(MplayerLinkTest, AChannelThatWillNotOpenKeepsTheServiceLoaded) {
    qfnet::SetMplayerLibraryName(kFull);
    standIn_.Get<void (*)(int)>("TestMplayerRefuseGulps")(1);
    EXPECT_EQ(qfnet::TransportFor(kNetworkMplayer)->open(), -1);
    // The open reports failure although the game is joined, so the two answers differ: -1 from the
    // transport, 1 from IsMplayerOpen.
    EXPECT_EQ(IsMplayerOpen(), 1);
    EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerLeaveCalls")(), 0) << "the game is not left";
    EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerDestroyCalls")(), 0);
    standIn_.Get<void (*)(int)>("TestMplayerRefuseGulps")(0);
    EXPECT_EQ(qfnet::TransportFor(kNetworkMplayer)->open(), 0) << "a second try opens only the channel";
    EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerOpenGulps")(), 1);
    CloseMplayer();
}

TEST_F(MplayerLinkTest, JoinedGameCarriesLinesOnChannelZero) {
    qfnet::SetMplayerLibraryName(kFull);
    // This 1 comes back below as the host value and again as isHost.
    standIn_.Get<void (*)(std::int32_t)>("TestMplayerSetHost")(1);
    auto& lib = qfnet::Lib();
    lib.sessionCallback = OnSession;
    ASSERT_EQ(qfnet::TransportFor(kNetworkMplayer)->open(), 0);
    lib.networkType = kNetworkMplayer;
    EXPECT_EQ(IsMplayerOpen(), 1);
    EXPECT_STREQ(standIn_.Get<const char* (*)()>("TestMplayerLastGulpName")(), "default-multicast-gulp");
    // Channel 0 was opened by the transport under the default name; other channels carry their
    // number in theirs, so 3 becomes QFNET3.
    ASSERT_EQ(OpenMplayerChannel(3), 0);
    EXPECT_STREQ(standIn_.Get<const char* (*)()>("TestMplayerLastGulpName")(), "QFNET3");

    std::int32_t tladdr = 0, host = 0, count = 0;
    EXPECT_EQ(GetMplayerNetWorkInfo(&tladdr, &host), 0);
    EXPECT_EQ(tladdr, 2);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(QFNGetMplayerCount(&count, &host), 1);
    EXPECT_EQ(count, 2);
    // Four bytes hold three letters of "Tester" and the terminating null.
    char name[4];
    EXPECT_EQ(QFNGetMplayerName(name, sizeof name), 1);
    EXPECT_STREQ(name, "Tes") << "bounded by the caller's size";

    std::int32_t own = -1, ownTladdr = 0, isHost = 0;
    EXPECT_EQ(QFNGetMyNetworkInfo(&own, &ownTladdr, &isHost, 0x1234, 0), 1)
        << "numbered at once by the service";
    EXPECT_EQ(ownTladdr, 2);
    EXPECT_EQ(isHost, 1);
    QFNOpenChannel(1, 0);
    EXPECT_EQ(QFNWriteChannel(1, 0, "hello", 5), 5);
    // The header is made of QF, the channel digit 1 and the writer's address as two digits, 02.
    EXPECT_EQ(std::string(standIn_.Get<const char* (*)()>("TestMplayerWritten")()), SealedLine("QF102hello"));

    std::string line = SealedLine("QF107from peer");
    // Address 7 has to agree in three places: the player added here, the sender of the delivery
    // and the 07 inside the line.
    AddPlayer(0, 7);
    standIn_.Get<void (*)(std::int32_t, const char*, int)>("TestMplayerDeliver")(7, line.data(),
                                                                                 int(line.size()));
    // The step takes the message from the transport and sorts it onto channel 1, where
    // QFNReadChannel then finds it without its header.
    QFNStepper();
    char buffer[64];
    std::int32_t index = -1;
    ASSERT_GT(QFNReadChannel(1, &index, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "from peer");

    standIn_.Get<void (*)(int)>("TestMplayerSetLinkLost")(1);
    EXPECT_EQ(WriteMplayerChannel(0, "x", 1), 0);
    // One failed write gives exactly one call of the session callback.
    EXPECT_EQ(LinkLostCalls(), std::vector<std::int32_t>{0});

    EXPECT_EQ(CloseMplayer(), 0);
    EXPECT_EQ(IsMplayerOpen(), 0);
    // Channels 0 and 3 were both open, so the count has to fall from 2 to 0.
    EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerOpenGulps")(), 0) << "every channel was closed";
    EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerLeaveCalls")(), 1);
    EXPECT_EQ(standIn_.Get<int (*)()>("TestMplayerDestroyCalls")(), 1);
}

}  // namespace
}  // namespace links_test
