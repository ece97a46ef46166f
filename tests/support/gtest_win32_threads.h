// Forced into every GoogleTest compilation: the toolchain's win32 thread model has no std::mutex or
// std::condition_variable, which GoogleTest's Notification needs on Windows. These minimal stand-ins
// are enough for that use (tests run their threads briefly and rarely).
#pragma once
#ifdef __cplusplus
#include <atomic>
#include <mutex>
#if !defined(_GLIBCXX_HAS_GTHREADS)
extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long);
namespace std {
class mutex {
public:
    void lock() { while (locked_.exchange(true, std::memory_order_acquire)) Sleep(0); }
    bool try_lock() { return !locked_.exchange(true, std::memory_order_acquire); }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};
class condition_variable {
public:
    void notify_one() {}
    void notify_all() {}
    template <class Lock, class Predicate> void wait(Lock& lock, Predicate ready)
    {
        while (!ready()) {
            lock.unlock();
            Sleep(1);
            lock.lock();
        }
    }
};
} // namespace std
#endif
#endif
