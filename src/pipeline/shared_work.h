#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace skyflag {

// The run's work shared with a helper thread on a second processor core. The run's thread hands over jobs made of
// independent pieces (start) and goes on with the work that must be done in order; the helper does the pieces of
// the jobs in the order the jobs were handed over, and the pieces of a job in their order. When the run's thread
// needs a piece's results (finish_piece), it does the pieces nobody has begun up to it, and while the helper is
// still at it, the job's further pieces; it waits only when no piece of the job is left to begin.
//
// Without a helper (a single core, or a forced one-thread run) finish does the whole job on the run's thread: the
// run then does everything itself, at the same points of its own sequence of steps.
//
// The helper takes no asynchronous signal: a stop signal is the run's thread's to handle, at a record boundary.
class SharedWork {
public:
    // Aligned to a cache line of its own, as are the objects derived from it: the counters change hands between
    // the cores with every piece, and nothing else should go along with them.
    // The thread doing a piece: a piece may keep its working data apart by thread, where it stays in the cache of
    // the core that uses it.
    enum Thread : std::size_t { kRunThread = 0, kHelper = 1, kThreads = 2 };

    class alignas(64) Job {
    public:
        virtual ~Job() = default;
        // One piece of the job; runs on either thread, and touches nothing that another piece of a started job
        // touches, but the working data of its thread. What it throws (running out of memory, say) is handed to the
        // run's thread by finish_piece.
        virtual void do_piece(std::size_t piece, Thread thread) = 0;

    private:
        friend class SharedWork;
        bool is_done(std::size_t piece) const { return (done_ >> piece & 1u) != 0; }

        std::size_t pieces_ = 0;
        std::size_t begun_ = 0;    // the pieces before this one were begun
        std::uint64_t done_ = 0;   // one bit per piece
    };

    static constexpr std::size_t kMaxPieces = 64;  // of a job

    explicit SharedWork(bool withHelper);
    ~SharedWork();  // stops the helper after the piece it is doing; every started job must be finished before
    SharedWork(const SharedWork&) = delete;
    SharedWork& operator=(const SharedWork&) = delete;

    bool has_helper() const { return helper_.joinable(); }
    // Hands over a job of at most kMaxPieces pieces; the job is not started again before it is finished.
    void start(Job& job, std::size_t pieces);
    // Returns when the piece is done; everything it wrote is then visible to the caller. Throws, on the run's
    // thread, what a piece of any job threw on either thread: the results of that piece are not there.
    void finish_piece(Job& job, std::size_t piece);
    // Returns when every piece of the job is done. What a piece throws on the helper thread is kept for
    // finish_piece, so that work can be put aside also while a failure unwinds the run.
    void finish(Job& job);

private:
    void help();  // the helper thread
    void do_piece_of(Job& job, Thread thread, std::unique_lock<std::mutex>& lock);
    void do_pieces_up_to(Job& job, std::size_t piece);
    void wait_for_piece(Job& job, std::size_t piece, std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable workReady_;  // a job was handed over, or the helper is to stop
    std::condition_variable jobDone_;    // the helper finished the last piece of a job
    std::deque<Job*> waiting_;           // jobs with pieces nobody has begun, oldest first
    bool runWaits_ = false;              // the run's thread waits for a piece
    bool stopping_ = false;
    std::exception_ptr failure_;         // the first thing a piece threw, not yet handed to the run's thread
    std::thread helper_;
};

// Whether a run uses a helper thread: SKYFLAG_THREADS=1 forces a one-thread run, SKYFLAG_THREADS=2 a helper even on
// a single core; otherwise a helper is used when the process may run on more than one core.
bool helper_thread_wanted(const char* threadsVariable);

}  // namespace skyflag
