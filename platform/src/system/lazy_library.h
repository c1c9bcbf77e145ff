#pragma once
// A system library opened the first time one of its functions is called, so that a program that
// never needs it (a headless server never plays music or opens an archive) never maps it and the
// libraries it brings.
//
// In a file that uses one, each function is declared as an object of the function's own name in
// the file's namespace; calls then read as calls of the library's function:
//     const LazyFunction<decltype(&::zip_open)> zip_open{ZipLibrary, "zip_open"};

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library the first time; false when it cannot be opened (the reason went to stderr
    // once), and the feature it serves must then report a failure rather than call into it.
    bool Loaded();
    // A function the opened library must have: one the headers promise and the library lacks
    // is a broken installation, reported and ended here rather than called through null.
    void* Function(const char* name);

private:
    const char* soname_;
    std::once_flag once_;
    void* handle_ = nullptr;
};

// The function's address, looked up on the first call.
template <typename Pointer>
class LazyAddress {
public:
    LazyAddress(LazyLibrary& (*library)(), const char* name) : library_(library), name_(name) {}

protected:
    Pointer Resolved() const {
        Pointer p = pointer_.load(std::memory_order_acquire);
        if (!p) {
            p = reinterpret_cast<Pointer>(library_().Function(name_));
            pointer_.store(p, std::memory_order_release);
        }
        return p;
    }

private:
    LazyLibrary& (*library_)();
    const char* name_;
    mutable std::atomic<Pointer> pointer_{nullptr};
};

template <typename Pointer>
class LazyFunction;

template <typename R, typename... A>
class LazyFunction<R (*)(A...)> : LazyAddress<R (*)(A...)> {
public:
    using LazyAddress<R (*)(A...)>::LazyAddress;
    R operator()(A... args) const { return this->Resolved()(args...); }
};

// A C function with a variable argument list.
template <typename R, typename... A>
class LazyFunction<R (*)(A..., ...)> : LazyAddress<R (*)(A..., ...)> {
public:
    using LazyAddress<R (*)(A..., ...)>::LazyAddress;
    template <typename... V>
    R operator()(A... args, V... more) const {
        return this->Resolved()(args..., more...);
    }
};

}  // namespace platform
