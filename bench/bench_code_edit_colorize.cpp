// The code editor's colouring: one frame's step of typical BASIC lines, the
// load of a large source, and a line far longer than a screen.
#include <benchmark/benchmark.h>

#include <string>

#include "code_edit.h"

namespace {

const char* const basicLine = "  IF score > 100 THEN PRINT \"win\", x + 1";

void BM_RangeStepOfTenBasicLines(benchmark::State& state) {
    CodeEdit editor;
    editor.setLanguageDefinition(CodeEdit::LanguageDefinition::ORVANE());
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(basicLine) + "\n";
    editor.setText(text);
    for (auto _ : state) editor.colorizeRange(0, 10);
}
BENCHMARK(BM_RangeStepOfTenBasicLines)->Unit(benchmark::kMicrosecond);

void BM_SetTextOfOneMebibyte(benchmark::State& state) {
    std::string text;
    while (text.size() < (1u << 20)) text += std::string(basicLine) + "\n";
    text.resize(1u << 20);
    CodeEdit editor;
    for (auto _ : state) editor.setText(text);
}
BENCHMARK(BM_SetTextOfOneMebibyte)->Unit(benchmark::kMillisecond);

void BM_LongStringLiteralLine(benchmark::State& state) {
    CodeEdit editor;
    editor.setText("x = \"" + std::string(200000, 'a') + "\"");
    for (auto _ : state) editor.colorizeRange(0, 1);
}
BENCHMARK(BM_LongStringLiteralLine)->Unit(benchmark::kMillisecond);

}  // namespace
