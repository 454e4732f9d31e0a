// The drawing plugin's functions as scripts call them, against a main
// driver that writes down what reaches it: each call's arguments as the
// driver receives them (defaults, optional colours, radians, the call
// forms), what the call answers and the errors it reports. The resources
// are made by the real windowless driver first; `record` then makes the
// recording driver the main one and `nodriver` leaves none.
#include <cstring>
#include <string>
#include <vector>

#include "plugin_script.h"
#include "recording_driver.h"

namespace {

// The script functions below are plain functions without room for a fixture pointer, so they find
// the current test's driver here. SetUp fills it in and TearDown clears it, before the driver is
// destroyed.
RecordingDriver* recorder = nullptr;

// Takes no arguments, so a script calls it as a bare word. A nonzero result of the begin or end
// step is passed back as it is, and the driver is then not exchanged.
int record(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    // The exchange happens while the program runs: what comes earlier in the script reached the
    // windowless driver, what follows reaches the recorder.
    DriverManager::instance()->setMain(recorder);
    return LM_FUNC_OK;
}

int nodriver(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    // With null as the main driver, the plugin has to notice the absence itself; the cases that
    // start with this word expect an error instead of a crash.
    DriverManager::instance()->setMain(nullptr);
    return LM_FUNC_OK;
}

// A sprite whose one frame has no picture, and a picture record without
// one: what scripts cannot make, but a plugin or a failed load can.
int pictureless_sprite(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    DriverSprite* sprite = driver_sprite_create();
    // The frame is needed to get past the check of the frame count. A sprite without frames is
    // already turned down as out of bound, whereas with this one `spr` gets as far as the missing
    // picture and answers "Invalid data".
    sprite->addFrame(nullptr, 0, 0.5f, nullptr);
    return lm_push_value(s, l, driver_sprite_to_value(s, l, sprite));
}

int pictureless_quantized(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    // Nothing is set on the new record, so its renderable number shows as 0 when `img` passes it
    // on.
    return lm_push_value(s, l, driver_quantized_to_value(s, l, driver_quantized_create()));
}

// Sprite frames get renderables 1 and 2, the picture 3, the map's layers
// 4 to 6.
const char* const SETUP =
    "s = load_blank(\"sprite\", 16, 8, 2)\n"
    "q = load_blank(\"quantized\", 4, 4)\n"
    "m = load_blank(\"map\", 10, 10, 3)\n"
    "red = rgba(255, 0, 0, 255)\n"
    "c0 = VEC4(0, 0, 0, 0)\n"
    "c1 = VEC4(10, 0, 1, 0)\n"
    "c2 = VEC4(0, 10, 0, 1)\n"
    "record\n";

// One script with its two expectations. Lines in `log` are separated by a newline with none at the
// end, whereas a reported error in `output` ends with one. An empty `log` asserts that nothing
// reached the recording driver.
struct Case {
    const char* body;
    const char* log;     // the driver's lines, one per call
    const char* output;  // what the program printed
};

// Connects the recording driver to programs run through the plugin. SetUp prepares the answers,
// runBody() runs one script in an interpreter of its own, and check() does so for a table of
// cases. The driver belongs to the fixture, so its settings last for one test and are shared by
// the cases in it.
class PluginCalls : public PluginScript {
protected:
    void SetUp() override {
        // A quarter has an exact binary form, so it prints as 0.25 without rounding noise.
        driver.syncAnswer = 0.25;
        // The middle one of the three buttons is the false one. The script that prints l, r, m
        // gets 110, so the record's order is not the order of the script's arguments, and a mix-up
        // would show.
        driver.touchAnswer = DriverTouch{12, 34, {true, false, true}};
        // Sixteen colours make 15 the last valid index; the cases with 16 and -1 probe just
        // outside.
        colours = driver_palette_create(16);
        colours[3] = Color4B{30, 20, 10, 255};  // held with red and blue exchanged
        // The palette record borrows the array. The fixture keeps its own pointer in `colours` to
        // release it with.
        driver.palette.colors = colours;
        recorder = &driver;
    }
    void TearDown() override {
        // Released through the fixture's pointer and not through driver.palette, because a test
        // may have set the latter to null.
        driver_palette_destroy(colours);
        recorder = nullptr;
    }

