// Work shared with the helper thread: every piece of every job is done once, and what it wrote is there when the
// run's thread has finished it, piece by piece or the whole job; jobs are handed over again and again, several at
// a time, as the reading ahead does. Without a helper the same comes out on the run's thread.
#include "pipeline/shared_work.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace skyflag {
namespace {

// Each piece adds its round's number to its own slot.
struct CountingJob final : SharedWork::Job {
    std::array<long, 16> slots{};
    long round = 0;
    void do_piece(std::size_t piece, SharedWork::Thread) override { slots[piece] += round; }
};

class SharedWorkRounds : public ::testing::TestWithParam<bool> {};

TEST_P(SharedWorkRounds, DoEveryPieceOnce) {
    SharedWork work(GetParam());
    EXPECT_EQ(work.has_helper(), GetParam());
    std::array<CountingJob, 4> jobs;
    long expected = 0;
    for (long round = 1; round <= 500; ++round) {
        CountingJob& job = jobs[round % jobs.size()];
        work.finish(job);  // its last round is done before it is handed over again
        job.round = round;
        work.start(job, 1 + round % job.slots.size());
        if (round % 3 == 0) work.finish_piece(job, round % job.slots.size());
    }
    for (CountingJob& job : jobs) work.finish(job);
    long total = 0;
    for (long round = 1; round <= 500; ++round) expected += round * (1 + round % 16);
    for (const CountingJob& job : jobs) {
        for (long slot : job.slots) total += slot;
    }
    EXPECT_EQ(total, expected);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutHelper, SharedWorkRounds, ::testing::Bool());

// While the helper does a piece, the run's thread finishing it does the job's pieces nobody has begun, then waits.
TEST(SharedWork, FinishingAPieceTheHelperIsDoing) {
    struct SlowFirstPiece final : SharedWork::Job {
        std::atomic<bool> firstBegun{false};
        std::array<std::thread::id, 8> doneBy{};
        void do_piece(std::size_t piece, SharedWork::Thread) override {
            if (piece == 0) {
                firstBegun = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            doneBy[piece] = std::this_thread::get_id();
        }
    } job;
    SharedWork work(true);
    work.start(job, job.doneBy.size());
    while (!job.firstBegun) std::this_thread::yield();
    work.finish_piece(job, 0);
    EXPECT_NE(job.doneBy[0], std::this_thread::get_id());
    EXPECT_NE(job.doneBy[0], std::thread::id());
    for (std::size_t piece = 1; piece < job.doneBy.size(); ++piece) {
        EXPECT_EQ(job.doneBy[piece], std::this_thread::get_id()) << "piece " << piece;
    }
}

// A piece that fails on the helper thread (out of memory, say) does not end the process there: its failure reaches
// the run's thread when it finishes a piece, once, and putting the job aside throws nothing.
TEST(SharedWork, APieceThatThrowsOnTheHelperFailsOnTheRunsThread) {
    // The run's thread waits in its piece until the helper has thrown in another, so the helper surely takes one.
    struct FailingOnTheHelper final : SharedWork::Job {
        std::atomic<bool> thrown{false};
        void do_piece(std::size_t, SharedWork::Thread thread) override {
            if (thread == SharedWork::kHelper && !thrown.exchange(true)) throw std::bad_alloc();
            while (!thrown) std::this_thread::yield();
        }
    } job;
    SharedWork work(true);
    work.start(job, 2);
    work.finish(job);
    ASSERT_TRUE(job.thrown);
    work.start(job, 1);
    EXPECT_THROW(work.finish_piece(job, 0), std::bad_alloc);
    work.start(job, 1);
    EXPECT_NO_THROW(work.finish_piece(job, 0));
}

}  // namespace
}  // namespace skyflag
