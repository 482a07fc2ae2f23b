// Jobs that need no app state (rasterizing pictures, reading them back from the cache), run
// on worker threads while the app thread does something else or helps. Each job has its own
// data; the app logic never runs here. Where no thread can be made (a browser without
// threads), finish() runs them all.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

struct SDL_Thread;

namespace db {

class WorkBatch {
public:
    // Starts jobs 0 .. n-1 on up to `threads` workers (never more than there are jobs);
    // jobs are taken in order, so the slowest should come first.
    WorkBatch(std::function<void(std::size_t)> job, std::size_t n, int threads);
    ~WorkBatch();  // finishes
    WorkBatch(const WorkBatch&) = delete;
    WorkBatch& operator=(const WorkBatch&) = delete;

    // Runs what no worker has taken yet on the calling thread, then waits for the workers.
    void finish();

    // Workers worth starting beside the calling thread on this machine.
    static int spare_cores();

private:
    static int first_worker(void* self);
    static int worker(void* self);
    void drain();

    std::function<void(std::size_t)> job_;
    std::size_t n_;
    std::atomic<std::size_t> next_{0};
    std::size_t more_ = 0;               // workers the first one starts
    SDL_Thread* first_ = nullptr;
};

}  // namespace db
