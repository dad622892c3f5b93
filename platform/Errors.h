#pragma once

#include <stdexcept>
#include <string>

namespace vq {

// Every failure carries one of the system's fixed English messages; the classes only tell the
// command-line tool which exit code fits and let tests name what they expect.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input (a package, a record, a project file, a picture) is not what it claims to be.
class EInvalidData : public Exception {
public:
    using Exception::Exception;
};

// A file or stream could not be opened, read or written.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
};

class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};

class EFOpenError : public EStreamError {
public:
    EFOpenError(const std::string& fileName, const std::string& reason)
        : EStreamError("Cannot open file \"" + fileName + "\". " + reason) {}
};

class EFCreateError : public EStreamError {
public:
    EFCreateError(const std::string& fileName, const std::string& reason)
        : EStreamError("Cannot create file \"" + fileName + "\". " + reason) {}
};

class EJPEG : public EInvalidData {
public:
    explicit EJPEG(int code) : EInvalidData("JPEG error #" + std::to_string(code)) {}
};

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

} // namespace vq
