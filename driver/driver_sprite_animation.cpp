// A sprite's frames, tags and play state: which frame is current, how time
// moves it on and how movement flips it. Everything here runs for every
// sprite drawn in every frame, so the timing step and the flips neither
// allocate nor search.
#include <algorithm>

#include "driver_records.h"
#include "lmp_interpreter.h"

// The most a sprite catches up in one step, so one left undrawn for long
// does not race through its frames when it is drawn again.
static constexpr double MOST_SECONDS_PER_STEP = 1.5;

void DriverSpriteImpl::clearFrames(std::function<void(DriverFrame&)> fn) {
    if (fn)
        for (DriverFrame& frame : frames_) fn(frame);
    frames_.clear();
    tags_.clear();
    reset();
}

void DriverSpriteImpl::addFrame(Image* image, unsigned int id, float interval, const char* tag) {
    frames_.emplace_back(image, id, interval);
    if (tag) tags_[tag] = (int)frames_.size() - 1;
    reset();
}

DriverFrame* DriverSpriteImpl::frame(int index) {
    return index >= 0 && index < (int)frames_.size() ? &frames_[index] : nullptr;
}

void DriverSpriteImpl::foreachFrame(std::function<void(DriverFrame&)> fn) {
    for (DriverFrame& frame : frames_) fn(frame);
}

const char* DriverSpriteImpl::getFrameTag(int index) {
    for (const auto& [tag, frame] : tags_)
        if (frame == index) return tag.c_str();
    return nullptr;
}

int DriverSpriteImpl::getFrameIndex(const std::string& tag) const {
    auto found = tags_.find(tag);
    return found == tags_.end() ? -1 : found->second;
}

void DriverSpriteImpl::setFrameTag(int index, const std::string& tag) {
    auto named = std::find_if(tags_.begin(), tags_.end(), [index](const auto& entry) { return entry.second == index; });
    if (named != tags_.end()) tags_.erase(named);
    tags_[tag] = index;
}

void DriverSpriteImpl::reset() {
    begin_ = end_ = current_ = 0;
    playing_ = loop_ = false;
    elapsed_ = 0.0;
}

// -1 names the first (begin) or last (end) frame; anything else is clamped
// into the frame list.
static int play_bound(int value, int whole, int count) {
    if (value == -1) value = whole;
    if (value < 0) return 0;
    return value >= count ? count - 1 : value;
}

bool DriverSpriteImpl::play(int begin, int end, bool loop, bool init) {
    int count = (int)frames_.size();
    int b = play_bound(begin, 0, count);
    int e = play_bound(end, count - 1, count);
    if (b != begin_ || e != end_ || init) {
        begin_ = current_ = b;
        end_ = e;
        elapsed_ = 0.0;
    }
    playing_ = true;
    loop_ = loop;
    return true;
}

bool DriverSpriteImpl::play(const char* beginTag, const char* endTag, bool loop, bool init) {
    if (!beginTag || !endTag) return false;
    return play(getFrameIndex(beginTag), getFrameIndex(endTag), loop, init);
}

void DriverSpriteImpl::update(bool restart) { advance(restart, lmp_timestamp()); }

// At most one frame per step; time left over counts towards the next frame.
// The playing flag is only a status: a drawn sprite always advances.
void DriverSpriteImpl::advance(bool restart, unsigned long long now) {
    if (current_ < 0 || current_ >= (int)frames_.size()) return;
    unsigned long long step = lastUpdate_ ? now - lastUpdate_ : 0;
    lastUpdate_ = now;
    elapsed_ += std::min(MOST_SECONDS_PER_STEP, lmp_ulltime_to_dsecond(step));
    double interval = frames_[current_].interval();
    if (interval > elapsed_) return;
    elapsed_ = restart ? 0.0 : elapsed_ - interval;
    if (++current_ > end_) {
        if (loop_) {
            current_ = begin_;
        } else {
            current_ = end_;
            playing_ = false;
        }
    }
}

DriverFrame* DriverSpriteImpl::current(int* index) {
    DriverFrame* found = frame(current_);
    if (found && index) *index = current_;
    return found;
}

// A move along an axis with a flip condition faces the sprite the way it
// moves (condition above 0) or against it (below 0).
static void flip_on_move(float& last, float now, int condition, bool& flip) {
    float delta = now - last;
    last = now;
    if (delta != 0.0f && condition != 0) flip = (condition > 0 && delta > 0) || (condition < 0 && delta < 0);
}

void DriverSpriteImpl::move(float x, float y) {
    flip_on_move(lastX_, x, flipConditionX_, flipX_);
    flip_on_move(lastY_, y, flipConditionY_, flipY_);
}
