// Editing, undo, moves, line states and markers, run through both faces
// with one table each.
#include <gtest/gtest.h>

#include <optional>

#include "code_edit_faces.h"
#include "code_edit_utf8.h"

namespace {

// Runs one set of editing scenarios against two editors, reached through face types that offer the
// same static functions for each. Most tests load a text, place the cursor or a selection, apply
// an operation, and compare text, positions, undo records or markers. The fixture's face supplies
// the clipboard and its editor starts fresh for each test. The last tests use one editor class
// directly, for undo records, save points, the modified handler and read-only mode.
template <class Face>
class Editing : public testing::Test {
protected:
    Face face;
    typename Face::Editor editor;
};

using Faces = testing::Types<SdlFace, ImGuiFace>;
// Each typed test is compiled once per face, with TypeParam naming it. A further face must provide
// every static function the tests call.
TYPED_TEST_SUITE(Editing, Faces);

enum class Op { Enter, Type, Backspace, Delete, Indent, Unindent, Copy, Cut, Paste };

// One operation and what it should leave behind. An empty optional means that result is not
// checked, while text and record count are checked for every case.
struct EditCase {
    const char* name;
    std::string before;
    // Columns count characters, not bytes or screen cells. A tab is one column, so {0, 5} in "\t
    // abc" lies between b and c, and a two-byte character moves the cursor by one.
    Coordinates cursor;
    std::optional<std::pair<Coordinates, Coordinates>> selection;
    Op op;
    std::string argument;  // bytes typed, or the clipboard's text
    std::string after;
    std::optional<Coordinates> cursorAfter;
    // An operation that changes nothing must leave 0 here, or the user would get an undo step
    // without effect. A count above 0 also makes the test undo and redo the case.
    size_t records;
    // What the last record stores: inserted text for typing, removed text for deleting. For
    // indenting it holds one byte per line: 0x7F where a tab was added or taken, 0 for a skipped
    // empty line, or the number of spaces taken. "      x" loses four spaces and " \ty" one,
    // giving 4 and 1.
    std::optional<std::string> recordText;
    std::optional<std::string> clipboard;
};

// Built once and shared by both faces. In PasteCarriageReturnsOnly and TypeNoBytes, nothing
// remains to insert, and the selected x must then survive: the selection is removed only when
// something replaces it. A carriage return is dropped from a paste but kept when typed or loaded.
const std::vector<EditCase>& editCases() {
    static const std::vector<EditCase> cases = {
        {"EnterKeepsIndentation", "\t  abc", {0, 5}, {}, Op::Enter, "", "\t  ab\n\t  c", Coordinates{1, 3}, 1,
         "\n\t  ", {}},
        {"EnterAtColumnZero", "abc", {0, 0}, {}, Op::Enter, "", "\nabc", Coordinates{1, 0}, 1, "\n", {}},
        {"BackspaceJoinsLines", "x\ny\nabcdefg\nhij", {3, 0}, {}, Op::Backspace, "", "x\ny\nabcdefghij",
         Coordinates{2, 7}, 1, "\n", {}},
        {"BackspaceAtTextStart", "ab", {0, 0}, {}, Op::Backspace, "", "ab", Coordinates{0, 0}, 0, {}, {}},
        {"DeleteAtTextEnd", "ab", {0, 2}, {}, Op::Delete, "", "ab", Coordinates{0, 2}, 0, {}, {}},
        {"DeleteJoinsLines", "ab\ncd", {0, 2}, {}, Op::Delete, "", "abcd", Coordinates{0, 2}, 1, "\n", {}},
        {"DeleteSelection", "abcd", {0, 0}, std::pair{Coordinates{0, 1}, Coordinates{0, 3}}, Op::Delete, "", "ad",
         Coordinates{0, 1}, 1, "bc", {}},
        {"TypeTwoByteCharacter", "", {0, 0}, {}, Op::Type, "\xC3\xA9", "\xC3\xA9", Coordinates{0, 1}, 1, "\xC3\xA9",
         {}},
        {"TypeNothing", "ab", {0, 1}, {}, Op::Type, "", "ab", Coordinates{0, 1}, 0, {}, {}},
        {"TypeOverALineBreak", "ab\ncd", {0, 2}, std::pair{Coordinates{0, 2}, Coordinates{1, 0}}, Op::Type, "x",
         "abxcd", Coordinates{0, 3}, 1, "x", {}},
        {"PasteOverAWholeLine", "ab\ncd", {0, 0}, std::pair{Coordinates{1, 0}, Coordinates{1, 2}}, Op::Paste, "x",
         "ab\nx", Coordinates{1, 1}, 1, "x", {}},
        {"DeleteKeepsLoadedCarriageReturns", "a\r\nb\r", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{1, 2}},
         Op::Delete, "", "", Coordinates{0, 0}, 1, "a\r\nb\r", {}},
        {"TypeCarriageReturn", "ab", {0, 1}, {}, Op::Type, "\r", "a\rb", Coordinates{0, 2}, 1, "\r", {}},
        {"PasteDropsCarriageReturns", "", {0, 0}, {}, Op::Paste, "a\r\nb", "a\nb", Coordinates{1, 1}, 1, {}, {}},
        {"PasteInvalidBytes", "xy", {0, 1}, {}, Op::Paste, "\xFF\xC3", "x\xFF\xC3y", Coordinates{0, 3}, 1, {}, {}},
        {"PasteCarriageReturnsOnly", "xy", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{0, 1}}, Op::Paste, "\r\r",
         "xy", {}, 0, {}, {}},
        {"TypeNoBytes", "xy", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{0, 1}}, Op::Type, std::string("\0A", 2),
         "xy", {}, 0, {}, {}},
        {"PasteNothing", "xy", {0, 1}, {}, Op::Paste, "", "xy", Coordinates{0, 1}, 0, {}, {}},
        {"IndentSkipsEmptyLines", "a\n\nb", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{2, 1}}, Op::Indent, "",
         "\ta\n\n\tb", {}, 1, std::string("\x7F\0\x7F", 3), {}},
        {"IndentOneLine", "ab", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{0, 1}}, Op::Indent, "", "ab", {}, 0,
         {}, {}},
        {"UnindentSpacesThenTab", "      x\n \ty", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{1, 0}},
         Op::Unindent, "", "  x\n\ty", {}, 1, "\x04\x01", {}},
        {"UnindentKeepsTheSelectionInside", "\tab\n\tc", {0, 0}, std::pair{Coordinates{0, 3}, Coordinates{1, 2}},
         Op::Unindent, "", "ab\nc", {}, 1, "\x7F\x7F", {}},
        {"UnindentNothingToTake", "x\ny", {0, 0}, std::pair{Coordinates{0, 0}, Coordinates{1, 0}}, Op::Unindent, "",
         "x\ny", {}, 0, {}, {}},
        {"CopyTheCursorsLine", "ab\ncd", {1, 0}, {}, Op::Copy, "", "ab\ncd", {}, 0, {}, "cd"},
        {"CopySelection", "ab\ncd", {0, 0}, std::pair{Coordinates{0, 1}, Coordinates{1, 1}}, Op::Copy, "", "ab\ncd",
         {}, 0, {}, "b\nc"},
        {"CutWithoutSelection", "ab", {0, 1}, {}, Op::Cut, "", "ab", {}, 0, {}, "before"},
        {"CutSelection", "ab\ncd", {0, 0}, std::pair{Coordinates{0, 1}, Coordinates{1, 1}}, Op::Cut, "", "ad",
         Coordinates{0, 1}, 1, "b\nc", "b\nc"},
    };
    return cases;
}

