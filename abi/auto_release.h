#pragma once
// A scope guard over an object the guard makes (with a creator) or is given,
// and the destroyer that frees it when the scope ends, on every path. The
// out-pointer, when given, receives the held object at once.
#include <functional>

template <typename T>
class LMPAutoRelease {
public:
    using Creator = std::function<T*()>;
    using Destroyer = std::function<void(T*)>;

    LMPAutoRelease(const Creator& create, Destroyer destroy, T** out = nullptr)
        : LMPAutoRelease(create ? create() : nullptr, std::move(destroy), out) {}

    LMPAutoRelease(T* object, Destroyer destroy, T** out = nullptr)
        : object_(object), destroy_(std::move(destroy)) {
        if (out) *out = object_;
    }

    LMPAutoRelease(const LMPAutoRelease&) = delete;
    LMPAutoRelease& operator=(const LMPAutoRelease&) = delete;

    ~LMPAutoRelease() {
        if (object_ && destroy_) destroy_(object_);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
    Destroyer destroy_;
};
