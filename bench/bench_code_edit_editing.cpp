// The code editor's editing: a key typed into a long text with its undo
// record and colouring request, Enter with markers to move, and the undo
// of a long word.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <unordered_set>

#include "code_edit.h"

namespace {

// Times single editing calls on a text of 10,000 lines of 39 letters. Each pass loads the text
// afresh and places the cursor with the clock stopped, because the edits change the text and would
// otherwise pile up from pass to pass.
std::string tenThousandLines() {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += std::string(39, 'a' + i % 26) + "\n";
    return text;
}

void BM_TypeALetterIntoLine5000(benchmark::State& state) {
    CodeEdit editor;
    const std::string text = tenThousandLines();
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        editor.setCursorPosition({5000, 20});
        state.ResumeTiming();
        // The line grows from 39 to 1,039 letters within a pass, so the time is an average over
        // short and long states of it.
        for (int i = 0; i < 1000; ++i) editor.enterCharacter('x');
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TypeALetterIntoLine5000)->Unit(benchmark::kMillisecond);

void BM_EnterWithMarkersToMove(benchmark::State& state) {
    CodeEdit editor;
    const std::string text = tenThousandLines();
    std::map<int, std::string> markers;
    std::unordered_set<int> breakpoints;
    for (int i = 0; i < 20; ++i) {
        // The numbers run from 1 to 9501 in steps of 500. Those for i from 10 up lie past 5000, so
        // about half the markers follow the cursor.
        markers[i * 500 + 1] = "error";
        breakpoints.insert(i * 500 + 2);
    }
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        editor.setErrorMarkers(markers);
        editor.setBreakpoints(breakpoints);
        editor.setCursorPosition({5000, 20});
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) editor.enterCharacter('\n');
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_EnterWithMarkersToMove)->Unit(benchmark::kMillisecond);

void BM_UndoAThousandLetterWord(benchmark::State& state) {
    CodeEdit editor;
    const std::string text = tenThousandLines();
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        editor.setCursorPosition({5000, 0});
        // Typing builds the undo history outside the timing; only the single undo call is
        // measured.
        for (int i = 0; i < 1000; ++i) editor.enterCharacter('w');
        state.ResumeTiming();
        editor.undo(1);
    }
}
BENCHMARK(BM_UndoAThousandLetterWord)->Unit(benchmark::kMillisecond);

}  // namespace