TYPED_TEST(Editing, EditTable) {
    using F = TypeParam;
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        // A separate editor per case instead of the fixture's, so the record count starts at zero
        // each time.
        typename F::Editor editor;
        F::setText(editor, c.before);
        F::setCursor(editor, c.cursor);
        // Comes after the cursor is set, so the selection is the last state the operation sees.
        if (c.selection) F::select(editor, c.selection->first, c.selection->second);
        // For other operations the clipboard holds a known word, which shows whether a cut without
        // a selection wrote to it.
        this->face.setClipboard(c.op == Op::Paste ? c.argument : "before");
        switch (c.op) {
        case Op::Enter: F::enter(editor, '\n'); break;
        // The bytes of one character are packed into a single value. An empty argument becomes 0,
        // which types nothing.
        case Op::Type: F::enter(editor, c.argument.empty() ? 0 : packUtf8(c.argument.data(), int(c.argument.size()))); break;
        case Op::Backspace: F::backspace(editor); break;
        case Op::Delete: F::remove(editor); break;
        case Op::Indent: F::indent(editor); break;
        case Op::Unindent: F::unindent(editor); break;
        case Op::Copy: F::copy(editor); break;
        case Op::Cut: F::cut(editor); break;
        case Op::Paste: F::paste(editor); break;
        }
        EXPECT_EQ(F::text(editor), c.after);
        if (c.cursorAfter) {
            EXPECT_EQ(F::cursor(editor), *c.cursorAfter);
        }
        // A fatal check, because back() on an empty list is undefined. It ends the whole test, so
        // later cases do not run after a mismatch.
        ASSERT_EQ(F::records(editor).size(), c.records);
        if (c.recordText) {
            EXPECT_EQ(F::records(editor).back().text, *c.recordText);
        }
        if (c.clipboard) {
            EXPECT_EQ(this->face.clipboard(), *c.clipboard);
        }
        if (c.records > 0) {
            // The round trip has to restore the loaded text exactly, including carriage returns,
            // and then reach the same result again.
            F::undo(editor, 1);
            EXPECT_EQ(F::text(editor), c.before) << "after undo";
            F::redo(editor, 1);
            EXPECT_EQ(F::text(editor), c.after) << "after redo";
        }
    }
}

