// Reading one long line and listing a wide folder. Time per byte (or per
// entry) must stay flat as the size grows: a line must not be copied again
// for every byte it gains.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file.h"
#include "file_info.h"
#include "lmp_interpreter.h"

namespace {

// Gives a benchmark its own new folder under /tmp and removes it, with everything in it, when the
// scope ends.
struct Scratch {
    Scratch() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array; assigning
        // to the string copies the name before the array goes away.
        char pattern[] = "/tmp/orvane-bench-file-XXXXXX";
        folder = mkdtemp(pattern);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
    std::string folder;
};

void ReadOneLongLine(benchmark::State& state) {
    lmp_init();
    Scratch scratch;
    const auto length = static_cast<std::size_t>(state.range(0));
    std::string path = scratch.folder + "/line.txt";
    FILE* out = fopen(path.c_str(), "wb");
    std::string line(length, 'x');
    fputs((line + "\n").c_str(), out);
    fclose(out);
    File* file = file_create();
    for (auto _ : state) {
        // The open sits inside the timed loop, so its fixed cost weighs most on the shortest line.
        file->open(path.c_str(), "rb", nullptr);
        char* text = nullptr;
        file->readLine(&text, nullptr);
        benchmark::DoNotOptimize(text);
        lmp_push_mem(text);
    }
    file_destroy(file);
    // Counts the x's only: at length 1,000 the file holds 1,001 bytes with its newline.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
    lmp_dispose();
}
BENCHMARK(ReadOneLongLine)->RangeMultiplier(10)->Range(1'000, 10'000'000)->Unit(benchmark::kMicrosecond);

void ListWideFolder(benchmark::State& state) {
    lmp_init();
    Scratch scratch;
    const auto count = static_cast<int>(state.range(0));
    // Empty files suffice, since only the listing is timed; a count of 100 makes f0.png to
    // f99.png.
    for (int i = 0; i < count; ++i) fclose(fopen((scratch.folder + "/f" + std::to_string(i) + ".png").c_str(), "wb"));
    DirectoryInfo* dir = directory_info_create(scratch.folder.c_str());
    for (auto _ : state) {
        // No .jpg exists here, so matches can come only from the second pattern.
        FileInfos* files = dir->getFiles("*.jpg;*.png", false);
        benchmark::DoNotOptimize(files->count());
        file_infos_destroy(files);
    }
    directory_info_destroy(dir);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    lmp_dispose();
}
BENCHMARK(ListWideFolder)->RangeMultiplier(10)->Range(100, 10'000)->Unit(benchmark::kMillisecond);

}  // namespace