    // The body runs after the setup; the log and the output are what the
    // body alone made.
    void runBody(const std::string& body, std::string& log, std::string& output) {
        // Each run opens a fresh interpreter, so variables and resources of one script are not
        // seen by the next.
        LMPInterpreter* p = open();
        lm_interpreter_t* s = lmp_get_interpreter(p);
        // Must come after open(), which supplies the interpreter, and before the run, because the
        // setup ends by calling `record`.
        lm_register_func(s, "record", record);
        lm_register_func(s, "nodriver", nodriver);
        lm_register_func(s, "pictureless_sprite", pictureless_sprite);
        lm_register_func(s, "pictureless_quantized", pictureless_quantized);
        // Remembered before the run, since the script replaces the main driver and nothing else
        // here would know the old one.
        Driver* windowless = DriverManager::instance()->getMain();
        output = run(p, std::string(SETUP) + body + "\n");
        // Has to happen before the interpreter is closed: whether the script left the recorder or
        // no driver at all, closing and the next open() should meet the driver that made the
        // resources.
        DriverManager::instance()->setMain(windowless);
        headless_close(p);
        log.clear();
        // The separator goes before each line except the first, so a single call gives its line
        // alone and no calls give an empty string.
        for (const std::string& line : driver.log) log += (log.empty() ? "" : "\n") + line;
        // Emptied so that the next case starts with a blank log. `identities` is left alone, which
        // lets a test read it after the run.
        driver.log.clear();
    }

    // Uses EXPECT, so one failing case does not hide the ones after it, and prints the script to
    // tell which case it was. Cases run in order against the same driver; a counter such as
    // paletteLocks adds up over the whole table.
    void check(const Case* cases, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::string log, output;
            runBody(cases[i].body, log, output);
            EXPECT_EQ(log, cases[i].log) << cases[i].body;
            EXPECT_EQ(output, cases[i].output) << cases[i].body;
        }
    }

    // The test framework builds a new fixture for each test, so answers and counters changed in
    // one test do not leak into another.
    RecordingDriver driver;
    Color4B* colours = nullptr;
};

}  // namespace

