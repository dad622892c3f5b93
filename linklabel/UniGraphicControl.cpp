/*
 * Keeps the state of a windowless control and reports changes to its site. Size and colour changes
 * are stored and then invalidated, cursor changes go to the site's CursorChanged, and mouse events
 * reach the owner's callbacks only when those are set.
 */
#include "linklabel/UniGraphicControl.h"

namespace vq {

void TGraphicControl::SetSize(std::int32_t Width, std::int32_t Height) {
    if (Width == FWidth && Height == FHeight)
        return;
    FWidth = Width;
    FHeight = Height;
    // Resize runs before Invalidate so that a subclass can rebuild its layout for the new size
    // before the repaint is requested.
    Resize();
    Invalidate();
}

void TGraphicControl::SetFont(const TFont& Font) {
    FFont = Font;
    FontChanged();
}

void TGraphicControl::SetColor(TColor Color) {
    if (Color == FColor)
        return;
    FColor = Color;
    Invalidate();
}

void TGraphicControl::SetCursor(TCursor Cursor) {
    if (Cursor == FCursor)
        return;
    FCursor = Cursor;
    Site.CursorChanged(*this);
}

void TGraphicControl::MouseDown(TMouseButton Button, std::int32_t X, std::int32_t Y) {
    if (OnMouseDown)
        OnMouseDown(*this, Button, X, Y);
}

void TGraphicControl::MouseMove(std::int32_t X, std::int32_t Y) {
    if (OnMouseMove)
        OnMouseMove(*this, X, Y);
}

void TGraphicControl::MouseUp(TMouseButton Button, std::int32_t X, std::int32_t Y) {
    if (OnMouseUp)
        OnMouseUp(*this, Button, X, Y);
}

} // namespace vq
