// The painting commands at a large picture's size: the flood fill alone and
// as a command with its undo records and point set over 1024 × 1024, a
// stroke of 1,000 pointer moves with a pen of 8, and a plug-in command told about
// every pixel.
#include <benchmark/benchmark.h>

#include <vector>

#include "asset_kinds.h"
#include "commands_blocks.h"
#include "image.h"
#include "lmp_interpreter.h"
#include "shapes.h"

namespace {

constexpr int SIDE = 1024;

AssetSprite* big_sprite() {
    static bool ready = (lmp_init(), true);
    (void)ready;
    AssetSprite* sprite = AssetSprite::create(SIDE, SIDE);
    sprite->addFrame(SIDE, SIDE, 0.5f);
    sprite->beginEditing(nullptr);
    return sprite;
}

void BM_ShapesFill(benchmark::State& state) {
    std::vector<int> cells((std::size_t)SIDE * SIDE, 0);
    int value = 0;
    for (auto _ : state) {
        int next = value ^ 1;
        int count = shapes::fill(
            SIDE / 2, SIDE / 2, SIDE, SIDE, nullptr, nullptr, nullptr, nullptr, value, next,
            [&](int x, int y) { return cells[(std::size_t)y * SIDE + x]; },
            [&](int x, int y) { cells[(std::size_t)y * SIDE + x] = next; });
        benchmark::DoNotOptimize(count);
        value = next;
    }
}
BENCHMARK(BM_ShapesFill)->Unit(benchmark::kMillisecond);

void BM_CommandFill(benchmark::State& state) {
    AssetSprite* sprite = big_sprite();
    int colour = 1;
    for (auto _ : state) {
        sprite->setSelectedPaletteIndex(colour);
        Command* fill = createCommand(COMMAND_FILL);
        fill->frameIndex(0);
        fill->range(-1, -1, -1, -1);
        fill->begin(sprite, 5, 5);
        fill->redo(sprite);
        destroyCommand(fill);
        colour = colour % 15 + 1;
    }
    Asset::destroy(*sprite);
}
BENCHMARK(BM_CommandFill)->Unit(benchmark::kMillisecond);

void BM_PencilStroke(benchmark::State& state) {
    AssetSprite* sprite = big_sprite();
    sprite->setPenSize(8.0f);
    for (auto _ : state) {
        Command* pencil = createCommand(COMMAND_PENCIL);
        pencil->frameIndex(0);
        pencil->begin(sprite, 0, 0);
        // A hand's stroke: a few pixels per pointer move, across and back.
        for (int i = 0; i < 1000; ++i) pencil->update(sprite, 12 + i % 500 * 2, 100 + i / 500 * 40 + i % 7);
        pencil->end(sprite);
        pencil->redo(sprite);
        destroyCommand(pencil);
    }
    Asset::destroy(*sprite);
}
BENCHMARK(BM_PencilStroke)->Unit(benchmark::kMillisecond);

void BM_PluginEveryPixel(benchmark::State& state) {
    AssetSprite* sprite = big_sprite();
    for (auto _ : state) {
        auto* plugin = static_cast<CommandPlugin*>(createCommand(COMMAND_PLUGIN));
        plugin->frameIndex(0);
        plugin->begin(sprite, "bench", "");
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) plugin->plot(x, y, 0, 3);
        plugin->redo(sprite);
        Command* command = plugin;
        destroyCommand(command);
    }
    Asset::destroy(*sprite);
}
BENCHMARK(BM_PluginEveryPixel)->Unit(benchmark::kMillisecond);

}  // namespace
