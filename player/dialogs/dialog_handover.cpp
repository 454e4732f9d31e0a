/*
 * Lends one request pointer from an asking thread to the thread that shows the dialog, with all
 * shared state guarded by lock_. ask() blocks through both waits, so the request outlives its use
 * between take() and answer().
 */
#include "dialog_handover.h"

bool DialogHandover::ask(DialogRequest& request) {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [this] { return quit_ || stage_ == Stage::idle; });
    if (quit_) return false;
    request_ = &request;
    stage_ = Stage::requested;
    // Read before the wait releases lock_, so no answer can be missed.
    const unsigned long long before = answered_;
    changed_.wait(held, [this, before] { return quit_ || answered_ != before; });
    return answered_ != before;
}

DialogRequest* DialogHandover::take(DialogKind kind) {
    std::lock_guard<std::mutex> held(lock_);
    if (stage_ != Stage::requested || request_->kind != kind) return nullptr;
    stage_ = Stage::taken;
    return request_;
}

DialogRequest* DialogHandover::taken(DialogKind kind) {
    std::lock_guard<std::mutex> held(lock_);
    return stage_ == Stage::taken && request_->kind == kind ? request_ : nullptr;
}

void DialogHandover::answer() {
    std::lock_guard<std::mutex> held(lock_);
    if (stage_ != Stage::taken) return;
    stage_ = Stage::idle;
    request_ = nullptr;
    ++answered_;
    // Wakes everyone, because the answered asker and those queuing for the slot share one
    // condition.
    changed_.notify_all();
}

void DialogHandover::quit() {
    std::lock_guard<std::mutex> held(lock_);
    quit_ = true;
    stage_ = Stage::idle;
    request_ = nullptr;
    changed_.notify_all();
}
