#pragma once

#include "platform/Errors.h"
#include "platform/Streams.h"

#include <cstdint>

namespace vq {

class ESeekOutOfRange : public EInvalidData {
public:
    ESeekOutOfRange() : EInvalidData("Seek out of range") {}
};

// A window onto the bytes RangeStart..RangeEnd (inclusive) of a parent stream. It has no
// position of its own: it moves the parent.
class TSubStream : public TStream {
public:
    TSubStream(TStream* parent, std::int64_t rangeStart, std::int64_t rangeEnd, bool ownsParent);
    ~TSubStream() override;
    TSubStream(const TSubStream&) = delete;
    TSubStream& operator=(const TSubStream&) = delete;

    void SetRange(std::int64_t rangeStart, std::int64_t rangeEnd);

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetSize() override { return RangeEnd - RangeStart + 1; }

    bool OwnsParent;
    TStream* Parent;
    std::int64_t RangeStart = 0;
    std::int64_t RangeEnd = -1;

private:
    std::int64_t CutCount(std::int64_t count);
};

} // namespace vq
