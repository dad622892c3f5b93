/*
 * Implements TFileStream over a Win32 file handle kept as an integer. The constructor opens the
 * file through OpenFile and throws a create or open error on failure, and the destructor closes
 * the handle. Read and Write loop in chunks of at most 1 GiB and return the bytes actually moved
 * rather than throwing. Seek and SetTimes act directly on the same handle.
 */
#include "platform/Errors.h"
#include "platform/Streams.h"
#include "platform/win32/Win32Handles.h"

#include <algorithm>

namespace vq {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::string LastErrorText() {
    return win32::SystemErrorText(GetLastError());
}

std::intptr_t OpenFile(const std::string& fileName, TFileMode mode) {
    // Only fmOpenRead is read-only. fmCreate creates or truncates the file, and every other mode
    // requires it to exist. Other processes may only read it while it is open.
    const DWORD access =
        mode == TFileMode::fmOpenRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD disposition = mode == TFileMode::fmCreate ? CREATE_ALWAYS : OPEN_EXISTING;
    const HANDLE handle = CreateFileA(fileName.c_str(), access, FILE_SHARE_READ, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (mode == TFileMode::fmCreate)
            throw EFCreateError(fileName, LastErrorText());
        throw EFOpenError(fileName, LastErrorText());
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

// ReadFile and WriteFile take a 32-bit count; larger requests go in pieces.
constexpr std::int64_t MaxChunk = 1 << 30;

FILETIME ToFileTime(TFileTime time) {
    // The 64-bit time splits into its low and high 32-bit halves.
    return FILETIME{static_cast<DWORD>(time & 0xFFFFFFFFu), static_cast<DWORD>(time >> 32)};
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
    : FFileName(fileName), FHandle(OpenFile(fileName, mode)) {}

TFileStream::~TFileStream() {
    CloseHandle(AsHandle(FHandle));
}

// Stops early at end of file (a zero-byte read) or on an error, so a short count is the caller's
// only signal.
std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min(count - done, MaxChunk));
        if (!ReadFile(AsHandle(FHandle), static_cast<char*>(buffer) + done, chunk, &n, nullptr) ||
            n == 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min(count - done, MaxChunk));
        if (!WriteFile(AsHandle(FHandle), static_cast<const char*>(buffer) + done, chunk, &n,
                       nullptr) ||
            n == 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const DWORD method = origin == TSeekOrigin::soBeginning ? FILE_BEGIN
                         : origin == TSeekOrigin::soCurrent ? FILE_CURRENT
                                                            : FILE_END;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    // A refused seek (before the start of the file) leaves the position where it was.
    if (!SetFilePointerEx(AsHandle(FHandle), distance, &position, method)) {
        distance.QuadPart = 0;
        SetFilePointerEx(AsHandle(FHandle), distance, &position, FILE_CURRENT);
    }
    return position.QuadPart;
}

void TFileStream::SetTimes(TFileTime creation, TFileTime lastAccess, TFileTime lastWrite) {
    // SetFileTime expects creation, access and write times in that order.
    const FILETIME times[3] = {ToFileTime(creation), ToFileTime(lastAccess), ToFileTime(lastWrite)};
    if (!SetFileTime(AsHandle(FHandle), &times[0], &times[1], &times[2]))
        throw EStreamError("Cannot set the times of " + FFileName + ". " + LastErrorText());
}

} // namespace vq
