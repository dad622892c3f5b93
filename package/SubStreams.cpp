/*
 * Exposes an inclusive byte range of a parent stream as a stream of its own. It translates
 * positions and cuts reads and writes at the range end, while the parent keeps the actual
 * position. The parent is deleted with the window only when OwnsParent is set.
 */
#include "package/SubStreams.h"

namespace vq {

TSubStream::TSubStream(TStream* parent, std::int64_t rangeStart, std::int64_t rangeEnd,
                       bool ownsParent)
    : OwnsParent(ownsParent), Parent(parent) {
    SetRange(rangeStart, rangeEnd);
}

TSubStream::~TSubStream() {
    if (OwnsParent)
        delete Parent;
}

void TSubStream::SetRange(std::int64_t rangeStart, std::int64_t rangeEnd) {
    RangeStart = rangeStart;
    RangeEnd = rangeEnd;
    const std::int64_t position = Parent->GetPosition();
    // Pulls the parent's position into the new range so the next read starts inside it.
    if (position < RangeStart)
        Parent->SetPosition(RangeStart);
    else if (position > RangeEnd)
        Parent->SetPosition(RangeEnd);
}

std::int64_t TSubStream::CutCount(std::int64_t count) {
    const std::int64_t position = Parent->GetPosition();
    // The range is inclusive: with RangeEnd 19 and the parent at 15, a count of 10 is cut to 5.
    if (position + count - 1 > RangeEnd)
        count = RangeEnd - position + 1;
    return count;
}

std::int64_t TSubStream::Read(void* buffer, std::int64_t count) {
    count = CutCount(count);
    return count > 0 ? Parent->Read(buffer, count) : count;
}

std::int64_t TSubStream::Write(const void* buffer, std::int64_t count) {
    count = CutCount(count);
    return count > 0 ? Parent->Write(buffer, count) : count;
}

std::int64_t TSubStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t parentPosition = 0;
    switch (origin) {
    case TSeekOrigin::soBeginning:
        parentPosition = Parent->Seek(RangeStart + offset, TSeekOrigin::soBeginning);
        break;
    case TSeekOrigin::soCurrent:
        parentPosition = Parent->Seek(offset, TSeekOrigin::soCurrent);
        break;
    case TSeekOrigin::soEnd:
        // The end is RangeEnd + 1, so an offset of 0 from the end lands just past the last byte.
        parentPosition = Parent->Seek(RangeEnd + 1 + offset, TSeekOrigin::soBeginning);
        break;
    }
    // Results are relative to RangeStart; a seek before it raises after the parent has already
    // moved.
    const std::int64_t position = parentPosition - RangeStart;
    if (position < 0)
        throw ESeekOutOfRange();
    return position;
}

} // namespace vq
