// One GUI frame of the code editor's ImGui twin filling a 640 x 480 child
// window with coloured text, in a headless context: the window, the input
// reading, the visible lines and the draw list.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "imgui_code_edit.h"
#include "test_imgui_context.h"

namespace {

void frame(ImGui::ImCodeEdit& edit) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    edit.Render("code", ImVec2(640, 480));
    ImGui::End();
    ImGui::Render();
}

void BM_TwinFrameFullOfText(benchmark::State& state) {
    open_test_imgui(800, 600);
    {
        ImGui::ImCodeEdit edit;
        edit.SetLanguageDefinition(ImGui::ImCodeEdit::LanguageDefinition::CPlusPlus());
        std::string source;
        for (int i = 0; i < 10000; ++i)
            source += "    int value" + std::to_string(i) + " = compute(" + std::to_string(i) +
                      ", \"text\"); // a note that runs on past the right edge of the window\n";
        edit.SetText(source);
        edit.ColorizeRange(0, edit.GetTotalLines());
        for (int i = 0; i < 100; ++i) frame(edit);  // the comment pass done
        for (auto _ : state) frame(edit);
        state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext();
}
BENCHMARK(BM_TwinFrameFullOfText)->Unit(benchmark::kMicrosecond);

}  // namespace
