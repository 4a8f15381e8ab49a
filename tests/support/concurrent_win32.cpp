#include <stdexcept>

#include "platform/win32.h"
#include "support/concurrent.h"

namespace cssfilter::test {

namespace {

DWORD WINAPI runOne(LPVOID function) {
    (*static_cast<const std::function<void()>*>(function))();
    return 0;
}

}  // namespace

void runConcurrently(const std::function<void()>& first, const std::function<void()>& second) {
    HANDLE other = CreateThread(nullptr, 0, runOne, const_cast<std::function<void()>*>(&second), 0, nullptr);
    if (other == nullptr) throw std::runtime_error("CreateThread failed");
    first();
    WaitForSingleObject(other, INFINITE);
    CloseHandle(other);
}

}  // namespace cssfilter::test
