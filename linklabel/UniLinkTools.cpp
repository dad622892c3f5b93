#include "linklabel/UniLinkTools.h"

#include <algorithm>

namespace vq {

bool TStringTools::StartsWith(const WideString& S, const WideString& Prefix) {
    return S.size() >= Prefix.size() && S.compare(0, Prefix.size(), Prefix) == 0;
}

bool TStringTools::EndsWith(const WideString& S, const WideString& Suffix) {
    return S.size() >= Suffix.size() &&
           S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

WideString TStringTools::RemoveLineBreaks(const WideString& S) {
    WideString Result;
    Result.reserve(S.size());
    for (std::size_t I = 0; I < S.size(); ++I) {
        if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n')
            ++I;
        else
            Result.push_back(S[I]);
    }
    return Result;
}

bool TStringTools::ReplaceAll(const WideString& Pattern, const WideString& Replacement,
                              WideString& S) {
    if (Pattern.empty())
        return false;
    const int PatternLength = static_cast<int>(Pattern.size());
    // A replacement that holds the pattern would be found again for ever: go on behind it instead.
    const int Skip = Replacement.find(Pattern) == WideString::npos
                         ? 1 - PatternLength
                         : static_cast<int>(Replacement.size());
    bool Replaced = false;
    int Position = WidePos(Pattern, S);
    while (Position > 0) {
        WideDelete(S, Position, PatternLength);
        WideInsert(Replacement, S, Position);
        Replaced = true;
        // Nothing before the replaced text changed, so a new occurrence can only begin where it
        // overlaps the replacement: searching from there finds what a search from the start
        // would, without going over the whole text again.
        Position = WidePos(Pattern, S, std::max(1, Position + Skip));
    }
    return Replaced;
}

bool TGraphicTools::PointInRect(const TRect& Rect, const TPoint& Point) {
    return Rect.Left <= Point.X && Point.X <= Rect.Right && Rect.Top <= Point.Y &&
           Point.Y <= Rect.Bottom;
}

} // namespace vq
