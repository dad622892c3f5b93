/*
 * Provides 1-based string helpers over UTF-16 text whose positions are clamped instead of raising,
 * and an upper case mapping built from three lookup tables. WideUpperCase passes each code unit to
 * WideUpperChar on its own, so surrogate halves and anything outside the tables come back
 * unchanged.
 */
#include "linklabel/UniUtils.h"

#include <algorithm>

namespace vq {

namespace {

// Maps a 1-based index to a 0-based one clamped to 0..size; for a 5-character string, 0 gives 0
// and 9 gives 5, the end, so a copy there is empty and an insert appends.
std::size_t ClipIndex(const WideString& S, int Index) {
    return static_cast<std::size_t>(std::clamp(Index, 1, static_cast<int>(S.size()) + 1) - 1);
}

// A negative count becomes 0; a count past the end is cut by substr and erase themselves.
std::size_t ClipCount(int Count) {
    return static_cast<std::size_t>(std::max(Count, 0));
}

// Ranges where upper and lower case letters alternate; LowerParity tells whether the lower case
// letters sit at odd (1) or even (0) code points.
struct TAlternatingRange {
    char16_t First;
    char16_t Last;
    char16_t LowerParity;
};

constexpr TAlternatingRange AlternatingRanges[] = {
    {0x0100, 0x012F, 1}, {0x0132, 0x0137, 1}, {0x0139, 0x0148, 0}, {0x014A, 0x0177, 1},
    {0x0179, 0x017E, 0}, {0x0460, 0x0481, 1}, {0x048A, 0x04BF, 1}, {0x04C1, 0x04CE, 0},
    {0x04D0, 0x04FF, 1}, {0x03D8, 0x03EF, 1},
};

// Lower case letters whose upper case lies at a fixed distance below them.
struct TOffsetRange {
    char16_t First;
    char16_t Last;
    char16_t Offset;
};

constexpr TOffsetRange OffsetRanges[] = {
    {u'a', u'z', 0x20},     {0x00E0, 0x00F6, 0x20}, {0x00F8, 0x00FE, 0x20},
    {0x03B1, 0x03C1, 0x20}, {0x03C3, 0x03CB, 0x20}, {0x03AD, 0x03AF, 0x25},
    {0x03CD, 0x03CE, 0x3F}, {0x0430, 0x044F, 0x20}, {0x0450, 0x045F, 0x50},
};

struct TSinglePair {
    char16_t Lower;
    char16_t Upper;
};

constexpr TSinglePair SinglePairs[] = {
    {0x00B5, 0x039C}, {0x00FF, 0x0178}, {0x0131, u'I'},   {0x017F, u'S'},
    {0x03AC, 0x0386}, {0x03C2, 0x03A3}, {0x03CC, 0x038C}, {0x04CF, 0x04C0},
};

} // namespace

WideString WideCopy(const WideString& S, int Index, int Count) {
    return S.substr(ClipIndex(S, Index), ClipCount(Count));
}

int WidePos(const WideString& SubStr, const WideString& S, int Offset) {
    const std::size_t Found = S.find(SubStr, ClipIndex(S, Offset));
    return Found == WideString::npos ? 0 : static_cast<int>(Found) + 1;
}

void WideDelete(WideString& S, int Index, int Count) {
    // Unlike the other helpers, an index outside the string deletes nothing rather than being
    // clamped.
    if (Index < 1 || Index > static_cast<int>(S.size()))
        return;
    S.erase(static_cast<std::size_t>(Index - 1), ClipCount(Count));
}

void WideInsert(const WideString& SubStr, WideString& S, int Index) {
    S.insert(ClipIndex(S, Index), SubStr);
}

WideString WideTrimRight(const WideString& S) {
    std::size_t End = S.size();
    // Every code unit up to and including space counts as trailing blank, control characters too.
    while (End > 0 && S[End - 1] <= u' ')
        --End;
    return S.substr(0, End);
}

char16_t WideUpperChar(char16_t C) {
    // The tables are tried in this order and the first match wins; 0x03C2 falls between two offset
    // ranges, so only its single pair maps it.
    for (const TOffsetRange& Range : OffsetRanges) {
        if (C >= Range.First && C <= Range.Last)
            return static_cast<char16_t>(C - Range.Offset);
    }
    for (const TAlternatingRange& Range : AlternatingRanges) {
        // Within a range, the code unit whose low bit equals LowerParity is lower case and maps to
        // the one below it: in the first range 0x0101 gives 0x0100, while 0x0100 stays as it is.
        if (C >= Range.First && C <= Range.Last)
            return (C & 1) == Range.LowerParity ? static_cast<char16_t>(C - 1) : C;
    }
    for (const TSinglePair& Pair : SinglePairs) {
        if (C == Pair.Lower)
            return Pair.Upper;
    }
    return C;
}

WideString WideUpperCase(const WideString& S) {
    WideString Result(S);
    std::transform(Result.begin(), Result.end(), Result.begin(), WideUpperChar);
    return Result;
}

} // namespace vq
