#pragma once

#include "linklabel/UniCanvas.h"

#include <cstdint>
#include <functional>

namespace vq {

enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Cursor numbers of the screen's cursor table.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;

using TControlStyle = std::uint32_t;
constexpr TControlStyle csOpaque = 1;
constexpr TControlStyle csReplicatable = 2;

class TGraphicControl;

// What a windowless control needs of the window that hosts it. The Windows program implements it
// over the parent window's device context and the screen; tests implement it headless.
class IControlSite {
public:
    virtual ~IControlSite() = default;
    // A canvas in the control's client coordinates, usable inside and outside painting.
    virtual ICanvas& ControlCanvas(TGraphicControl& Control) = 0;
    virtual void InvalidateControl(TGraphicControl& Control) = 0;
    virtual void CursorChanged(TGraphicControl& Control) = 0;
    virtual void LoadScreenCursor(TCursor Index, const char* ResourceName) = 0;
};

// A control without a window of its own: it keeps its size, font, colours and cursor, draws on
// the site's canvas and is told by the site about painting, mouse and font events.
class TGraphicControl {
public:
    explicit TGraphicControl(IControlSite& Site) : Site(Site) {}
    TGraphicControl(const TGraphicControl&) = delete;
    TGraphicControl& operator=(const TGraphicControl&) = delete;
    virtual ~TGraphicControl() = default;

    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    void SetSize(std::int32_t Width, std::int32_t Height);
    void SetClientHeight(std::int32_t Height) { SetSize(FWidth, Height); }
    TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

    void Invalidate() { Site.InvalidateControl(*this); }
    ICanvas& Canvas() { return Site.ControlCanvas(*this); }

    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& Font);
    TColor Color() const { return FColor; }
    void SetColor(TColor Color);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Align) { FAlign = Align; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Cursor);
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Style) { FControlStyle = Style; }

    // Notifications delivered by the site.
    virtual void Loaded() {}
    virtual void Paint() {}
    virtual void Resize() {}
    virtual void MouseDown(TMouseButton Button, std::int32_t X, std::int32_t Y);
    virtual void MouseMove(std::int32_t X, std::int32_t Y);
    virtual void MouseUp(TMouseButton Button, std::int32_t X, std::int32_t Y);
    virtual void MouseLeave() {}
    virtual void FontChanged() {}
    virtual void TextChanged() {}

    std::function<void(TGraphicControl& Sender, TMouseButton Button, std::int32_t X,
                       std::int32_t Y)>
        OnMouseDown;
    std::function<void(TGraphicControl& Sender, std::int32_t X, std::int32_t Y)> OnMouseMove;
    std::function<void(TGraphicControl& Sender, TMouseButton Button, std::int32_t X,
                       std::int32_t Y)>
        OnMouseUp;

private:
    IControlSite& Site;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TFont FFont;
    TColor FColor = clBtnFace;
    TAlign FAlign = TAlign::alNone;
    TCursor FCursor = crDefault;
    TControlStyle FControlStyle = 0;
};

} // namespace vq
