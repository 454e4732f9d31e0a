#pragma once
// The commands that change a sprite's frames and a map's layers. Each keeps
// what it took away (a picture, an interval, a tag) so that undo and redo
// move it back and forth; a picture the asset refuses to take back stays
// with the command, which releases it when it ends.
#include <string>

#include "commands.h"

class Image;

// A picture the command owns while it is out of its asset.
class HeldImage {
public:
    HeldImage() = default;
    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;
    ~HeldImage();
    Image* get() const { return image_; }
    void hold(Image* image) { image_ = image; }
    // Gives the picture to the asset when put answers true.
    template <typename Put>
    bool handOver(Put put) {
        if (!image_ || !put(image_)) return false;
        image_ = nullptr;
        return true;
    }

private:
    Image* image_ = nullptr;
};

class CommandAddFrame final : public CommandKind<CommandAddFrame, Command, COMMAND_ADD_FRAME> {
public:
    const char* toString() const override { return "Adding frame"; }
    void begin(Asset* asset, int width, int height, int copy) override;
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;

private:
    int width_ = 0;
    int height_ = 0;
    HeldImage held_;
    float heldInterval_ = 0.0f;
    bool copy_ = false;
    // Whether the frame this command put in is there to take out again.
    bool added_ = false;
};

class CommandRemoveFrame final : public CommandKind<CommandRemoveFrame, Command, COMMAND_REMOVE_FRAME> {
public:
    const char* toString() const override { return "Removing frame"; }
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;

private:
    HeldImage held_;
    std::string heldTag_;
    float heldInterval_ = 0.0f;
};

class CommandSetFrameInterval final
    : public CommandKind<CommandSetFrameInterval, Command, COMMAND_SET_FRAME_INTERVAL> {
public:
    const char* toString() const override { return "Setting frame interval"; }
    void begin(Asset* asset, float interval, float) override;
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;

private:
    float oldInterval_ = 0.0f;
    float newInterval_ = 0.0f;
};

class CommandSetFrameTag final : public CommandKind<CommandSetFrameTag, Command, COMMAND_SET_FRAME_TAG> {
public:
    const char* toString() const override { return "Setting frame tag"; }
    void begin(Asset* asset, const char* tag, const char*) override;
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;

private:
    std::string oldTag_;
    std::string newTag_;
};

class CommandAddLayer final : public CommandKind<CommandAddLayer, Command, COMMAND_ADD_LAYER> {
public:
    const char* toString() const override { return "Adding layer"; }
    void begin(Asset* asset, int width, int height, int copy) override;
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;

private:
    int width_ = 0;
    int height_ = 0;
    HeldImage held_;
    bool copy_ = false;
    bool added_ = false;
};

class CommandRemoveLayer final : public CommandKind<CommandRemoveLayer, Command, COMMAND_REMOVE_LAYER> {
public:
    const char* toString() const override { return "Removing layer"; }
    int redo(Asset* asset) override;
    int undo(Asset* asset) override;

private:
    HeldImage held_;
};
