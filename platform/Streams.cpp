/*
 * Implements the shared stream helpers on top of the virtual Read, Write and Seek, plus a memory
 * stream backed by a byte vector that grows as needed. ReadBuffer and WriteBuffer turn short
 * transfers into exceptions, and CopyFrom is built on both.
 */
#include "platform/Streams.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstring>

namespace vq {

std::int64_t TStream::GetSize() {
    // The position is restored afterwards, so asking for the size does not move later reads.
    const std::int64_t position = GetPosition();
    const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count > 0 && Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count > 0 && Write(buffer, count) != count)
        throw EWriteError();
}

void TStream::CopyFrom(TStream& source, std::int64_t count) {
    constexpr std::int64_t BufferSize = 1 << 16;
    // The buffer is at most 64 KiB, so 150000 bytes are copied as 65536, 65536 and 18928.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(count, BufferSize)));
    while (count > 0) {
        const std::int64_t chunk = std::min(count, BufferSize);
        source.ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        count -= chunk;
    }
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t available = GetSize() - FPosition;
    const std::int64_t n = std::clamp<std::int64_t>(std::min(count, available), 0, available);
    if (n > 0)
        std::memcpy(buffer, FBytes.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    const auto end = static_cast<std::size_t>(FPosition + count);
    // Writing past the end grows the vector, and resize fills any gap before FPosition with zero
    // bytes.
    if (end > FBytes.size())
        FBytes.resize(end);
    std::memcpy(FBytes.data() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::soBeginning:
        FPosition = offset;
        break;
    case TSeekOrigin::soCurrent:
        FPosition += offset;
        break;
    case TSeekOrigin::soEnd:
        FPosition = GetSize() + offset;
        break;
    }
    // Seek is clamped at 0 but not at the end, so a later Write can extend the stream.
    FPosition = std::max<std::int64_t>(FPosition, 0);
    return FPosition;
}

} // namespace vq
