#pragma once

#include "linklabel/UniTextHandler.h"

#include <memory>

namespace vq {

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual TColor LinkColor() const = 0;
    virtual void SetLinkColor(TColor Value) = 0;
    virtual TColor LinkColorClicked() const = 0;
    virtual void SetLinkColorClicked(TColor Value) = 0;
    virtual TColor LinkColorHot() const = 0;
    virtual void SetLinkColorHot(TColor Value) = 0;
    virtual TFontStyles LinkStyle() const = 0;
    virtual void SetLinkStyle(TFontStyles Value) = 0;
    virtual void RenderTree(ICanvas& Canvas, const TRect& Rect, TNodeTree& Tree) = 0;
    virtual void RenderArea(ICanvas& Canvas, const TRect& Rect, TAreaNode& AreaNode) = 0;
    virtual std::int32_t RenderedBottom() const = 0;
};

// Paints a node tree through a text handler. A full render records where every area's text
// starts and gathers the link rectangles into the root, so that one link can later be repainted
// alone and the mouse tested against a flat list.
class TDefaultRenderer : public IStartingPosObserver, public IRenderer {
public:
    void StartingPosKnown(std::int32_t X, std::int32_t Y, TAreaNode* AreaNode) override;

    TColor LinkColor() const override { return FLinkColor; }
    void SetLinkColor(TColor Value) override { FLinkColor = Value; }
    TColor LinkColorClicked() const override { return FLinkColorClicked; }
    void SetLinkColorClicked(TColor Value) override { FLinkColorClicked = Value; }
    TColor LinkColorHot() const override { return FLinkColorHot; }
    void SetLinkColorHot(TColor Value) override { FLinkColorHot = Value; }
    TFontStyles LinkStyle() const override { return FLinkStyle; }
    void SetLinkStyle(TFontStyles Value) override { FLinkStyle = Value; }
    void RenderTree(ICanvas& Canvas, const TRect& Rect, TNodeTree& Tree) override;
    void RenderArea(ICanvas& Canvas, const TRect& Rect, TAreaNode& AreaNode) override;
    std::int32_t RenderedBottom() const override { return FRenderedBottom; }

protected:
    virtual void RenderNode(TAreaNode& Node, TFontStyles Style, TColor Color);
    virtual TColor MapColor(TColor Color) const;

private:
    void RenderChild(TNode& Child, TFontStyles Style, TColor Color);

    TColor FLinkColor = 0;
    TColor FLinkColorClicked = 0;
    TColor FLinkColorHot = 0;
    TFontStyles FLinkStyle;
    std::shared_ptr<ITextHandler> TextHandler;
    std::int32_t FRenderedBottom = 0;
};

} // namespace vq