TYPED_TEST(Editing, RecordsKeepWhereTheChangeWas) {
    using F = TypeParam;
    auto& e = this->editor;
    F::setText(e, "x\ny\nabcdefg\nhij");
    F::setCursor(e, {3, 0});
    F::backspace(e);
    EXPECT_EQ(F::records(e)[0].start, Coordinates(2, 7));
    EXPECT_EQ(F::records(e)[0].end, Coordinates(3, 0));
    F::setText(e, "a\n\nb");
    F::select(e, {0, 0}, {2, 1});
    F::indent(e);
    // The tab added before "b" pushes the selection's end from column 1 to 2, so the same
    // characters stay selected.
    EXPECT_EQ(F::selection(e).second, Coordinates(2, 2));
}

TYPED_TEST(Editing, UnindentedSelectionDeletesAndUndoes) {
    using F = TypeParam;
    auto& e = this->editor;
    F::setText(e, "\tab\n\tc");
    F::select(e, {0, 3}, {1, 2});
    F::unindent(e);
    // Each end moves left by the tab taken from its own line: column 3 becomes 2 and column 2
    // becomes 1. Stale columns would make the next backspace remove the wrong range.
    EXPECT_EQ(F::selection(e), std::pair(Coordinates(0, 2), Coordinates(1, 1)));
    // Removes "\nc", the selected part of "ab\nc".
    F::backspace(e);
    EXPECT_EQ(F::text(e), "ab");
    // The deletion and the unindent are separate steps, so two calls are needed to reach the
    // loaded text.
    F::undo(e, 1);
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "\tab\n\tc");
}

TYPED_TEST(Editing, OverwriteIsUndoneAndRedone) {
    using F = TypeParam;
    auto& e = this->editor;
    F::setText(e, "abcd");
    F::overwrite(e, true);
    F::setCursor(e, {0, 1});
    for (char c : std::string("XYZ")) F::enter(e, static_cast<unsigned char>(c));
    EXPECT_EQ(F::text(e), "aXYZ");
    // Turned off before undoing, so restoring the replaced letters cannot depend on the mode being
    // on at that moment.
    F::overwrite(e, false);
    F::undo(e, 1);  // three letters over three letters are one step
    EXPECT_EQ(F::text(e), "abcd");
    F::redo(e, 1);
    EXPECT_EQ(F::text(e), "aXYZ");
    F::undo(e, 1);
    F::overwrite(e, true);
    // Q replaces d and gives "abcQ"; R is then added at the end. One undo reverses both, although
    // one replaced a letter and the other inserted one.
    F::setCursor(e, {0, 3});
    F::enter(e, 'Q');  // at the line's end an overwrite inserts
    F::enter(e, 'R');
    EXPECT_EQ(F::text(e), "abcQR");
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "abcd");
}

