#include "platform/sdl/work_batch.h"

#include <algorithm>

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
    for (std::size_t i = 0; i < count; ++i) {
        SDL_Thread* t = SDL_CreateThread(&WorkBatch::worker, "raster", this);
        if (!t) break;  // no threads here: finish() does the rest
        threads_.push_back(t);
    }
}

WorkBatch::~WorkBatch() { finish(); }

int WorkBatch::worker(void* self) {
    static_cast<WorkBatch*>(self)->drain();
    return 0;
}

void WorkBatch::drain() {
    for (std::size_t i; (i = next_.fetch_add(1)) < n_;) job_(i);
}

void WorkBatch::finish() {
    drain();
    for (SDL_Thread* t : threads_) SDL_WaitThread(t, nullptr);
    threads_.clear();
}

}  // namespace db
