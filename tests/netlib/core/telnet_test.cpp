// Dial addresses, telnet negotiation and the receive filter of the TCP link.
#include <gtest/gtest.h>

#include <string>

#include "transports/dial_address.h"
#include "transports/telnet_negotiation.h"
#include "transports/telnet_stream.h"

namespace {

using namespace qfnet::telnet;

TEST(DialAddress, HostAndPort) {
    struct Case {
        const char* address;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"example.host:24000", "example.host", 24000},
        {"example.host/24000", "example.host", 24000},
        {"example.host", "example.host", 23},
        {"example.host:abc", "example.host", 23},
        {"example.host/0", "example.host", 0},
        {"example.host:-5", "example.host", 23},
        {"127.0.0.1:8000/9", "127.0.0.1", 8000},
        {"h:99999", "h", 23},
        {"h/24000x", "h", 24000},
        {"", "", 23},
    };
    for (const auto& c : cases) {
        auto dial = qfnet::ParseDialAddress(c.address);
        EXPECT_EQ(dial.host, c.host) << c.address;
        EXPECT_EQ(dial.port, c.port) << c.address;
    }
}

// Appending one char at a time keeps zero bytes, such as the 0 in the terminal type answer, where
// a C string would end early.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += char(v);
    return s;
}

TEST(TelnetNegotiation, AnswersAsTheTableSays) {
    struct Case {
        std::string in;
        std::string reply;
        const char* note;
    };
    // Options 1 and 3 are accepted when offered, and 3 when asked for; 24, 31 and 5 are declined
    // here. A finished subnegotiation that starts with 24 is answered with the terminal type, and
    // the others with IAC GA. In the last case IAC 7 discards the 24 already collected, so what
    // remains no longer asks for the type and gets the plain answer.
    const Case cases[] = {
        {Bytes({kIac, kDo, 3}), Bytes({kIac, kWill, 3}), "We WILL"},
        {Bytes({kIac, kDo, 24}), Bytes({kIac, kWont, 24}), " TERMTYPE "},
        {Bytes({kIac, kDo, 31}), Bytes({kIac, kWont, 31}), "We WON'T"},
        {Bytes({kIac, kDont, 3}), Bytes({kIac, kWont, 3}), " DON'T"},
        {Bytes({kIac, kWill, 1}), Bytes({kIac, kDo, 1}), "Please DO"},
        {Bytes({kIac, kWill, 3}), Bytes({kIac, kDo, 3}), "Please DO"},
        {Bytes({kIac, kWill, 5}), Bytes({kIac, kDont, 5}), "Please DON'T"},
        {Bytes({kIac, kWont, 1}), Bytes({kIac, kDont, 1}), " WON'T"},
        {Bytes({kIac, kGa}), "", " GO AHEAD "},
        {Bytes({kIac, kIac}), "", " UNKNOWN "},
        {Bytes({kIac, kSb, 24, 1, kIac, kSe}), Bytes({kIac, kSb, 24, 0}) + "DEC-VT100" + Bytes({kIac, kSe}),
         "Sent TERMTYPE "},
        {Bytes({kIac, kSb, 31, 1, kIac, kSe}), Bytes({kIac, kGa}), " SUB END"},
        // IAC and another byte inside a subnegotiation empties it.
        {Bytes({kIac, kSb, 24, kIac, 7, 9, kIac, kSe}), Bytes({kIac, kGa}), " SUB END"},
    };
    for (const auto& c : cases) {
        // A new negotiator for each case keeps a half-read command from one row out of the next.
        qfnet::TelnetNegotiator negotiator;
        std::string reply;
        std::string notes;
        // The x shows that the command has ended: for IAC DO 3 x, Take returns false three times
        // and then true.
        const std::string in = c.in + "x";
        for (std::size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(negotiator.Take(std::uint8_t(in[i]), reply, notes), i + 1 == in.size())
                << "only the trailing x is data";
        // Replies must match byte for byte, while a note may stand anywhere among the collected
        // notes.
        EXPECT_EQ(reply, c.reply) << c.note;
        EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
        EXPECT_EQ(negotiator.State(), 0);
    }
    // Four bytes of header, nine of name and two of trailer make 15, the size the next test
    // expects.
    std::string termType = Bytes({kIac, kSb, 24, 0}) + "DEC-VT100" + Bytes({kIac, kSe});
    EXPECT_EQ(termType.size(), 15u);
}

// The 500 letters overrun the buffer, yet none of them comes out as data. The 24 at the front
// survives, so the 15-byte terminal type answer still follows IAC SE.
TEST(TelnetNegotiation, SubnegotiationKeepsAtMostEightyBytes) {
    qfnet::TelnetNegotiator negotiator;
    std::string reply, notes;
    std::string in = Bytes({kIac, kSb, 24}) + std::string(500, 'a') + Bytes({kIac, kSe});
    for (char b : in) EXPECT_FALSE(negotiator.Take(std::uint8_t(b), reply, notes));
    EXPECT_EQ(reply.size(), 15u);
}

struct StreamRun {
    std::string delivered;
    std::string replies;
    std::string notes;
};

// Plays the input through one stream until it is used up and gathers what came out. chunk may not
// exceed the 4096 bytes of out.
StreamRun RunStream(const std::string& input, bool terminalOpen, std::int32_t chunk = 4096) {
    qfnet::TelnetStream stream;
    StreamRun run;
    std::string pending = input;
    qfnet::TelnetStream::Hooks hooks;
    hooks.terminalOpen = terminalOpen;
    hooks.showNotes = true;
    // Hands over at most size bytes and removes them from pending, so an empty pending reads as 0,
    // a link with nothing to say.
    hooks.receive = [&](char* buffer, std::int32_t size) {
        std::int32_t n = std::min<std::int32_t>(size, std::int32_t(pending.size()));
        pending.copy(buffer, std::size_t(n));
        pending.erase(0, std::size_t(n));
        return n;
    };
    hooks.reply = [&](const std::string& bytes) { run.replies += bytes; };
    hooks.note = [&](const std::string& text) { run.notes += text; };
    char out[4096];
    // A Read may return 0 while input remains, when all it took was negotiation, so the loop also
    // asks for an empty pending. The guard ends a run that makes no progress.
    for (int guard = 0; guard < 1000; ++guard) {
        std::int32_t got = stream.Read(out, chunk, hooks);
        if (got == 0 && pending.empty()) break;
        run.delivered.append(out, std::size_t(got));
    }
    return run;
}

TEST(TelnetStream, NegotiatesOnlyWhileTheTerminalIsOpenAndNeverInsideLobbyLines) {
    std::string iacIac = Bytes({kIac, kIac});
    auto closed = RunStream("a" + iacIac + "b", false);
    EXPECT_EQ(closed.delivered, "a" + iacIac + "b");
    EXPECT_EQ(closed.notes, "");

    auto open = RunStream("a" + iacIac + "b", true);
    EXPECT_EQ(open.delivered, "ab");
    EXPECT_NE(open.notes.find(" UNKNOWN "), std::string::npos);

    // The first IAC DO 1 lies between ":qf1" and the carriage return and passes through untouched.
    // The second comes after the return, so it is removed and answered with WONT 1.
    std::string doEcho = Bytes({kIac, kDo, 1});
    auto lobby = RunStream(":qf1" + doEcho + "\r" + doEcho + "z", true);
    EXPECT_EQ(lobby.delivered, ":qf1" + doEcho + "\rz");
    EXPECT_EQ(lobby.replies, Bytes({kIac, kWont, 1}));
}

// With three bytes per Read, the 19 delivered bytes need at least seven calls, so state has to
// survive from one call to the next.
TEST(TelnetStream, SmallReadsDeliverEverythingInOrder) {
    std::string input = "login: " + Bytes({kIac, kWill, 1}) + ":QF1abc\rrest";
    auto run = RunStream(input, true, 3);
    EXPECT_EQ(run.delivered, "login: :QF1abc\rrest");
    EXPECT_EQ(run.replies, Bytes({kIac, kDo, 1}));
}

}  // namespace