// Undoing one step takes a whole run of letters, while a larger count takes that many single
// records. Spaces and digits do not join the letters before them.
TYPED_TEST(Editing, UndoGroupsWordsAndStopsAtOthers) {
    using F = TypeParam;
    auto& e = this->editor;
    auto type = [&](const std::string& s) {
        for (char c : s) F::enter(e, static_cast<unsigned char>(c));
    };
    F::setText(e, "");
    type("hello");
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "");
    EXPECT_FALSE(F::canUndo(e));
    F::redo(e, 1);
    EXPECT_EQ(F::text(e), "hello");

    F::setText(e, "");
    type("a b");
    for (const char* expected : {"a ", "a", ""}) {
        F::undo(e, 1);
        EXPECT_EQ(F::text(e), expected);
    }
    F::setText(e, "");
    // A digit after a letter starts its own step, so one undo leaves "a".
    type("a1");
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "a");

    F::setText(e, "");
    type("abc");
    // Zero and negative counts do nothing.
    F::undo(e, 0);
    F::undo(e, -2);
    EXPECT_EQ(F::text(e), "abc");
    // With a count of 2 no grouping applies: "abc" loses c and b. A count of 1 would have emptied
    // the text.
    F::undo(e, 2);
    EXPECT_EQ(F::text(e), "a");
    // Only one record is left, so a count above what remains stops at the start.
    F::undo(e, 3);
    EXPECT_EQ(F::text(e), "");
    EXPECT_TRUE(F::canRedo(e));
    // A new edit after an undo discards the records that could have been redone.
    type("z");
    EXPECT_FALSE(F::canRedo(e));

    F::setText(e, "\tx");
    F::setCursor(e, {0, 2});
    // The break and the copied tab are one record, so a single undo removes both.
    F::enter(e, '\n');
    EXPECT_EQ(F::text(e), "\tx\n\t");
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "\tx");
}

TYPED_TEST(Editing, PasteOverSelectionUndoesToTheSelection) {
    using F = TypeParam;
    auto& e = this->editor;
    F::setText(e, "abcd");
    F::select(e, {0, 1}, {0, 3});
    this->face.setClipboard("xyz");
    F::paste(e);
    EXPECT_EQ(F::text(e), "axyzd");
    // One step brings back the replaced "bc" as well as the selection that covered it.
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "abcd");
    EXPECT_EQ(F::selection(e), std::pair(Coordinates(0, 1), Coordinates(0, 3)));
    F::redo(e, 1);
    EXPECT_EQ(F::text(e), "axyzd");
}

TYPED_TEST(Editing, MovesAndSelection) {
    using F = TypeParam;
    auto& e = this->editor;
    using C = Coordinates;
    // Lines of 6, 3, 9, 1, 1 and 40 characters, so vertical moves pass through lines too short for
    // the column.
    F::setText(e, "abcdef\nxyz\nlong line\nq\nr\n" + std::string(40, 'w'));
    F::setCursor(e, {0, 0});
    for (int i = 0; i < 3; ++i) F::moveRight(e, 1, true, false);
    EXPECT_EQ(F::selection(e), std::pair(C(0, 0), C(0, 3)));
    // Only the moving end steps back; the anchor stays at column 0.
    F::moveLeft(e, 1, true, false);
    EXPECT_EQ(F::selection(e), std::pair(C(0, 0), C(0, 2)));

    F::setCursor(e, {2, 4});
    // "xyz" has no column 4, so the cursor stops at its end, 3. Moving down again returns to
    // column 4 and meets the anchor, leaving an empty selection.
    F::moveUp(e, 1, true);
    EXPECT_EQ(F::selection(e), std::pair(C(1, 3), C(2, 4)));
    F::moveDown(e, 1, true);
    EXPECT_EQ(F::selection(e), std::pair(C(2, 4), C(2, 4)));

    F::setCursor(e, {5, 30});
    F::moveUp(e, 1, false);
    EXPECT_EQ(F::cursor(e), C(4, 1));
    F::moveDown(e, 1, false);  // the remembered column comes back
    EXPECT_EQ(F::cursor(e), C(5, 30));

    F::setCursor(e, {0, 1});
    F::moveRight(e, 1, true, false);
    F::setCursor(e, {0, 0});
    F::moveLeft(e, 1, false, false);  // stays, and the selection collapses
    EXPECT_EQ(F::cursor(e), C(0, 0));
    EXPECT_EQ(F::selection(e), std::pair(C(0, 0), C(0, 0)));
    F::setCursor(e, {1, 0});
    // From column 0 a left move goes to the end of the previous line, here column 6.
    F::moveLeft(e, 1, false, false);
    EXPECT_EQ(F::cursor(e), C(0, 6));

    F::setCursor(e, {1, 1});
    F::moveEnd(e, true);
    EXPECT_EQ(F::selection(e), std::pair(C(1, 1), C(1, 3)));
    // The anchor stays at column 1 while the cursor crosses it, and the pair is still reported
    // with the smaller position first.
    F::moveHome(e, true);
    EXPECT_EQ(F::selection(e), std::pair(C(1, 0), C(1, 1)));
    F::moveBottom(e, false);
    EXPECT_EQ(F::cursor(e), C(5, 40));
    F::moveTop(e, true);
    EXPECT_EQ(F::selection(e), std::pair(C(0, 0), C(5, 40)));

    F::setText(e, "a\nbb\nccc");
    F::selectAll(e);
    EXPECT_EQ(F::selection(e), std::pair(C(0, 0), C(2, 3)));
    F::setCursor(e, {99, -3});
    EXPECT_EQ(F::cursor(e), C(2, 0));
    F::moveRight(e, 1, false, false);  // the stored line exists, so this is safe
    EXPECT_EQ(F::cursor(e), C(2, 1));
}

