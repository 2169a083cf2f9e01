/*
 * Spreads the pieces of jobs over two threads that draw from one queue under one mutex. start
 * queues a job; help, on the helper thread, and wait_for_piece, on the run's thread, both claim
 * pieces through do_piece_of, which gives up the lock while a piece runs. Without a helper the
 * queue stays empty and do_pieces_up_to does the work in the caller.
 */
#include "pipeline/shared_work.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <string_view>
#include <system_error>
#include <utility>

namespace skyflag {

namespace {

// Starts a thread that takes no asynchronous signal.
template <typename Function>
std::thread start_without_signals(Function function) {
    // The mask is changed only around the creation of the thread; the destructor puts it back also
    // when std::thread throws.
    struct BlockedSignals {
        sigset_t previous;
        BlockedSignals() {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, &previous);
        }
        ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    } blocked;
    return std::thread(std::move(function));  // the new thread inherits the blocked signals
}

int cores_of_this_process() {
    cpu_set_t cores;
    // An unreadable affinity mask counts as one core, so no helper is chosen on its account.
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return CPU_COUNT(&cores);
}

}  // namespace

bool helper_thread_wanted(const char* threadsVariable) {
    const std::string_view threads = threadsVariable != nullptr ? threadsVariable : "";
    if (threads == "1") return false;
    if (threads == "2") return true;
    return cores_of_this_process() > 1;
}

SharedWork::SharedWork(bool withHelper) {
    if (!withHelper) return;
    try {
        helper_ = start_without_signals([this] { help(); });
    } catch (const std::system_error&) {
        // No thread to be had (a limit on processes, say): the run does all its work on its own thread.
    }
}

SharedWork::~SharedWork() {
    if (!has_helper()) return;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the helper cannot miss it between testing its wait condition and
        // falling asleep.
        stopping_ = true;
    }
    workReady_.notify_one();
    helper_.join();
}

void SharedWork::start(Job& job, std::size_t pieces) {
    job.pieces_ = pieces;
    job.begun_ = 0;
    job.done_ = 0;
    // A job without pieces must not be queued: the helper would begin a piece that does not exist.
    if (!has_helper() || pieces == 0) return;
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(&job);
    }
    workReady_.notify_one();
}

// Begins the job's next piece (the lock held), does it unlocked and marks it done.
void SharedWork::do_piece_of(Job& job, Thread thread, std::unique_lock<std::mutex>& lock) {
    const std::size_t piece = job.begun_++;
    // A job leaves the queue when its last piece begins, not when it ends: of 3 pieces, claiming
    // piece 2 makes begun_ 3. The search is needed because the run's thread may work on a job that
    // is not at the front.
    if (job.begun_ == job.pieces_) waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &job));
    lock.unlock();
    std::exception_ptr failure;
    try {
        job.do_piece(piece, thread);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    // A piece that threw is marked done too, or a thread waiting for it would never wake.
    job.done_ |= std::uint64_t{1} << piece;
}

void SharedWork::finish_piece(Job& job, std::size_t piece) {
    if (piece >= job.pieces_) return;
    if (!has_helper()) return do_pieces_up_to(job, piece);
    std::unique_lock lock(mutex_);
    wait_for_piece(job, piece, lock);
    // The exchange clears the failure, so it is thrown once.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SharedWork::finish(Job& job) {
    if (job.pieces_ == 0) return;
    if (!has_helper()) return do_pieces_up_to(job, job.pieces_ - 1);
    std::unique_lock lock(mutex_);
    for (std::size_t piece = 0; piece < job.pieces_; ++piece) wait_for_piece(job, piece, lock);
}

// Without a helper the pieces run here, on the run's thread, and what they throw goes straight to the caller.
void SharedWork::do_pieces_up_to(Job& job, std::size_t piece) {
    // begun_ moves on only after the piece returns, so a piece that threw is done again by the
    // next call that reaches it.
    for (; job.begun_ <= piece; ++job.begun_) {
        job.do_piece(job.begun_, kRunThread);
        job.done_ |= std::uint64_t{1} << job.begun_;
    }
}

// With 4 pieces and the helper busy on the wanted piece 1, the run's thread does 2 and 3 before it
// sleeps.
void SharedWork::wait_for_piece(Job& job, std::size_t piece, std::unique_lock<std::mutex>& lock) {
    while (job.begun_ <= piece) do_piece_of(job, kRunThread, lock);
    while (!job.is_done(piece) && job.begun_ < job.pieces_) do_piece_of(job, kRunThread, lock);
    if (job.is_done(piece)) return;
    runWaits_ = true;
    // The helper notifies after whatever piece it ends, so the condition looks for this very
    // piece.
    jobDone_.wait(lock, [&] { return job.is_done(piece); });
    runWaits_ = false;
}

void SharedWork::help() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        do_piece_of(*waiting_.front(), kHelper, lock);
        if (runWaits_) jobDone_.notify_one();
    }
}

}  // namespace skyflag
