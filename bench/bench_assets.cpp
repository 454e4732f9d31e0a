// The editing side's assets at their largest: a sprite of 512 frames of
// 32 × 32 saved and loaded, a source of 1 MiB loaded into the code editor,
// and the coding-tips scan of a 10,000-line source on the work queue's
// worker.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "asset_kinds.h"
#include "image.h"
#include "imgui_code_edit.h"
#include "lmp_interpreter.h"
#include "work_queue.h"

namespace {

// Times three kinds of editor work: writing and reading back a large sprite file, filling a code
// widget with text, and a round trip through a work queue. The two sprite benchmarks build their
// picture with full_sprite, which ties it to a path in one temporary folder made on first use.
// Every benchmark calls lmp_init before it creates anything, and keeps its set-up outside the
// loop.
std::string scratch_file(const char* name) {
    static const std::string folder = [] {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        // If it fails and returns null, the files go straight into /tmp.
        char pattern[] = "/tmp/bench-assets-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder + "/" + name;
}

AssetSprite* full_sprite(const std::string& path) {
    AssetSprite* sprite = AssetSprite::create(32, 32);
    sprite->open(path.c_str());
    for (int f = 0; f < AssetSprite::MAX_FRAMES; ++f) {
        Image* image = sprite->addFrame(32, 32, 0.1f)->image();
        // Each frame is the same diagonal pattern moved by one colour index, so neighbouring
        // frames differ and frame 16 equals frame 0. The last pixel of frame 511 gets (31 + 31 +
        // 511) % 16 = 13.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) image->set(x, y, (x + y + f) % 16);
    }
    return sprite;
}

void BM_SpriteSave512Frames(benchmark::State& state) {
    lmp_init();
    AssetSprite* sprite = full_sprite(scratch_file("save.sprite"));
    for (auto _ : state) {
        // Set again on each pass, so that every save starts from a changed asset whatever the last
        // one did to the mark.
        sprite->dirty(true);
        benchmark::DoNotOptimize(sprite->save(nullptr, false));
    }
    sprite->unload();
    Asset::destroy(*sprite);
}
BENCHMARK(BM_SpriteSave512Frames)->Unit(benchmark::kMillisecond);

void BM_SpriteLoad512Frames(benchmark::State& state) {
    lmp_init();
    AssetSprite* made = full_sprite(scratch_file("load.sprite"));
    made->dirty(true);
    made->save(nullptr, true);
    Asset::destroy(*made);
    // A second sprite reads the file by path, so nothing the first one held in memory can shorten
    // the load.
    AssetSprite* sprite = AssetSprite::create();
    sprite->open(scratch_file("load.sprite").c_str());
    for (auto _ : state) {
        sprite->load();
        benchmark::DoNotOptimize(sprite->getFrameCount());
        // Unloading is kept out of the time, and each load starts from an unloaded sprite.
        state.PauseTiming();
        sprite->unload();
        state.ResumeTiming();
    }
    Asset::destroy(*sprite);
}
BENCHMARK(BM_SpriteLoad512Frames)->Unit(benchmark::kMillisecond);

void BM_SourceIntoCodeEditor1MiB(benchmark::State& state) {
    lmp_init();
    ImGui::CreateContext();
    std::string source;
    for (int i = 0; source.size() < 1048575; ++i)
        source += "  x" + std::to_string(i) + " = CALL(\"text\", " + std::to_string(i * 7) + ") ' note\n";
    source.resize(1048575);
    AssetCode* code = AssetCode::create();
    for (auto _ : state) {
        // A new widget per pass makes SetText fill an empty editor instead of replacing the same
        // text.
        code->widget(lmp_new<ImGui::ImCodeEdit>());
        code->widget()->SetText(source);
        benchmark::DoNotOptimize(code->widget()->GetTotalLines());
        state.PauseTiming();
        code->unload();
        state.ResumeTiming();
    }
    Asset::destroy(*code);
    ImGui::DestroyContext();
}
BENCHMARK(BM_SourceIntoCodeEditor1MiB)->Unit(benchmark::kMillisecond);

// Pushed, run on the one worker and handed back; the time is the whole
// round, the worker's scan within it.
void BM_CodingTips10000Lines(benchmark::State& state) {
    lmp_init();
    std::vector<std::string> lines;
    // The size is tested once per method, so the list ends slightly over: 49 whole classes of 202
    // lines and 26 methods of an open one give 10,003.
    for (int i = 0; lines.size() < 10000; ++i) {
        if (i % 50 == 0) lines.push_back("class Thing" + std::to_string(i));
        lines.push_back("  def Method" + std::to_string(i) + "(a, b)");
        lines.push_back("    x = a + b ' a comment about the sum");
        lines.push_back("    return x");
        lines.push_back("  enddef");
        if (i % 50 == 49) lines.push_back("endclass");
    }
    WorkQueueImpl queue;
    queue.startup("BENCH", 1);
    auto tips = std::make_shared<CodeTips>();
    for (auto _ : state) {
        tips->lines(lines);
        TaskCodeTips* task = TaskCodeTips::create(tips);
        // The loop after this polls without sleeping, and the task is freed only once it has
        // answered.
        queue.push(task);
        while (!task->responsed()) queue.update();
        task_free(task);
    }
    queue.shutdown();
}
BENCHMARK(BM_CodingTips10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