TYPED_TEST(Editing, WordsAreRunsOfOneColour) {
    using F = TypeParam;
    auto& e = this->editor;
    F::setText(e, "hello+x");
    // Word bounds are read from glyph colours, so colouring has to run first. The "+" is coloured
    // apart from "hello" and ends that word at column 5, one past its last letter.
    F::colour(e);
    EXPECT_EQ(F::wordStart(e, {0, 3}), Coordinates(0, 0));
    EXPECT_EQ(F::wordEnd(e, {0, 3}), Coordinates(0, 5));
    EXPECT_EQ(F::wordStart(e, {0, 5}), Coordinates(0, 5));
    EXPECT_EQ(F::wordAt(e, {0, 3}), "hello");
    F::setCursor(e, {0, 2});
    // The last argument moves by word: from inside "hello" to its end.
    F::moveRight(e, 1, false, true);
    EXPECT_EQ(F::cursor(e), Coordinates(0, 5));
}

// The same keys are used for error markers and breakpoints, which have to move alike. The value b
// matters only for a range.
struct ReKeyCase {
    const char* name;
    std::vector<int> before;
    char primitive;  // i insertLine(a), r removeLine(a), R removeLine(a, b)
    int a, b;
    std::vector<int> after;
};

TYPED_TEST(Editing, MarkersStayOnTheirLines) {
    using F = TypeParam;
    const std::vector<ReKeyCase> cases = {
        {"RemovedLineDropsItsMarker", {5, 9}, 'r', 4, 0, {8}},
        {"InsertBeforeMovesDown", {5}, 'i', 4, 0, {6}},
        {"InsertBelowKeeps", {5}, 'i', 5, 0, {5}},
        {"RemoveRange", {2, 3, 4, 5, 7}, 'R', 2, 5, {2, 4}},
        {"RemoveAboveShifts", {1, 3}, 'r', 0, 0, {2}},
    };
    for (const ReKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        typename F::Editor e;
        // Twelve newlines make 13 lines, enough for every key and index in the table.
        F::setText(e, std::string(12, '\n'));
        std::map<int, std::string> markers;
        std::unordered_set<int> breakpoints;
        for (int k : c.before) {
            markers[k] = "m" + std::to_string(k);
            breakpoints.insert(k);
        }
        F::setMarkers(e, markers);
        F::setBreakpoints(e, breakpoints);
        if (c.primitive == 'i') F::insertLine(e, c.a);
        else if (c.primitive == 'r') F::removeLine(e, c.a);
        else F::removeLines(e, c.a, c.b);
        std::vector<int> keys;
        for (const auto& [k, message] : F::markers(e)) keys.push_back(k);
        EXPECT_EQ(keys, c.after);
        std::vector<int> points(F::breakpoints(e).begin(), F::breakpoints(e).end());
        // An unordered set has no fixed order, so the keys are sorted before comparing; the marker
        // map is already ordered.
        std::sort(points.begin(), points.end());
        EXPECT_EQ(points, c.after);
    }
}

TYPED_TEST(Editing, EnterAtTheEndOfAnErrorLineKeepsTheMarker) {
    using F = TypeParam;
    auto& e = this->editor;
    F::setText(e, "a\nbad\nc");
    F::setMarkers(e, {{2, "oops"}});
    F::setCursor(e, {1, 3});
    // Splitting at the end of "bad" puts the new line below it, so key 2 still names the faulty
    // line. The backspace removes that new line, not the marked one.
    F::enter(e, '\n');
    EXPECT_EQ(F::markers(e).count(2), 1u);
    F::backspace(e);
    EXPECT_EQ(F::markers(e).count(2), 1u);
}

