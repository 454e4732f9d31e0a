// The document viewer: one update of a 20 KB and of a 1 MB document of
// mixed elements in a headless ImGui context (the text is parsed and laid
// out whole on every frame), and showing a 1 MB document that holds 10,000
// comments.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "document_impl.h"
#include "stub_gui.h"
#include "test_imgui_context.h"

namespace {

const char* const Mixed =
    "## A heading of the section\n\n"
    "A paragraph of plain words with `inline code`, **strong text** and a [link](#a-heading) that runs on.\n"
    "A soft break, then more words to wrap at the edge of the window when it is narrow enough.\n\n"
    "- an item\n  - a nested item\n- another item\n\n"
    "| Name | Value |\n|------|-------|\n| one  | 1     |\n| two  | 2     |\n\n"
    "```\nlet x = 1\nprint x\n```\n\n";

std::string scratch(const char* name, const std::string& text) {
    std::string path = std::string("/tmp/bench_document_") + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string mixedOf(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += Mixed;
    return text;
}

void frame(DocumentImpl& document, Gui* gui) {
    ImGui::NewFrame();
    document.update(nullptr, gui);
    ImGui::Render();
}

void updateOf(benchmark::State& state, std::size_t bytes) {
    open_test_imgui(1280, 800);
    // As the driver's OpenGL backends: a long document's window holds more
    // than 65,536 vertices.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    std::string path = scratch("mixed.md", mixedOf(bytes));
    StubGui gui;
    DocumentImpl document;
    document.show(path.c_str(), nullptr, false);
    frame(document, &gui);
    for (auto _ : state) frame(document, &gui);
    document.hide();
    ImGui::DestroyContext();
    unlink(path.c_str());
}

void BM_Update20KB(benchmark::State& state) { updateOf(state, 20 * 1024); }
void BM_Update1MB(benchmark::State& state) { updateOf(state, 1024 * 1024); }

void BM_Show1MBWith10000Comments(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "words between comments <!-- a comment of some length -->";
    text += mixedOf(1024 * 1024 - text.size());
    std::string path = scratch("comments.md", text);
    for (auto _ : state) {
        DocumentImpl document;
        document.show(path.c_str(), nullptr, false);
        benchmark::DoNotOptimize(document.content().size());
    }
    unlink(path.c_str());
}

}  // namespace

BENCHMARK(BM_Update20KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Show1MBWith10000Comments)->Unit(benchmark::kMillisecond);
