// Engine cost of one frame of the main screen on the sim backend (no trace written).
#include <benchmark/benchmark.h>

#include "app/sim_world.h"
#include "offline_world.h"
#include "platform/sdl/sdl_graphics.h"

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

// A frame drawn whole by SDL's software renderer (as where there is no GPU: screenshots, a
// browser without one), on screens that dim everything under them: the language picker and
// the parents' gate. Every frame is drawn, as if each one changed.
static void DimmedScreenDrawn(benchmark::State& state) {
    db::SimConfig cfg = offline_world();
    cfg.screenshots = true;
    db::SimWorld w(cfg);
    w.start();
    if (state.range(0)) w.game->goto_room(db::Room::room_lang);
    for (int i = 0; i < 5; ++i) w.frame();
    if (!state.range(0)) {
        // The parents' button, on the drawer out at the start: the gate opens.
        w.input->down(0, 83, 509);
        w.frame();
        w.input->up(0);
    }
    for (int i = 0; i < 60; ++i) w.frame();
    auto* gfx = dynamic_cast<db::SdlGraphics*>(w.sim->real_gfx());
    if (!gfx) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        gfx->redraw();
        w.frame();
    }
    state.SetLabel(state.range(0) ? "language picker" : "parents' gate");
}
BENCHMARK(DimmedScreenDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
