/*
 * Checks the process's single event loop: messages posted to its queue, waits that end on a
 * message or a ready descriptor, and handlers run from inside a wait. The loop outlives each test,
 * so every test drains the queue first; a leftover message would end a wait early or be peeked in
 * place of the expected one.
 */
#include "platform/event_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using platform::EventLoop;
using platform::Message;

namespace {

void Drain() {
    Message m;
    while (EventLoop::Instance().Peek(m, true)) {
    }
}

TEST(EventLoop, PostFromAnotherThreadWakesTheWait) {
    Drain();
    auto& loop = EventLoop::Instance();
    std::thread poster([&] { loop.Post(Message{7, 0x464, 1, 2, 0}); });
    // No timeout: only the post can end this wait.
    loop.Wait(-1);
    poster.join();
    Message m;
    ASSERT_TRUE(loop.Peek(m, true));
    EXPECT_EQ(m.window, 7u);
    EXPECT_EQ(m.id, 0x464u);
    EXPECT_EQ(m.lParam, 2);
}

TEST(EventLoop, PeekKeepsOrderAndHonoursFilterAndRemove) {
    Drain();
    auto& loop = EventLoop::Instance();
    for (std::uint32_t i = 1; i <= 3; ++i) loop.Post(Message{i, 0x400 + i, 0, 0, 0});
    Message m;
    // Without removal the match is only copied out, so all three messages are still queued
    // afterwards.
    ASSERT_TRUE(loop.Peek(m, false, [](const Message& x) { return x.window == 2; }));
    EXPECT_EQ(m.id, 0x402u);
    EXPECT_EQ(loop.QueuedCount(), 3u);
    EXPECT_EQ(loop.RemoveIf([](const Message& x) { return x.window == 1; }), 1);
    ASSERT_TRUE(loop.Peek(m, true));
    EXPECT_EQ(m.window, 2u);
    ASSERT_TRUE(loop.Peek(m, true));
    EXPECT_EQ(m.window, 3u);
    EXPECT_FALSE(loop.Peek(m, true));
}

TEST(EventLoop, WatchedDescriptorRunsItsHandlerAndUnwatchInsideRoundIsHonoured) {
    Drain();
    auto& loop = EventLoop::Instance();
    int a[2], b[2];
    ASSERT_EQ(pipe(a), 0);
    ASSERT_EQ(pipe(b), 0);
    int calledA = 0, calledB = 0;
    // Declared before the first handler, which captures it by reference and so sees the id
    // assigned later.
    EventLoop::WatchId idB = 0;
    // Whichever runs first removes the other, which must then not run although it is ready too.
    EventLoop::WatchId idA = loop.Watch(a[0], EventLoop::kReadable, [&](unsigned ready) {
        EXPECT_TRUE(ready & EventLoop::kReadable);
        ++calledA;
        loop.Unwatch(idB);
    });
    idB = loop.Watch(b[0], EventLoop::kReadable, [&](unsigned) { ++calledB; });
    // Both pipes are made readable before the wait, so both handlers are due in the same round.
    ASSERT_EQ(write(a[1], "x", 1), 1);
    ASSERT_EQ(write(b[1], "y", 1), 1);
    loop.Wait(1000);
    // Only the first handler removes the other, so these counts rely on handlers running in the
    // order they were watched.
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 0);
    // The watch is removed before its descriptor is closed, since the number could be reused by
    // another file.
    loop.Unwatch(idA);
    for (int fd : {a[0], a[1], b[0], b[1]}) close(fd);
}

TEST(EventLoop, WaitReturnsAtOnceWhenMessagesAreQueued) {
    Drain();
    auto& loop = EventLoop::Instance();
    loop.Post(Message{1, 0x400, 0, 0, 0});
    loop.Wait(-1);  // must not block
    Drain();
    SUCCEED();
}

}  // namespace