TYPED_TEST(Editing, LineStatesFollowTheSavePoint) {
    using F = TypeParam;
    auto& e = this->editor;
    auto state = [&](int line) { return static_cast<int>(F::lines(e)[line].state); };
    F::setText(e, "x");
    EXPECT_EQ(state(0), 0);
    F::setCursor(e, {0, 1});
    F::enter(e, 'a');
    EXPECT_EQ(state(0), 1);
    F::setChangesSaved(e);
    EXPECT_EQ(state(0), 2);
    // A space does not group with the letter before it, so the following undo takes back just the
    // space and stops at the saved text.
    F::enter(e, ' ');
    EXPECT_EQ(state(0), 1);
    F::undo(e, 1);
    EXPECT_EQ(F::text(e), "xa");
    // The text equals the saved one again, but the line's state is 3, not the 2 it had right after
    // saving.
    EXPECT_EQ(state(0), 3);
}

TEST(UndoRecords, ARecordReversesAndReplaysOnEitherFace) {
    TestImGui gui;
    ImGui::ImCodeEdit twin;
    twin.SetText("ab");
    twin.SetCursorPosition({0, 2});
    twin.EnterCharacter('c');
    // A copy, not a reference into the editor's list. It can be undone and redone on the editor by
    // itself, without going through the editor's own undo.
    ImGui::ImCodeEdit::UndoRecord record = twin.GetUndoRecords().back();
    record.Undo(&twin);
    EXPECT_EQ(twin.GetText(), "ab");
    record.Redo(&twin);
    EXPECT_EQ(twin.GetText(), "abc");
    EXPECT_TRUE(record.Similar(&twin.GetUndoRecords().back()));
    EXPECT_FALSE(record.Similar(nullptr));
}

TEST(SavePoint, SavedOnlyWhileTheTextIsTheSavedOne) {
    SdlFace face;
    CodeEdit e;
    e.setText("x");
    EXPECT_TRUE(e.isChangesSaved());
    e.setCursorPosition({0, 1});
    e.enterCharacter('a');
    e.setChangesSaved();
    EXPECT_TRUE(e.isChangesSaved());
    e.enterCharacter(' ');
    EXPECT_FALSE(e.isChangesSaved());
    e.undo(1);
    EXPECT_TRUE(e.isChangesSaved());
    // The save point's record is dropped by a new edit after an undo.
    e.undo(1);
    // The editor again holds one record, as it did when saved, but "xb" is not the saved "xa". A
    // check based on the number of records alone would report it as saved.
    e.enterCharacter('b');
    EXPECT_EQ(e.getText("\n"), "xb");
    EXPECT_FALSE(e.isChangesSaved());
    e.setChangesCleared();
    EXPECT_EQ(static_cast<int>(e.lines()[0].state), 0);
}

TEST(Handlers, ModifiedHeardOncePerEditAndPerRecord) {
    CodeEdit e;
    int modified = 0;
    e.setModifiedHandler([&] { ++modified; });
    e.setText("ab");
    EXPECT_EQ(modified, 0);
    e.setCursorPosition({0, 2});
    e.enterCharacter('c');
    e.enterCharacter('d');
    EXPECT_EQ(modified, 2);
    // One undo step covers both grouped letters, and the handler runs for each record: 2 + 2 = 4.
    // Loading the text did not call it.
    e.undo(1);
    EXPECT_EQ(modified, 4);
    e.setCursorPosition({0, 0});
    e.backspace();  // nothing to remove: no handler
    EXPECT_EQ(modified, 4);
    EXPECT_FALSE(e.onKeyPressed(13));
    EXPECT_EQ(e.getCursorScrollRequest(), 1);
}

TEST(ReadOnly, CutOnlyCopiesAndIndentDoesNothing) {
    SdlFace face;
    CodeEdit e;
    e.setText("ab\ncd");
    e.setReadonly(true);
    e.setSelection({0, 0}, {1, 1});
    // The selected text reaches the clipboard but stays in the editor, and no undo record is made.
    e.cut();
    EXPECT_EQ(face.clipboard(), "ab\nc");
    // The selection spans two lines, which would be indented in a writable editor, so it is the
    // read-only state that stops it.
    e.indent();
    e.unindent();
    EXPECT_EQ(e.getText("\n"), "ab\ncd");
    EXPECT_TRUE(e.getUndoRecords().empty());
}

}  // namespace