// Runs each command with few and with many arguments, so that the defaults become visible. A bare
// `clip` arrives with the last flag, reset, set to 1; four numbers clear it and leave the absolute
// and interpolate flags at 1.
TEST_F(PluginCalls, ShapesReachTheDriverWithTheirDefaultsAndColours) {
    // Filled variants differ from the plain ones in a single flag: `circ 5, 6, 7` logs 0 after the
    // radius and `circfill` logs 1. An omitted colour shows as "-", and an omitted line width as
    // 1.
    const Case cases[] = {
        {"cls", "cls -1", ""},
        {"cls 2", "cls 2", ""},
        {"CLS 3", "cls 3", ""},
        {"col red", "col rgba(255,0,0,255)", ""},
        {"clip", "clip 0 0 0 0 1 1 1", ""},
        {"clip 1, 2, 3, 4", "clip 1 2 3 4 1 1 0", ""},
        {"clip 1, 2, 3, 4, 0, 0", "clip 1 2 3 4 0 0 0", ""},
        {"camera", "camera 0 0", ""},
        {"camera 5", "camera 5 0", ""},
        {"camera 10, 20", "camera 10 20", ""},
        {"plot 1, 2", "plot 1 2 -", ""},
        {"plot 1, 2, red", "plot 1 2 rgba(255,0,0,255)", ""},
        {"line 0, 0, 10, 10", "line 0 0 10 10 1 -", ""},
        {"line 0, 0, 10, 10, 3.5, red", "line 0 0 10 10 3.5 rgba(255,0,0,255)", ""},
        {"circ 5, 6, 7", "circ 5 6 7 0 -", ""},
        {"circfill 5, 6, 7, red", "circ 5 6 7 1 rgba(255,0,0,255)", ""},
        // A trailing colour of another kind is the current colour, silently.
        {"circ 5, 6, 7, 4", "circ 5 6 7 0 -", ""},
        {"circfill 5, 6, 7, c0", "circ 5 6 7 1 -", ""},
        {"ellipse 1, 2, 3, 4", "ellipse 1 2 3 4 0 -", ""},
        {"ellipsefill 1, 2, 3, 4, red", "ellipse 1 2 3 4 1 rgba(255,0,0,255)", ""},
        {"arc 1, 2, 3, 0, 3.14159", "arc 1 2 3 0 3.14159 0 0 -", ""},
        {"arcfill 1, 2, 3, 0, 1", "arc 1 2 3 0 1 0 1 -", ""},
        {"arcfill 1, 2, 3, 0, 1, 1, red", "arc 1 2 3 0 1 1 1 rgba(255,0,0,255)", ""},
        {"rect 10, 20, 30, 40", "rect 10 20 30 40 0 -", ""},
        {"rectfill 10, 20, 30, 40, red", "rect 10 20 30 40 1 rgba(255,0,0,255)", ""},
        {"tri 1, 2, 3, 4, 5, 6", "tri - 0 1 2 0 0 3 4 0 0 5 6 0 0 0 - 1 -", ""},
        {"trifill 1, 2, 3, 4, 5, 6, red", "tri - 0 1 2 0 0 3 4 0 0 5 6 0 0 1 rgba(255,0,0,255) 1 -", ""},
        {"quad 1, 2, 3, 4, 5, 6, 7, 8", "quad - 0 1 2 0 0 3 4 0 0 5 6 0 0 7 8 0 0 0 -", ""},
        {"quadfill 1, 2, 3, 4, 5, 6, 7, 8, red", "quad - 0 1 2 0 0 3 4 0 0 5 6 0 0 7 8 0 0 1 rgba(255,0,0,255)", ""},
        {"tritex q, c0, c1, c2", "tri image 3 0 0 0 0 10 0 1 0 0 10 0 1 0 - 0 -", ""},
        {"tritex q, c0, c1, c2, 1, VEC3(1, 2, 3)", "tri image 3 0 0 0 0 10 0 1 0 0 10 0 1 0 - 1 (1,2,3)", ""},
        {"quadtex q, c0, c1, c2, c0", "", ""},
    };
    check(cases, std::size(cases));
}

// Checks that a bad argument stops the command before anything is drawn. `col` insists on a
// colour, unlike the shapes, where a trailing value of another kind is passed over. In `line` the
// fifth place belongs to the width, so a colour there is reported as a missing number.
TEST_F(PluginCalls, ShapeErrorsRecordNothing) {
    const Case cases[] = {
        {"col 7", "", "Error: Code 13, Abort Code 3: Unexpected type\n"},
        {"nodriver\ncol 7", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"nodriver\ncls", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"clip 1, 2", "", "Error: Code 13, Abort Code 3: Unexpected type\n"},
        {"line 0, 0, 10, 10, red", "", "Error: Code 16, Abort Code 3: Number expected\n"},
        {"tritex s, c0, c1, c2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"tritex q, VEC3(0, 0, 0), c1, c2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"tritex q, c0, c1, c2, 1, 5", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"nodriver\nquadtex q, c0, c1, c2, c0", "", ""},
        {"quadtex q, c0, c1, VEC3(1, 2, 3), c0", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"poly(1, s, 3)", "", "Error: Code 66, Abort Code 1: Reserved\n"},
        {"polyfill 1, 2", "", "Error: Code 31, Abort Code 3: Open bracket expected\n"},
    };
    // The expected logs are empty here, so a partly drawn shape would fail the comparison even if
    // the error text were right.
    check(cases, std::size(cases));
}

