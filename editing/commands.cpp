/*
 * Makes commands by type and keeps them in a history list with a cursor: those before it count as
 * applied, those from it onward as undone. With three commands and one undo the cursor stands on
 * the third, so redoable answers the third and undoable the second. The queue owns its commands
 * and releases them through destroyCommand.
 */
#include "commands.h"

#include "commands_blocks.h"
#include "commands_frames.h"
#include "commands_paint.h"

namespace {

template <typename... Kinds>
struct KindList {
    static Command* make(CommandTypes type) {
        Command* made = nullptr;
        ((type == Kinds::TYPE && !made ? (made = lmp_new<Kinds>(), 0) : 0), ...);
        return made;
    }
};

using AllKinds = KindList<CommandAddFrame, CommandRemoveFrame, CommandSetFrameInterval, CommandSetFrameTag,
                          CommandAddLayer, CommandRemoveLayer, CommandPencil, CommandLine, CommandBox,
                          CommandBoxFill, CommandEllipse, CommandEllipseFill, CommandFill, CommandSelect,
                          CommandStamp, CommandCut, CommandPaste, CommandPlugin>;

}  // namespace

Command* createCommand(CommandTypes type) { return AllKinds::make(type); }

void destroyCommand(Command*& command) {
    // The deleter is answered by value, so it outlives the command it deletes. The command must
    // not be null.
    command->dtor()(command);
    command = nullptr;
}

bool command_with_pen_size(CommandTypes type) {
    return type != COMMAND_FILL && type != COMMAND_SELECT && type != COMMAND_STAMP;
}

CommandQueue::~CommandQueue() {
    for (Command* command : commands_) destroyCommand(command);
}

Command* CommandQueue::enqueue(CommandTypes type, int index) {
    Command* command = createCommand(type);
    if (!command) return nullptr;
    command->frameIndex(index);
    // Undone commands are dropped only once the new one exists, so a failed creation leaves them
    // redoable.
    while (cursor_ != commands_.end()) {
        destroyCommand(*cursor_);
        cursor_ = commands_.erase(cursor_);
    }
    commands_.push_back(command);
    if (limit_ >= 1) {
        // With a limit of 3, a fourth command pushes out the oldest; the new one stays, as the
        // limit is at least 1 here.
        while ((long long)commands_.size() > limit_) {
            destroyCommand(commands_.front());
            commands_.pop_front();
        }
    }
    cursor_ = commands_.end();
    return command;
}

Command* CommandQueue::back() { return commands_.empty() ? nullptr : commands_.back(); }

Command* CommandQueue::backprev() { return commands_.size() < 2 ? nullptr : *std::prev(commands_.end(), 2); }

Command* CommandQueue::redoable() { return cursor_ == commands_.end() ? nullptr : *cursor_; }

Command* CommandQueue::undoable() { return cursor_ == commands_.begin() ? nullptr : *std::prev(cursor_); }

int CommandQueue::redo(Asset* asset) {
    if (cursor_ == commands_.end()) return -1;
    // The cursor moves before the command runs, so it has moved even when the command answers -1.
    Command* command = *cursor_++;
    return command->redo(asset);
}

int CommandQueue::undo(Asset* asset) {
    if (cursor_ == commands_.begin()) return -1;
    return (*--cursor_)->undo(asset);
}

Command* CommandQueue::cancel() {
    if (cursor_ == commands_.begin()) return nullptr;
    auto newest = std::prev(cursor_);
    destroyCommand(*newest);
    commands_.erase(newest);
    return back();
}
