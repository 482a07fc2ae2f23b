// Engine cost of one frame of the main screen on the sim backend (no trace written).
#include <benchmark/benchmark.h>

#include "app/sim_world.h"
#include "offline_world.h"

static void MainScreenFrame(benchmark::State& state) {
    db::SimWorld w(offline_world());
    w.start();
    for (int i = 0; i < 200; ++i) w.frame();  // past the drawer's start-up show
    long n = 0;
    for (auto _ : state) {
        // A touch on a bare spot now and then keeps the idle call away: the main screen
        // is what is measured.
        if (n % 300 == 0) w.input->down(0, 288, 345);
        if (n % 300 == 1) w.input->up(0);
        ++n;
        w.frame();
    }
    if (w.game->room() != db::Room::room_main) state.SkipWithError("left the main screen");
    state.SetLabel("budget 50 us");
}
BENCHMARK(MainScreenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void MainScreenFrameWithTyping(benchmark::State& state) {
    db::SimWorld w(offline_world());
    w.start();
    for (int i = 0; i < 200; ++i) w.frame();
    int n = 0;
    const float keys[3][2] = {{96, 435}, {288, 435}, {480, 435}};
    for (auto _ : state) {
        if (n % 10 == 0) w.input->down(0, keys[(n / 10) % 3][0], keys[(n / 10) % 3][1]);
        if (n % 10 == 1) w.input->up(0);
        ++n;
        w.frame();
    }
    if (w.game->room() != db::Room::room_main) state.SkipWithError("left the main screen");
    state.SetLabel("budget 50 us");
}
BENCHMARK(MainScreenFrameWithTyping)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