// Covers the arithmetic between script and driver. The picture `s` is 16 by 8 and `q` is 4 by 4,
// and the numbers in the expected lines follow from these sizes. Colours set with `pset` reach the
// driver with red and blue exchanged, so red is logged as rgba(0,0,255,255).
TEST_F(PluginCalls, PicturesAndSpritesReachTheDriver) {
    // Source areas are cut to the picture while the destination keeps the requested size: `sspr s,
    // 8, 0, 100, 4` has 16 - 8 = 8 columns left but still draws 100 wide. A ground line subtracts
    // the drawn height: 100 - 8 = 92 for the whole frame, and 100 - 32 = 68 when the height is
    // given as 32.
    const Case cases[] = {
        {"spr s, 10, 20", "spr sprite 1 16 8 nan nan nan nan 10 20 nan nan (0.5,0.5,0) 0 0", ""},
        {"spr s, 10, 20, 90", "spr sprite 1 16 8 nan nan nan nan 10 20 nan nan (0.5,0.5,90) 0 0", ""},
        {"spr s, 1, 2, VEC3(0, 0, 90)", "spr sprite 1 16 8 nan nan nan nan 1 2 nan nan (0,0,90) 0 0", ""},
        // The ground line carries the frame's bottom edge.
        {"spr s, 0, step_on(100)", "spr sprite 1 16 8 nan nan nan nan 0 92 nan nan (0.5,0.5,0) 0 0", ""},
        {"sspr s, -4, 0, 100, 4, 1, 2", "spr sprite 1 16 8 0 0 16 4 1 2 100 4 (0.5,0.5,0) 0 0", ""},
        {"sspr s, 8, 0, 100, 4, 1, 2", "spr sprite 1 16 8 8 0 8 4 1 2 100 4 (0.5,0.5,0) 0 0", ""},
        {"sspr s, 0, 0, 16, 8, 1, step_on(100), 16, 32", "spr sprite 1 16 8 0 0 16 8 1 68 16 32 (0.5,0.5,0) 0 0", ""},
        {"img q, 1, 2", "img image 3 0 nan nan nan nan 1 2 nan nan (0.5,0.5,0) 0 0", ""},
        {"img q, 1, 2, 0, 3, 2", "img image 3 3 nan nan nan nan 1 2 nan nan (0.5,0.5,0) 1 0", ""},
        {"simg q, -1, 1, 10, 10, 5, 6", "img image 3 0 0 1 4 3 5 6 10 10 (0.5,0.5,0) 0 0", ""},
        {"pset 3, red", "pal 3 rgba(0,0,255,255) 0", ""},
        {"pset 15, red, 1", "pal 15 rgba(0,0,255,255) 1", ""},
        {"sset s, 2, 3, 4, 5\nx = sget s, 2, 3, 4\nPRINT x", "update sprite 2 0", "5"},
        {"sset s, 1, \"TAG\", \"run\"\nt = sget s, 1, \"tag\"\nPRINT t", "", "run"},
        {"sset s, 1, \"interval\", 0.5\nt = sget s, 1, \"Interval\"\nPRINT t", "", "0.5"},
        {"iset q, 1, 2, 7\nx = iget q, 1, 2\nPRINT x", "update quantized 3 0", "7"},
    };
    check(cases, std::size(cases));
}

