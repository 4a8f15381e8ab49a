// What the tool does through the system on Linux: there is no DLL to load
// (the tool links the filter); an output file handle for the export's file
// mode wraps a file descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "filter_library.h"
#include "host_files.h"
#include "platform/win32.h"

namespace cssfilter::tool {

std::unique_ptr<FilterLibrary> FilterLibrary::load(const std::string&, std::string& problem) {
    problem = "--dll needs the Windows build of the tool (cssfilter.exe); this one links the filter";
    return nullptr;
}

FilterLibrary::~FilterLibrary() = default;

void useBinaryStandardOutput() {}

bool FilterLibrary::loadsDlls() {
    return false;
}

OutputHandle OutputHandle::create(const std::string& path, std::string& problem) {
    problem = outputPathProblem(path);
    if (!problem.empty()) return OutputHandle(INVALID_HANDLE_VALUE);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) problem = outputReasonFromErrno(errno);
    return OutputHandle(fileHandleFromDescriptor(fd));
}

bool OutputHandle::close() {
    const bool closed =
        handle_ == INVALID_HANDLE_VALUE || ::close(static_cast<int>(reinterpret_cast<INT_PTR>(handle_))) == 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
}

}  // namespace cssfilter::tool
