#pragma once
// Programs run through the headless host over a disk the fixture writes:
// a 16-colour palette and a tile set in its content folder, as lmrun --disk
// finds them. The drawing plugin works on a table holding only the slots
// it may call. What the program prints comes back with each error report
// condensed to one line: "Error: Code C, Abort Code A: Message".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_host.h"
#include "plugin_primitives.h"
#include "plugin_table.h"

class PluginScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        disk = std::filesystem::temp_directory_path() / ("orvane-plugin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(disk / "content");
        // Colour i is (16 i, 255 - 16 i, 8 i), opaque but for colour 0.
        std::string colours;
        for (int i = 0; i < 16; ++i)
            colours += std::string(i ? "," : "") + "[" + std::to_string(i * 16) + "," + std::to_string(255 - i * 16) +
                       "," + std::to_string(i * 8) + "," + (i ? "255" : "0") + "]";
        std::ofstream(disk / "content" / "main.palette") << "{\"colors\": [" << colours << "]}";
        // Tiles of 8 x 8, eight to a row: tile k is filled with colour k mod 16.
        std::string cells;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 64; ++x)
                cells += std::string(x || y ? "," : "") + std::to_string((y / 8 * 8 + x / 8) % 16);
        std::ofstream(disk / "content" / "main.tiles")
            << "{\"width\": 64, \"height\": 240, \"data\": {\"width\": 64, \"height\": 240, \"depth\": 4, \"data\": ["
            << cells << "]}}";
        headless_open_process();
    }
    static void TearDownTestSuite() {
        headless_close_process();
        std::filesystem::remove_all(disk);
    }

    // The host registered the plugin's functions; the plugin now calls
    // through the restricted table instead of the host's.
    LMPInterpreter* open() {
        LMPInterpreter* p = headless_open(first, disk.c_str());
        first = false;
        // The host registered the plugin's functions as it opened the
        // interpreter; they reach the host only through the copied table,
        // which now holds just the slots the plugin may call.
        table = plugin_table_of_named_slots();
        load_plugin_primitives(&table);
        return p;
    }

    // Runs the program without the host's clean-up after the run, which
    // would reset the program and so drop its resources before the test
    // looks at what they drew.
    static std::string run(LMPInterpreter* p, const std::string& program) {
        ::testing::internal::CaptureStdout();
        if (lmp_load_string(p, program.c_str(), true) == LM_FUNC_OK) {
            lmp_debug_set_stopped(p, false);
            lmp_run(p);
            lmp_debug_set_stopped(p, true);
        }
        return condensed(::testing::internal::GetCapturedStdout());
    }

    // "Error:\n    Ln R, Col C...\n    Code X, Abort Code Y\n    Message: M.\n"
    // becomes "Error: Code X, Abort Code Y: M\n".
    static std::string condensed(const std::string& printed) {
        std::string out;
        size_t at = 0;
        while (true) {
            size_t report = printed.find("Error:\n    Ln ", at);
            size_t code = report == std::string::npos ? report : printed.find("\n    Code ", report);
            size_t message = code == std::string::npos ? code : printed.find("\n    Message: ", code);
            size_t end = message == std::string::npos ? message : printed.find(".\n", message);
            if (end == std::string::npos) return out + printed.substr(at);
            out += printed.substr(at, report - at) + "Error: " + printed.substr(code + 5, message - code - 5) + ": " +
                   printed.substr(message + 14, end - message - 14) + "\n";
            at = end + 2;
        }
    }

    static std::filesystem::path disk;
    static bool first;
    LMPAPI table{};
};

inline std::filesystem::path PluginScript::disk;
inline bool PluginScript::first = true;
