// The life of one exported call: wait cursor, context, run, result code,
// teardown. Shared by the export and import entry points.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include "hostformats/filter_error.h"
#include "platform/win32.h"

namespace cssfilter {

// The system wait cursor, loaded on the first call and only read afterwards:
// a shared system cursor stays valid, and loading it again would cost each
// call three round trips to the window system. A failed load is not kept:
// the next call loads again. The cache is a constant-initialised atomic, not
// a guarded static: a guard takes the runtime's lock, which may allocate, and
// a call must work when no allocation does. Two first calls at once both
// load the same shared cursor.
inline HCURSOR systemWaitCursor() {
    static std::atomic<HCURSOR> cached{nullptr};
    HCURSOR cursor = cached.load(std::memory_order_acquire);
    if (cursor == nullptr) {
        cursor = LoadCursorA(nullptr, IDC_WAIT);
        if (cursor != nullptr) cached.store(cursor, std::memory_order_release);
    }
    return cursor;
}

// Shows the wait cursor for as long as it lives, or until restore().
class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(systemWaitCursor())) {}
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore() {
        if (restored_) return;
        restored_ = true;
        SetCursor(previous_);
    }

  private:
    HCURSOR previous_;
    bool restored_ = false;
};

// The C++ runtime makes a thread's exception state (what
// std::uncaught_exceptions counts) the first time the thread uses it, and
// aborts the process when the heap refuses that block (a few hundred bytes
// with mingw-w64, whose thread-local variables are allocated). Makes it now,
// right after a probe has found room for it; false when the heap has none,
// and the call must then fail without throwing. Where the state already
// exists, only the probe is made.
inline constexpr std::size_t kExceptionStateRoom = 4096;

inline bool prepareExceptionState() noexcept {
    void* volatile room = std::malloc(kExceptionStateRoom);
    if (room == nullptr) return false;
    std::free(room);
    // The result is kept so that the call, declared pure, is made.
    volatile int uncaught = std::uncaught_exceptions();
    static_cast<void>(uncaught);
    return true;
}

// What running out of heap gives a call: OutOfMemory for an export;
// BadArguments for an import, like a parse that cannot go on (the style
// block's own allocation gives OutOfMemory).
inline constexpr FilterError kExportOutOfMemory = FilterError::OutOfMemory;
inline constexpr FilterError kImportOutOfMemory = FilterError::BadArguments;

// Creates a context with `make` (a callable returning std::unique_ptr to a
// type with run()), runs it, restores the cursor and tears the context down.
// Returns 0, the code of a raised FilterFailure, `outOfMemory` when the heap
// refuses (std::bad_alloc, or no room for the exception state before
// anything is done), or 9 for any other exception; nothing escapes.
template <typename MakeContext>
std::int16_t runEntryCall(FilterError outOfMemory, MakeContext&& make) noexcept {
    if (!prepareExceptionState()) return static_cast<std::int16_t>(outOfMemory);
    WaitCursor cursor;
    std::int16_t result = static_cast<std::int16_t>(FilterError::Ok);
    decltype(make()) context;
    try {
        context = make();
        context->run();
    } catch (const FilterFailure& failure) {
        result = static_cast<std::int16_t>(failure.code());
    } catch (const std::bad_alloc&) {
        result = static_cast<std::int16_t>(outOfMemory);
    } catch (...) {
        result = static_cast<std::int16_t>(FilterError::BadArguments);
    }
    cursor.restore();
    context.reset();
    return result;
}

}  // namespace cssfilter
