/*
 * Implements TFileStream over POSIX file descriptors, on a path mapped by host::NativePath.
 * Opening follows the Windows rule for read-only files and maps failures to EFOpenError or
 * EFCreateError with the errno text. Read and Write loop until the count is done or the call
 * stops, so a short count means end of file or an error. SetTimes converts Windows file times to
 * timespec values for futimens.
 */
#include "platform/Errors.h"
#include "platform/Streams.h"
#include "platform/host/MachineRoot.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

namespace {

std::string LastErrorText() {
    return std::strerror(errno);
}

// Windows refuses to replace a read-only file; the machine folder keeps that rule even for root.
bool IsReadOnlyFile(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

int OpenNative(const std::string& fileName, TFileMode mode) {
    const std::string native = host::NativePath(fileName);
    if (mode == TFileMode::fmOpenRead) {
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw EFOpenError(fileName, LastErrorText());
        return fd;
    }
    // Write modes are refused on a read-only regular file before open is tried, with the Windows
    // denial message.
    if (IsReadOnlyFile(native)) {
        const std::string reason = "Access is denied.";
        if (mode == TFileMode::fmCreate)
            throw EFCreateError(fileName, reason);
        throw EFOpenError(fileName, reason);
    }
    // fmCreate creates or truncates the file, giving a new file mode 0644. fmOpenWrite requires
    // the file to exist and keeps its contents.
    const int flags = mode == TFileMode::fmCreate ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    const int fd = ::open(native.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (mode == TFileMode::fmCreate)
            throw EFCreateError(fileName, LastErrorText());
        throw EFOpenError(fileName, LastErrorText());
    }
    return fd;
}

timespec ToTimespec(TFileTime time) {
    constexpr std::int64_t UnixEpochAsFileTime = 116444736000000000LL;
    const std::int64_t since1970 = static_cast<std::int64_t>(time) - UnixEpochAsFileTime;
    // Division truncates toward zero, so a negative remainder is moved up by one second. One tick
    // before 1970 gives seconds -1 and 999999900 nanoseconds.
    std::int64_t seconds = since1970 / 10000000;
    std::int64_t rest = since1970 % 10000000;
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
    : FFileName(fileName), FHandle(OpenNative(fileName, mode)) {}

TFileStream::~TFileStream() {
    ::close(static_cast<int>(FHandle));
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(static_cast<int>(FHandle), static_cast<char*>(buffer) + done,
                                 static_cast<size_t>(count - done));
        // An interrupted call is retried. Zero (end of file) or an error ends the loop with the
        // bytes done so far, which ReadBuffer turns into EReadError.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::write(static_cast<int>(FHandle), static_cast<const char*>(buffer) + done,
                    static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t result = ::lseek(static_cast<int>(FHandle), static_cast<off_t>(offset), whence);
    // After a failed seek the current position is returned, and the position stays where it was.
    if (result < 0)
        return ::lseek(static_cast<int>(FHandle), 0, SEEK_CUR);
    return result;
}

void TFileStream::SetTimes(TFileTime /*creation*/, TFileTime lastAccess, TFileTime lastWrite) {
    // Linux keeps no creation time; the access and write times are what can be kept.
    const timespec times[2] = {ToTimespec(lastAccess), ToTimespec(lastWrite)};
    if (::futimens(static_cast<int>(FHandle), times) != 0)
        throw EStreamError("Cannot set the times of " + FFileName + ". " + LastErrorText());
}

} // namespace vq
