/*
 * Declares the link label and the callbacks it raises. TUniCustomLinkLabel keeps its properties
 * and events protected, and TUniLinkLabel republishes them through using-declarations. The label
 * privately implements IDynamicNodeHandler and registers with its parser, which calls
 * ProvideSource for each dynamic tag it meets. The Do methods are virtual, so a subclass can react
 * to events without setting the callbacks.
 */
#pragma once

#include "linklabel/UniGraphicControl.h"
#include "linklabel/UniParser.h"
#include "linklabel/UniRenderer.h"

#include <functional>
#include <memory>
#include <vector>

namespace vq {

// The pointing hand shown over links: cursor 1 of the screen, loaded from the program's
// "LINKHAND" resource.
constexpr TCursor crLinkHand = 1;

// Declared ahead so that the callback types below can name their sender.
class TUniCustomLinkLabel;

using TNotifyEvent = std::function<void(TUniCustomLinkLabel& Sender)>;
using TLinkClickEvent =
    std::function<void(TUniCustomLinkLabel& Sender, int LinkNumber, const WideString& LinkText)>;
using TDynamicTagInitEvent =
    std::function<void(TUniCustomLinkLabel& Sender, WideString& Source, int Number)>;

// A windowless label that shows markup, wraps it to its width, fits its height to the text and
// reports clicks on its links. The parser and the renderer may be replaced by passing others in.
class TUniCustomLinkLabel : public TGraphicControl, private IDynamicNodeHandler {
public:
    explicit TUniCustomLinkLabel(IControlSite& Site, std::shared_ptr<IParser> Parser = nullptr,
                                 std::shared_ptr<IRenderer> Renderer = nullptr);

    void Loaded() override;
    void Paint() override;
    void Resize() override;
    // Each mouse override calls the base first, so the owner's OnMouse callbacks run before link
    // handling.
    void MouseDown(TMouseButton Button, std::int32_t X, std::int32_t Y) override;
    void MouseMove(std::int32_t X, std::int32_t Y) override;
    void MouseUp(TMouseButton Button, std::int32_t X, std::int32_t Y) override;
    void MouseLeave() override;
    void FontChanged() override;
    void TextChanged() override;

protected:
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& Value);
    const std::vector<WideString>& Text() const { return FText; }
    void SetText(const std::vector<WideString>& Lines);
    // Not stored separately: transparency is the absence of csOpaque in the control style.
    bool Transparent() const { return (ControlStyle() & csOpaque) == 0; }
    void SetTransparent(bool Value);
    // The link colours and style live in the renderer, so these accessors read and write the
    // renderer that was passed in or created.
    TColor LinkColor() const { return Renderer->LinkColor(); }
    void SetLinkColor(TColor Value);
    TColor LinkColorClicked() const { return Renderer->LinkColorClicked(); }
    void SetLinkColorClicked(TColor Value);
    TColor LinkColorHot() const { return Renderer->LinkColorHot(); }
    void SetLinkColorHot(TColor Value) { Renderer->SetLinkColorHot(Value); }
    TFontStyles LinkStyle() const { return Renderer->LinkStyle(); }
    void SetLinkStyle(TFontStyles Value);
    bool HotLinks() const { return FHotLinks; }
    // Off by default, so links turn hot under the pointer only once this is set.
    void SetHotLinks(bool Value) { FHotLinks = Value; }
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    std::int32_t MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(std::int32_t Value);
    std::int32_t MarginHeight() const { return FMarginHeight; }
    void SetMarginHeight(std::int32_t Value);

    // Each Do method raises its callback only when it is set.
    virtual void DoCaptionChanged();
    virtual void DoLinkClick(int LinkNumber, const WideString& LinkText);
    virtual void DoDynamicTagInit(WideString& Source, int Number);

    // Receives a Source that has already been cleared, and the Number of the dynamic node; markup
    // written into Source is parsed as that tag's content.
    TDynamicTagInitEvent OnDynamicTagInit;
    TNotifyEvent OnCaptionChanged;
    // LinkNumber is the link node's Number and LinkText is its text.
    TLinkClickEvent OnLinkClick;

private:
    void ProvideSource(WideString& Source, TDynamicNode* Node) override;
    void UpdateLayoutRect();
    void UpdateRootFont();
    void SetLinkState(const TPoint& Point, std::uint8_t State);
    void ResetLinkState();
    bool IsLinkClicked() const;
    TLinkNode* LinkAt(const TPoint& Point) const;

    WideString FCaption;
    std::vector<WideString> FText;
    std::shared_ptr<IRenderer> Renderer;
    // Not owned; it points into Tree at the one link currently drawn hot or clicked, and is null
    // otherwise.
    TLinkNode* ActiveLink = nullptr;
    bool FHotLinks = false;
    // The client rectangle inset by the margins, recomputed on resize and on each margin change.
    TRect LayoutRect;
    bool FAutoHeight = true;
    std::int32_t FMarginWidth = 0;
    std::int32_t FMarginHeight = 0;
    TCursor RestCursor = crDefault;
    std::shared_ptr<IParser> Parser;
    // Owned by the label and replaced on each caption change; Paint and the link lookups check it
    // for null.
    std::unique_ptr<TNodeTree> Tree;
};

// The label with its properties and events open to its owner.
class TUniLinkLabel : public TUniCustomLinkLabel {
public:
    using TUniCustomLinkLabel::TUniCustomLinkLabel;

    using TUniCustomLinkLabel::OnCaptionChanged;
    using TUniCustomLinkLabel::OnDynamicTagInit;
    using TUniCustomLinkLabel::OnLinkClick;

    using TUniCustomLinkLabel::AutoHeight;
    using TUniCustomLinkLabel::Caption;
    using TUniCustomLinkLabel::HotLinks;
    using TUniCustomLinkLabel::LinkColor;
    using TUniCustomLinkLabel::LinkColorClicked;
    using TUniCustomLinkLabel::LinkColorHot;
    using TUniCustomLinkLabel::LinkStyle;
    using TUniCustomLinkLabel::MarginHeight;
    using TUniCustomLinkLabel::MarginWidth;
    using TUniCustomLinkLabel::SetAutoHeight;
    using TUniCustomLinkLabel::SetCaption;
    using TUniCustomLinkLabel::SetHotLinks;
    using TUniCustomLinkLabel::SetLinkColor;
    using TUniCustomLinkLabel::SetLinkColorClicked;
    using TUniCustomLinkLabel::SetLinkColorHot;
    using TUniCustomLinkLabel::SetLinkStyle;
    using TUniCustomLinkLabel::SetMarginHeight;
    using TUniCustomLinkLabel::SetMarginWidth;
    using TUniCustomLinkLabel::SetText;
    using TUniCustomLinkLabel::SetTransparent;
    using TUniCustomLinkLabel::Text;
    using TUniCustomLinkLabel::Transparent;
};

} // namespace vq
