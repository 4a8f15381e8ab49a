// The life of one exported call: wait cursor, context, run, result code,
// teardown. Shared by the export and import entry points.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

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

// Creates a context with `make` (a callable returning std::unique_ptr to a
// type with run()), runs it, restores the cursor and tears the context down.
// Returns 0, the code of a raised FilterFailure, or 9 for any other
// exception; nothing escapes.
template <typename MakeContext>
std::int16_t runEntryCall(MakeContext&& make) noexcept {
    WaitCursor cursor;
    std::int16_t result = static_cast<std::int16_t>(FilterError::Ok);
    decltype(make()) context;
    try {
        context = make();
        context->run();
    } catch (const FilterFailure& failure) {
        result = static_cast<std::int16_t>(failure.code());
    } catch (...) {
        result = static_cast<std::int16_t>(FilterError::BadArguments);
    }
    cursor.restore();
    context.reset();
    return result;
}

}  // namespace cssfilter
