#pragma once
// The commands that move blocks of pixels: the selection, which copies a
// rectangle as area text; the stamp, cut and paste, which write or clear a
// block and undo through the painting commands' records; and the plug-in
// command, which records the pixels an editor plug-in changes.
#include <cstdint>
#include <string>
#include <vector>

#include "commands_paint.h"

class CommandSelect final : public CommandKind<CommandSelect, Command, COMMAND_SELECT> {
public:
    const char* toString() const override { return "Selecting"; }
    void begin(Asset* asset, int x, int y) override;
    void update(Asset* asset, int x, int y) override;
    void end(Asset* asset) override;
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;
    bool selectable() const override { return true; }
    void get(Vec2I& a, Vec2I& b) override;
    void get(const char*& text, const char*&) override;

private:
    Vec2I first_{0, 0};
    Vec2I second_{0, 0};
    std::string area_;
};

// A block of cells at a position: writes them (stamp, paste) or clears the
// block (cut). Only the part of the block that meets the picture is walked.
class CommandBlock : public CommandPaint {
protected:
    // The block's part inside a w × h picture, in block coordinates:
    // columns [x0, x1) and rows [y0, y1); empty when nothing meets.
    struct Span {
        long long x0, y0, x1, y1;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    Span meeting(const Image* image) const;
    // Writes the cells the list holds, recording the old values once.
    int writeBlock(Asset* asset);
    void takeArea(const char* area);

    Vec2I position_{0, 0};
    Vec2I size_{0, 0};
    std::vector<int> cells_;
    std::string area_;
};

class CommandStamp final : public CommandKind<CommandStamp, CommandBlock, COMMAND_STAMP> {
public:
    const char* toString() const override { return "Stamp"; }
    void begin(Asset* asset, int x, int y) override;
    void update(Asset* asset, int width, int height) override;
    void begin(Asset* asset, int, int, int value) override;
    int redo(Asset* asset) override { return writeBlock(asset); }
};

class CommandCut final : public CommandKind<CommandCut, CommandBlock, COMMAND_CUT> {
public:
    const char* toString() const override { return "Cutting"; }
    using CommandBlock::begin;
    void begin(Asset* asset, int x, int y, int index) override;
    void begin(Asset* asset, const char* area, const char*) override;
    int redo(Asset* asset) override;
};

class CommandPaste final : public CommandKind<CommandPaste, CommandBlock, COMMAND_PASTE> {
public:
    const char* toString() const override { return "Pasting"; }
    void begin(Asset* asset, int x, int y) override;
    void update(Asset* asset, int x, int y) override;
    void begin(Asset* asset, const char* area, const char*) override;
    void update(Asset* asset, int index) override;
    int redo(Asset* asset) override { return writeBlock(asset); }
    bool selectable() const override { return true; }
    void get(Vec2I& a, Vec2I& b) override;
    void get(const char*& text, const char*&) override;
};

class CommandPlugin final : public CommandKind<CommandPlugin, Command, COMMAND_PLUGIN> {
public:
    struct Record {
        int x, y, value;
    };

    const char* toString() const override { return name_.c_str(); }
    void begin(Asset* asset, const char* name, const char*) override;
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;
    // A pixel reported again keeps its first old value and takes the newest.
    void plot(int x, int y, int oldValue, int newValue);

    const std::vector<Record>& undoRecords() const { return undo_; }
    const std::vector<Record>& redoRecords() const { return redo_; }

private:
    int write(Asset* asset, const std::vector<Record>& records);
    // The slot of (x, y) in the table: its record's index + 1, or 0 free.
    std::size_t slot(int x, int y) const;
    void grow();

    std::string name_;
    std::vector<Record> undo_;
    std::vector<Record> redo_;
    // An open-addressed table of where each reported pixel's records are,
    // so that a pixel reported again is found without a scan.
    std::vector<std::uint32_t> table_;
    int tableBits_ = 0;
};
