/*
 * Implements the link label. The caption is parsed into a node tree, and painting hands that tree
 * to the renderer inside a layout rectangle inset by the margins. Mouse events look links up in
 * the tree to mark them hot or clicked and to report clicks. ActiveLink points into the tree and
 * is cleared whenever the tree is replaced.
 */
#include "linklabel/UniLinkLabel.h"

#include "linklabel/UniLinkTools.h"

#include <utility>

namespace vq {

namespace {

constexpr std::int32_t DefaultWidth = 160;
constexpr std::int32_t DefaultHeight = 17;

std::shared_ptr<IParser> CreateParser() {
    return std::make_shared<TDefaultParser>();
}

std::shared_ptr<IRenderer> CreateRenderer() {
    return std::make_shared<TDefaultRenderer>();
}

} // namespace

// A null parser or renderer is replaced by the default one; both exist before the body runs, where
// the link colours and style are written into the renderer.
TUniCustomLinkLabel::TUniCustomLinkLabel(IControlSite& Site, std::shared_ptr<IParser> Parser,
                                         std::shared_ptr<IRenderer> Renderer)
    : TGraphicControl(Site), Renderer(Renderer ? std::move(Renderer) : CreateRenderer()),
      Parser(Parser ? std::move(Parser) : CreateParser()), Tree(std::make_unique<TNodeTree>()) {
    SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
    SetSize(DefaultWidth, DefaultHeight);
    // this-> is needed because the parameter Parser shadows the member and has been moved from;
    // the label registers as dynamic node handler before any caption is parsed.
    this->Parser->SetDynamicNodeHandler(this);
    SetLinkColor(clBlue);
    SetLinkColorClicked(clRed);
    SetLinkColorHot(clPurple);
    SetLinkStyle({TFontStyle::fsUnderline});
    Site.LoadScreenCursor(crLinkHand, "LINKHAND");
}

void TUniCustomLinkLabel::Loaded() {
    TGraphicControl::Loaded();
    // RestCursor keeps the cursor set at load time, and MouseMove puts it back whenever the
    // pointer is off every link.
    RestCursor = Cursor();
    Resize();
}

void TUniCustomLinkLabel::Resize() {
    TGraphicControl::Resize();
    UpdateLayoutRect();
}

void TUniCustomLinkLabel::UpdateLayoutRect() {
    const TRect Client = ClientRect();
    // Left, right and top are inset by the margins but the bottom is not; for example, a 160 by 17
    // client with margins 4 and 2 gives {4, 2, 156, 17}.
    LayoutRect = {Client.Left + FMarginWidth, Client.Top + FMarginHeight,
                  Client.Right - FMarginWidth, Client.Bottom};
}

void TUniCustomLinkLabel::SetCaption(const WideString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    FText = {FCaption};
    // ActiveLink points into the old tree, so it is cleared before that tree is freed.
    ActiveLink = nullptr;
    Tree.reset();
    ResetNodeCounters();
    Tree = Parser->Parse(FCaption);
    // Runs after parsing so that the new root takes the current font's style and colour.
    UpdateRootFont();
    Invalidate();
    DoCaptionChanged();
}

// Each line is joined with CR LF, and RemoveLineBreaks then strips every such pair, so {"a", "b"}
// becomes the caption "ab". If that caption differs from the current one, SetCaption replaces
// FText with it as a single entry; otherwise FText keeps the given lines.
void TUniCustomLinkLabel::SetText(const std::vector<WideString>& Lines) {
    FText = Lines;
    WideString Whole;
    for (const WideString& Line : FText)
        Whole += Line + u"\r\n";
    SetCaption(TStringTools::RemoveLineBreaks(Whole));
}

void TUniCustomLinkLabel::SetTransparent(bool Value) {
    if (Value == Transparent())
        return;
    SetControlStyle(Value ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
    Invalidate();
}

void TUniCustomLinkLabel::SetLinkColor(TColor Value) {
    if (Value == Renderer->LinkColor())
        return;
    Renderer->SetLinkColor(Value);
    Invalidate();
}

void TUniCustomLinkLabel::SetLinkColorClicked(TColor Value) {
    if (Value != Renderer->LinkColorClicked())
        Renderer->SetLinkColorClicked(Value);
}

void TUniCustomLinkLabel::SetLinkStyle(TFontStyles Value) {
    if (Value == Renderer->LinkStyle())
        return;
    Renderer->SetLinkStyle(Value);
    Invalidate();
}

void TUniCustomLinkLabel::SetAutoHeight(bool Value) {
    if (Value == FAutoHeight)
        return;
    FAutoHeight = Value;
    Invalidate();
}

void TUniCustomLinkLabel::SetMarginWidth(std::int32_t Value) {
    FMarginWidth = Value;
    UpdateLayoutRect();
    Invalidate();
}

void TUniCustomLinkLabel::SetMarginHeight(std::int32_t Value) {
    FMarginHeight = Value;
    UpdateLayoutRect();
    Invalidate();
}

void TUniCustomLinkLabel::UpdateRootFont() {
    if (!Tree)
        return;
    Tree->RootNode().Style = Font().Style;
    Tree->RootNode().Color = Font().Color;
}

void TUniCustomLinkLabel::Paint() {
    TGraphicControl::Paint();
    if (!Tree)
        return;
    ICanvas& Surface = Canvas();
    if (!Transparent())
        Surface.FillRect(ClientRect(), Color());
    Surface.SetFont(Font());
    Renderer->RenderTree(Surface, LayoutRect, *Tree);
    const TAlign Alignment = Align();
    // With AutoHeight and an alignment of none, top or bottom, the height becomes the rendered
    // bottom plus MarginHeight, e.g. 30 + 2 = 32. SetSize returns early when the height is
    // unchanged, so a repeated paint does not invalidate again.
    if (FAutoHeight && (Alignment == TAlign::alNone || Alignment == TAlign::alTop ||
                        Alignment == TAlign::alBottom))
        SetClientHeight(Renderer->RenderedBottom() + FMarginHeight);
}

TLinkNode* TUniCustomLinkLabel::LinkAt(const TPoint& Point) const {
    if (!Tree || !Tree->ContainsPoint(Point, TNodeClass::LinkNode))
        return nullptr;
    return static_cast<TLinkNode*>(Tree->FindAreaAt(Point, TNodeClass::LinkNode));
}

void TUniCustomLinkLabel::SetLinkState(const TPoint& Point, std::uint8_t State) {
    TLinkNode* Link = LinkAt(Point);
    // Returning when the same link already has this state avoids a redraw on every mouse move over
    // it. Otherwise the previous link is first redrawn as normal, then only this link's area is
    // redrawn.
    if (!Link || (Link == ActiveLink && Link->State == State))
        return;
    ResetLinkState();
    Link->State = State;
    ActiveLink = Link;
    Renderer->RenderArea(Canvas(), LayoutRect, *Link);
}

void TUniCustomLinkLabel::ResetLinkState() {
    if (!ActiveLink)
        return;
    // ActiveLink is cleared before the redraw, so the state is already consistent while rendering.
    TLinkNode& Link = *std::exchange(ActiveLink, nullptr);
    Link.State = LinkStateNormal;
    Renderer->RenderArea(Canvas(), LayoutRect, Link);
}

bool TUniCustomLinkLabel::IsLinkClicked() const {
    return ActiveLink && ActiveLink->State == LinkStateClicked;
}

void TUniCustomLinkLabel::MouseDown(TMouseButton Button, std::int32_t X, std::int32_t Y) {
    TGraphicControl::MouseDown(Button, X, Y);
    SetLinkState({X, Y}, LinkStateClicked);
}

void TUniCustomLinkLabel::MouseMove(std::int32_t X, std::int32_t Y) {
    TGraphicControl::MouseMove(X, Y);
    const bool OverLink = Tree && Tree->ContainsPoint({X, Y}, TNodeClass::LinkNode);
    SetCursor(OverLink ? crLinkHand : RestCursor);
    // The cursor follows links even without HotLinks; hot tracking pauses while a link is clicked,
    // so the clicked colour stays during a drag.
    if (!FHotLinks || IsLinkClicked())
        return;
    if (OverLink)
        SetLinkState({X, Y}, LinkStateHot);
    else
        ResetLinkState();
}

void TUniCustomLinkLabel::MouseUp(TMouseButton Button, std::int32_t X, std::int32_t Y) {
    TGraphicControl::MouseUp(Button, X, Y);
    // The click is reported for whatever link lies under the release point, before the active link
    // is reset.
    if (const TLinkNode* Link = LinkAt({X, Y}))
        DoLinkClick(Link->Number, Link->GetText());
    ResetLinkState();
}

void TUniCustomLinkLabel::MouseLeave() {
    TGraphicControl::MouseLeave();
    if (FHotLinks && !IsLinkClicked())
        ResetLinkState();
}

void TUniCustomLinkLabel::FontChanged() {
    TGraphicControl::FontChanged();
    UpdateRootFont();
    if (Tree) {
        // Only top-level string nodes have their word information cleared after a font change.
        auto Strings = Tree->EnumerateTopLevel(TNodeClass::StringNode);
        while (Strings->HasMoreNodes())
            static_cast<TStringNode*>(Strings->NextNode())->ClearWordInfos();
    }
    Invalidate();
}

void TUniCustomLinkLabel::TextChanged() {
    TGraphicControl::TextChanged();
    Invalidate();
}

void TUniCustomLinkLabel::DoCaptionChanged() {
    if (OnCaptionChanged)
        OnCaptionChanged(*this);
}

void TUniCustomLinkLabel::DoLinkClick(int LinkNumber, const WideString& LinkText) {
    if (OnLinkClick)
        OnLinkClick(*this, LinkNumber, LinkText);
}

void TUniCustomLinkLabel::DoDynamicTagInit(WideString& Source, int Number) {
    // Source is cleared first, so without a handler, or with one that leaves it empty, the dynamic
    // tag gets no content.
    Source.clear();
    if (OnDynamicTagInit)
        OnDynamicTagInit(*this, Source, Number);
}

void TUniCustomLinkLabel::ProvideSource(WideString& Source, TDynamicNode* Node) {
    Source.clear();
    if (Node)
        DoDynamicTagInit(Source, Node->Number);
}

} // namespace vq