// Probes the limits one step outside. Frames count from 1, so with two frames both 0 and 3 are
// refused; pixels count from 0, so column 4 of a picture 4 wide is refused, and so is the colour
// 16.
TEST_F(PluginCalls, PictureErrors) {
    // An index outside its range gives code 19, while a value of the wrong kind or a resource
    // without a picture mostly gives code 66. The two must stay apart, as scripts see the
    // difference in the report.
    const Case cases[] = {
        {"spr q, 1, 2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"spr s, 1, red", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"spr s, 1, 2, red", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"img s, 1, 2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"pset 16, red", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"pset -1, red", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"pset 1, 7", "", "Error: Code 13, Abort Code 3: Unexpected type\n"},
        {"sset s, 0, 1, 1, 1", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"sset s, 3, 1, 1, 1", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"sset s, 1, 1, 1, 16", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"sset s, 1, 2.5, 1, 1", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"iset q, 4, 0, 1", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"nodriver\niget q, 0, 0", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        // What has no picture is never drawn nor read.
        {"spr load_blank(\"sprite\", 8, 8, 0), 1, 2", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"p = pictureless_sprite\nspr p, 1, 2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"p = pictureless_sprite\nsspr p, 0, 0, 4, 4, 1, 2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"p = pictureless_sprite\nx = sget p, 1, 0, 0", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"p = pictureless_quantized\nsimg p, 0, 0, 4, 4, 1, 2", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"p = pictureless_quantized\niset p, 0, 0, 1", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"p = pictureless_quantized\nimg p, 1, 2", "img image 0 0 nan nan nan nan 1 2 nan nan (0.5,0.5,0) 0 0", ""},
    };
    check(cases, std::size(cases));
}

// A map draws one line per layer in ascending order, and a single layer, `m(1)`, keeps its own
// number and renderable. Other values differ: a number or an empty list draws nothing and is no
// error, but a picture, alone or inside a list, is refused.
TEST_F(PluginCalls, MapsDrawTheirRenderableLayersAndEditCells) {
    // The output "255-1255" is three values printed without a gap: 255 from the edited cell, -1
    // for column 10 of a map 10 wide, and 255 again through the layer taken on its own. Reading
    // outside is thus answered, whereas writing outside is an error.
    const Case cases[] = {
        {"map m, 3, 4",
         "layer layer 4 0 3 4 (0.5,0.5,0)\nlayer layer 5 1 3 4 (0.5,0.5,0)\nlayer layer 6 2 3 4 (0.5,0.5,0)", ""},
        {"map m(1), 3, 4, 90", "layer layer 5 1 3 4 (0.5,0.5,90)", ""},
        {"map 7, 3, 4", "", ""},
        {"map LIST(), 3, 4", "", ""},
        {"mset m, 2, 9, 9, 255\na = mget m, 2, 9, 9\nb = mget m, 2, 10, 0\nc = mget m(2), 0, 9, 9\nPRINT a, b, c",
         "update layer 6 0", "255-1255"},
        {"mset m, 0, 10, 0, 1", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"mset m, 0, 0, 0, 256", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"x = mget m(0), 1, 0, 0", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"map LIST(m(0), q), 3, 4", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"map q, 3, 4", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
    };
    check(cases, std::size(cases));
}

// The driver receives finished text, so the conversion from a value is settled before the call.
// Reals come with six significant digits, nil as 'NIL', and spaces inside a string are kept. A
// list has no text form here and is refused.
TEST_F(PluginCalls, TextPrintsItsValue) {
    const Case cases[] = {
        {"text 1, 2, 42", "text 1 2 '42' -", ""},
        {"text 1, 2, -7, red", "text 1 2 '-7' rgba(255,0,0,255)", ""},
        {"text 0, 0, 2.5", "text 0 0 '2.5' -", ""},
        {"text 0, 0, 0.1", "text 0 0 '0.1' -", ""},
        {"text 0, 0, 1234567.0", "text 0 0 '1.23457e+06' -", ""},
        {"text 0, 0, nil", "text 0 0 'NIL' -", ""},
        {"text 0, 0, \"a  b\", 4", "text 0 0 'a  b' -", ""},
        {"text 0, 0, LIST(1)", "", "Error: Code 17, Abort Code 3: String expected\n"},
    };
    check(cases, std::size(cases));
}

// Collects the commands that mostly answer or set state. `font` shows its defaults, 8 by 8 and -1
// for the plane, when it gets no picture, and after a picture one size without the other is
// refused.
TEST_F(PluginCalls, FrameSyncGroundPaletteTouchAndFont) {
    // Entry 3 is stored as 30, 20, 10 and must read back as 10, 20, 30, so the two comparisons
    // print 1 and 0. In `touch 1, x, 3` the literal has nowhere to receive a value; it is passed
    // over, and x still gets 12.
    const Case cases[] = {
        {"t = sync\nPRINT t", "sync", "0.25"},
        {"step_on 100", "", "Error: Code 31, Abort Code 3: Open bracket expected\n"},
        {"c = pget 3\nPRINT c = rgba(10, 20, 30, 255), c = rgba(30, 20, 10, 255)", "", "10"},
        {"c = pget 16", "", "Error: Code 19, Abort Code 3: Index out of bound\n"},
        {"touch 0, x, y, l, r, m\nPRINT x, \" \", y, \" \", l, r, m", "touch 0", "12 34 110"},
        {"x = 5\ntouch 1, x, 3\nPRINT x", "touch 1", "12"},
        {"nodriver\ntouch 0, x, y", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"font", "font - 0 0 8 8 -1", ""},
        {"font nil", "font - 0 0 8 8 -1", ""},
        {"font q, 4, 6, 2", "font image 3 0 4 6 2", ""},
        {"font q, 9", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
        {"font s", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
    };
    check(cases, std::size(cases));
    // Looked at once after the table, so the sum covers the successful `pget 3` as well as the
    // failing `pget 16`. An early return that kept the lock would leave 1 here.
    EXPECT_EQ(driver.paletteLocks, 0) << "pget releases the palette on every path";
}

// The key and button functions take their arguments with brackets or
// without; the button comes first and the player second, the driver takes
// the player first.
TEST_F(PluginCalls, InputFunctionsTakeBothCallForms) {
    // The answer is true so that a printed 1 proves that the driver's reply got back to the script
    // and was not a default.
    driver.inputAnswer = true;
    // Left-out arguments arrive as -1 for the key or button and 0 for the player. `btn(4, 1)` is
    // logged as "btn 1 4", which shows the exchange of the two.
    const Case cases[] = {
        {"a = key(65)\nb = key 65\nc = key\nd = key()\nPRINT a, b, c, d", "key 65\nkey 65\nkey -1\nkey -1", "1111"},
        {"x = keyp(32)\nPRINT x", "keyp 32", "1"},
        {"a = btn\nb = btn(4)\nc = btn(4, 1)\nd = btn 5, 2\nPRINT a, b, c, d", "btn 0 -1\nbtn 0 4\nbtn 1 4\nbtn 2 5",
         "1111"},
        {"x = btnp(3, 7)\nPRINT x", "btnp 7 3", "1"},
        {"x = key(\"a\")", "", "Error: Code 16, Abort Code 3: Number expected\n"},
        {"nodriver\nx = btn(1)", "", "Error: Code 66, Abort Code 3: Invalid data\n"},
    };
    check(cases, std::size(cases));
}

// One call site has one identity in every pass; two sites have two.
TEST_F(PluginCalls, CallIdentityIsTheCallSite) {
    // Calls runBody() directly instead of check(), because the point of interest is the identities
    // and not the text.
    std::string log, output;
    // The loop passes one `circ` three times and a second `circ` follows it, so four identities
    // are expected, the first three equal.
    runBody("FOR i = 1 TO 3\n  circ i, 0, 1\nNEXT\ncirc 0, 0, 1", log, output);
    // An ASSERT, since the lines below index four entries and must not run when fewer were
    // recorded. The log and the output are printed to show why.
    ASSERT_EQ(driver.identities.size(), 4u) << log << output;
    EXPECT_EQ(driver.identities[0], driver.identities[1]);
    // Together with the line before, this makes all three passes equal; the next check then needs
    // to compare just one of them with the other call site.
    EXPECT_EQ(driver.identities[1], driver.identities[2]);
    EXPECT_NE(driver.identities[2], driver.identities[3]);
    // A zero would be equal for each pass as well, so this rules out an identity that was simply
    // never filled in.
    EXPECT_NE(driver.identities[0], 0);
}

TEST_F(PluginCalls, PgetWithoutAnActivePaletteIsOutOfBound) {
    // Done after SetUp and before the run, so the driver reports no active palette from the start.
    // The colours themselves are still released in TearDown.
    driver.palette.colors = nullptr;
    std::string log, output;
    // Index 0 is valid whenever there is a palette, so the error can come only from its absence.
    runBody("c = pget 0", log, output);
    EXPECT_EQ(output, "Error: Code 19, Abort Code 3: Index out of bound\n");
    // The lock must be given back on this early way out too, where there are no colours to read.
    EXPECT_EQ(driver.paletteLocks, 0);
}
