/*
 * Draws a node tree onto a canvas. RenderTree places the root at the rectangle's top-left, renders
 * it and collects link rectangles, while RenderArea redraws a single area, such as one link, with
 * a fresh text handler for that pass. Style and colour pass down from each node to its children:
 * style tags add a style and links add the link style and colour. String and action nodes go to
 * the text handler.
 */
#include "linklabel/UniRenderer.h"

#include <utility>

namespace vq {

namespace {

// These must equal the values GetNodeType returns for the matching node classes, or the switch in
// RenderChild falls to its default.
constexpr int NodeTypeStyle = 3;
constexpr int NodeTypeLink = 4;
constexpr int NodeTypeString = 7;
constexpr int NodeTypeAction = 8;

// The handler lives for one render pass only, failures included.
class THandlerScope {
public:
    THandlerScope(std::shared_ptr<ITextHandler>& Slot, std::shared_ptr<ITextHandler> Handler)
        : Slot(Slot), Saved(std::exchange(Slot, std::move(Handler))) {}
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;
    ~THandlerScope() { Slot = std::move(Saved); }

private:
    std::shared_ptr<ITextHandler>& Slot;
    std::shared_ptr<ITextHandler> Saved;
};

} // namespace

void TDefaultRenderer::StartingPosKnown(std::int32_t X, std::int32_t Y, TAreaNode* AreaNode) {
    AreaNode->StartPos = {X, Y};
}

void TDefaultRenderer::RenderTree(ICanvas& Canvas, const TRect& Rect, TNodeTree& Tree) {
    TRootNode& Root = Tree.RootNode();
    Root.StartPos = {Rect.Left, Rect.Top};
    RenderArea(Canvas, Rect, Root);
    // Link rectangles are collected after rendering, so they reflect the positions from this pass.
    Root.CollectLinkRects();
}

void TDefaultRenderer::RenderArea(ICanvas& Canvas, const TRect& Rect, TAreaNode& AreaNode) {
    THandlerScope Scope(TextHandler, std::make_shared<TTextHandler>(Rect, AreaNode.StartPos.X,
                                                                    AreaNode.StartPos.Y, Canvas));
    RenderNode(AreaNode, AreaNode.GetStyle(), AreaNode.GetColor());
    TextHandler->EmptyBuffer();
    // Each pass overwrites the bottom, including a single-link redraw; Paint reads it right after
    // RenderTree.
    FRenderedBottom = TextHandler->TextBottom();
}

void TDefaultRenderer::RenderNode(TAreaNode& Node, TFontStyles Style, TColor Color) {
    // With an empty buffer the pen is where the node starts; otherwise the start depends on
    // buffered text not yet placed, so the handler reports it later through StartingPosKnown.
    if (TextHandler->IsBufferEmpty())
        Node.StartPos = {TextHandler->PenX(), TextHandler->PenY()};
    else
        TextHandler->WatchStartingPos(this, Node);
    Node.Style = Style;
    Node.Color = MapColor(Color);
    for (TNode* Child : Node.Children())
        RenderChild(*Child, Style, Color);
}

void TDefaultRenderer::RenderChild(TNode& Child, TFontStyles Style, TColor Color) {
    TFontStyles ChildStyle = Style;
    TColor ChildColor = MapColor(Color);
    switch (Child.GetNodeType()) {
    case NodeTypeStyle:
        ChildStyle = Style + static_cast<TStyleNode&>(Child).AddedStyle;
        break;
    case NodeTypeLink:
        ChildStyle = Style + FLinkStyle;
        ChildColor = FLinkColor;
        break;
    case NodeTypeString:
        TextHandler->AddText(static_cast<TStringNode&>(Child), ChildStyle, ChildColor);
        break;
    case NodeTypeAction:
        if (static_cast<TActionNode&>(Child).Action == ActionLineBreak)
            TextHandler->AddLineBreak();
        else if (static_cast<TActionNode&>(Child).Action == ActionParagraphBreak)
            TextHandler->AddParagraphBreak();
        break;
    default:
        break;
    }
    if (IsNodeOf(Child, TNodeClass::AreaNode))
        RenderNode(static_cast<TAreaNode&>(Child), ChildStyle, ChildColor);
}

// The placeholder colours clLinkNormal, clLinkClicked and clLinkHot become the renderer's current
// link colours; any other colour passes through unchanged.
TColor TDefaultRenderer::MapColor(TColor Color) const {
    switch (Color) {
    case clLinkNormal:
        return FLinkColor;
    case clLinkClicked:
        return FLinkColorClicked;
    case clLinkHot:
        return FLinkColorHot;
    default:
        return Color;
    }
}

} // namespace vq
