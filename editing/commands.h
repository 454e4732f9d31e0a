#pragma once
// The changes a front end makes to a paintable asset, one command per
// gesture: fed through begin/update/end, applied with redo, reverted with
// undo, and kept in the asset's history, the CommandQueue. Commands live
// in the wrapper's memory and are released only through their deleter.
#include <functional>
#include <list>

#include "complex_values.h"
#include "lmp_interpreter.h"

class Asset;

enum CommandTypes : int {
    COMMAND_ADD_FRAME = 1,
    COMMAND_REMOVE_FRAME,
    COMMAND_SET_FRAME_INTERVAL,
    COMMAND_SET_FRAME_TAG,
    COMMAND_ADD_LAYER,
    COMMAND_REMOVE_LAYER,
    COMMAND_PENCIL,
    COMMAND_LINE,
    COMMAND_BOX,
    COMMAND_BOX_FILL,
    COMMAND_ELLIPSE,
    COMMAND_ELLIPSE_FILL,
    COMMAND_FILL,
    COMMAND_SELECT,
    COMMAND_STAMP,
    COMMAND_CUT,
    COMMAND_PASTE,
    COMMAND_PLUGIN,
};

// Orders points x first, then y.
struct CompareVec2I {
    bool operator()(const Vec2I& a, const Vec2I& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

class Command {
public:
    virtual ~Command() = default;
    virtual std::function<void(Command*)> dtor() = 0;
    virtual CommandTypes type() = 0;
    virtual const char* toString() const { return nullptr; }
    // Both answer the frame or layer index that holds the change, or -1.
    virtual int redo(Asset* asset) = 0;
    virtual int undo(Asset* asset) = 0;
    // The gesture's entry points: each kind takes those it understands.
    virtual void range(int, int, int, int) {}
    virtual void begin(Asset*, float, float, float) {}
    virtual void begin(Asset*, float, float) {}
    virtual void begin(Asset*, int, int, int) {}
    virtual void begin(Asset*, int, int) {}
    virtual void begin(Asset*, const char*, const char*, const char*) {}
    virtual void begin(Asset*, const char*, const char*) {}
    virtual void update(Asset*, int, int) {}
    virtual void update(Asset*, int) {}
    virtual void end(Asset*) { inProgress_ = false; }
    virtual bool selectable() const { return false; }
    virtual void get(Vec2I&, Vec2I&) {}
    virtual void get(const char*&, const char*&) {}

    int frameIndex() const { return frameIndex_; }
    void frameIndex(int index) { frameIndex_ = index; }
    bool inProgress() const { return inProgress_; }

protected:
    int frameIndex_ = -1;
    bool inProgress_ = true;
};

// The deleter every kind answers from dtor(): runs the kind's destructor
// and gives the memory back.
template <typename Kind>
void command_delete(Command* command) {
    Kind* kind = static_cast<Kind*>(command);
    lmp_delete(kind);
}

// The common part of every kind: its type, text and deleter.
template <typename Kind, typename Base, CommandTypes Type>
class CommandKind : public Base {
public:
    static constexpr CommandTypes TYPE = Type;
    std::function<void(Command*)> dtor() override { return command_delete<Kind>; }
    CommandTypes type() override { return Type; }
};

// Null for a type outside 1-18 or when memory runs out.
Command* createCommand(CommandTypes type);
void destroyCommand(Command*& command);
bool command_with_pen_size(CommandTypes type);

class CommandQueue {
public:
    // At most limit commands are kept when it is 1 or more.
    explicit CommandQueue(int limit) : limit_(limit) {}
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // The new command, applied in the history's eyes; null, the queue left
    // as it was, when it cannot be made.
    Command* enqueue(CommandTypes type, int index);
    Command* back();
    Command* backprev();
    Command* redoable();
    Command* undoable();
    int redo(Asset* asset);
    int undo(Asset* asset);
    // Drops the newest applied command without undoing it; answers the
    // newest that remains.
    Command* cancel();

private:
    std::list<Command*> commands_;
    std::list<Command*>::iterator cursor_ = commands_.end();
    int limit_;
};
