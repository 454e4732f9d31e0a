// The palette quantizer on a 640 × 512 RGBA picture to a 16-colour palette,
// by nearest colour and with error diffusion, and a 1024 × 1024 PNG loaded
// from a file and saved again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "image.h"

namespace {

// A smooth gradient with some noise, so that dithering has error to spread
// and PNG filters have something to do.
Image* gradient(int width, int height) {
    Image* image = image_create();
    image->loadBlank(width, height, 0);
    unsigned seed = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            auto noise = static_cast<std::uint8_t>((seed >> 16) & 15);
            image->set(x, y, Color4B{static_cast<std::uint8_t>(x * 255 / width + noise),
                                     static_cast<std::uint8_t>(y * 255 / height), static_cast<std::uint8_t>(noise * 8),
                                     255});
        }
    }
    return image;
}

void Quantize(benchmark::State& state) {
    bool nearestOnly = state.range(0) != 0;
    Color4B palette[16];
    for (int k = 0; k < 16; ++k)
        palette[k] = Color4B{static_cast<std::uint8_t>(k * 17), static_cast<std::uint8_t>(255 - k * 17),
                             static_cast<std::uint8_t>((k * 53) % 256), 255};
    Image* source = gradient(640, 512);
    for (auto _ : state) {
        state.PauseTiming();
        Image* image = image_create();
        image->loadBlank(640, 512, 0);
        image->copyFrom(source);
        state.ResumeTiming();
        image->quantize(palette, 16, nearestOnly);
        benchmark::DoNotOptimize(image->bytes());
        state.PauseTiming();
        image_destroy(image);
        state.ResumeTiming();
    }
    image_destroy(source);
    state.SetLabel(nearestOnly ? "nearest" : "dithered");
}
BENCHMARK(Quantize)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void LoadAndSavePng(benchmark::State& state) {
    std::string dir = "/tmp/orvane_bench_png_" + std::to_string(getpid());
    std::string in = dir + ".in.png", out = dir + ".out.png";
    Image* source = gradient(1024, 1024);
    source->saveFile(nullptr, in.c_str(), "png");
    image_destroy(source);
    for (auto _ : state) {
        Image* image = image_create();
        if (!image->loadFile(nullptr, in.c_str()) || !image->saveFile(nullptr, out.c_str(), "png"))
            state.SkipWithError("the picture did not load or save");
        image_destroy(image);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}
BENCHMARK(LoadAndSavePng)->Unit(benchmark::kMillisecond);

}  // namespace
