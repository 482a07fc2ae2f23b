#include "platform/sdl/work_batch.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace db {

namespace {
constexpr int kMaxWorkers = 8;  // past this the jobs of a screen no longer get shorter
}

int WorkBatch::spare_cores() {
    return std::clamp(SDL_GetCPUCount() - 1, 1, kMaxWorkers);
}

WorkBatch::WorkBatch(std::function<void(std::size_t)> job, std::size_t n, int threads)
    : job_(std::move(job)), n_(n) {
    auto count = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(0, threads)));
    if (count == 0) return;
    // One thread from here, which starts the others: starting a thread waits for it to run,
    // and the calling thread has better things to do.
    more_ = count - 1;
    first_ = SDL_CreateThread(&WorkBatch::first_worker, "raster", this);
    // No threads here (nullptr): finish() does it all.
}

WorkBatch::~WorkBatch() { finish(); }

int WorkBatch::first_worker(void* self) {
    auto* b = static_cast<WorkBatch*>(self);
    std::vector<SDL_Thread*> others;
    for (std::size_t i = 0; i < b->more_; ++i) {
        SDL_Thread* t = SDL_CreateThread(&WorkBatch::worker, "raster", self);
        if (!t) break;
        others.push_back(t);
    }
    b->drain();
    for (SDL_Thread* t : others) SDL_WaitThread(t, nullptr);
    return 0;
}

int WorkBatch::worker(void* self) {
    static_cast<WorkBatch*>(self)->drain();
    return 0;
}

void WorkBatch::drain() {
    for (std::size_t i; (i = next_.fetch_add(1)) < n_;) job_(i);
}

void WorkBatch::finish() {
    drain();
    if (first_) SDL_WaitThread(first_, nullptr);
    first_ = nullptr;
}

}  // namespace db
