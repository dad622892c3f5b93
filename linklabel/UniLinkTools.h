#pragma once

#include "linklabel/UniCanvas.h"
#include "linklabel/UniUtils.h"

namespace vq {

class TStringTools : public TStaticObject {
public:
    static bool StartsWith(const WideString& S, const WideString& Prefix);
    static bool EndsWith(const WideString& S, const WideString& Suffix);
    // Removes CR LF pairs only: a lone CR or LF is part of the text.
    static WideString RemoveLineBreaks(const WideString& S);
    static bool ReplaceAll(const WideString& Pattern, const WideString& Replacement, WideString& S);
};

class TGraphicTools : public TStaticObject {
public:
    // All four edges count as inside, so a rectangle of zero width still holds its vertical line.
    static bool PointInRect(const TRect& Rect, const TPoint& Point);
};

} // namespace vq
