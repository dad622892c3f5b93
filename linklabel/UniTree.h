#pragma once

#include "linklabel/UniCanvas.h"
#include "linklabel/UniUtils.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vq {

class ENodeError : public Exception {
public:
    using Exception::Exception;
};

// Names a node class in searches; a node counts as being of a class when its own class is that
// class or derives from it.
enum class TNodeClass : std::uint8_t {
    Node,
    ParentNode,
    AreaNode,
    StyleNode,
    LinkNode,
    DynamicNode,
    RootNode,
    StringNode,
    ActionNode,
    UnknownNode
};

// The pseudo-colours a link reports for its state; the renderer swaps them for real colours.
constexpr TColor clLinkNormal = 0x80000400;
constexpr TColor clLinkClicked = 0x80000401;
constexpr TColor clLinkHot = 0x80000402;

constexpr std::uint8_t LinkStateNormal = 0;
constexpr std::uint8_t LinkStateClicked = 1;
constexpr std::uint8_t LinkStateHot = 2;

constexpr std::uint8_t ActionLineBreak = 0;
constexpr std::uint8_t ActionParagraphBreak = 1;

using TRectArray = std::vector<TRect>;

struct TWordInfo {
    bool EndsWithSpace = false;
    std::int32_t SpaceWidth = 0;
    std::int32_t Width = 0;
};

using TWordInfoArray = std::vector<TWordInfo>;

struct TEntity {
    WideString Name;
    WideString Value;
};

extern const TEntity Entities[2];

class TParentNode;
class TAreaNode;

class TNode {
public:
    TNode() = default;
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;
    virtual ~TNode() = default;

    // Position of the node's exact class in the node-type table.
    int GetNodeType() const;
    // Whether the node's class is NodeClass or derives from it; hit tests ask this for every
    // node they pass, so it is answered without run-time type lookups.
    virtual bool IsOf(TNodeClass NodeClass) const { return NodeClass == TNodeClass::Node; }

    TParentNode* Parent = nullptr;
};

inline bool IsNodeOf(const TNode& Node, TNodeClass NodeClass) {
    return Node.IsOf(NodeClass);
}

class INodeEnumerator {
public:
    virtual ~INodeEnumerator() = default;
    virtual TNode* NextNode() = 0;
    virtual bool HasMoreNodes() const = 0;
    virtual void Rewind() = 0;
};

class IRectEnumerator {
public:
    virtual ~IRectEnumerator() = default;
    virtual void NextRect(TRect& Rect) = 0;
    virtual bool HasMoreRects() const = 0;
    virtual void Rewind() = 0;
};

using TNodeList = std::vector<TNode*>;

class TParentNode : public TNode {
public:
    ~TParentNode() override;
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::ParentNode || TNode::IsOf(NodeClass);
    }

    // Takes ownership of Node while OwnsChildren is set.
    void AddChild(TNode* Node);
    void ClearChildren();
    const TNodeList& Children() const { return FChildren; }
    std::shared_ptr<INodeEnumerator> EnumerateTopLevel(TNodeClass NodeClass) const;
    TNode* FindFirst(TNodeClass NodeClass) const;

    bool OwnsChildren = true;

private:
    TNodeList FChildren;
};

class TAreaNode : public TParentNode {
public:
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::AreaNode || TParentNode::IsOf(NodeClass);
    }
    virtual TFontStyles GetStyle() const { return Style; }
    virtual TColor GetColor() const { return Color; }
    virtual bool ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const;

    TAreaNode* FindAreaAt(const TPoint& Point, TNodeClass NodeClass) const;
    bool HitsPoint(const TPoint& Point) const;
    WideString GetText() const;
    std::shared_ptr<IRectEnumerator> EnumerateRects() const;

    TPoint StartPos;
    TFontStyles Style;
    TColor Color = 0;
};

class TStyleNode : public TAreaNode {
public:
    explicit TStyleNode(TFontStyle AddedStyle) : AddedStyle(AddedStyle) {}
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::StyleNode || TAreaNode::IsOf(NodeClass);
    }

    const TFontStyle AddedStyle;
};

class TLinkNode : public TAreaNode {
public:
    TLinkNode();
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::LinkNode || TAreaNode::IsOf(NodeClass);
    }
    TColor GetColor() const override;

    std::uint8_t State = LinkStateNormal;
    const int Number;
};

class TDynamicNode : public TAreaNode {
public:
    TDynamicNode();
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::DynamicNode || TAreaNode::IsOf(NodeClass);
    }

    const int Number;
};

class TRootNode : public TAreaNode {
public:
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::RootNode || TAreaNode::IsOf(NodeClass);
    }
    bool ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const override;
    void CollectLinkRects();

    TRectArray LinkRects;
};

class TStringNode : public TNode {
public:
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::StringNode || TNode::IsOf(NodeClass);
    }
    // Stores Text with its entities decoded.
    explicit TStringNode(const WideString& Text);

    void AddRect(const TRect& Rect) { FRects.push_back(Rect); }
    void ClearRects() { FRects.clear(); }
    const TRectArray& Rects() const { return FRects; }

    void AddWordInfo(bool EndsWithSpace, std::int32_t SpaceWidth, std::int32_t Width);
    void ClearWordInfos() { FWordInfos.clear(); }
    bool HasWordInfo(int Index) const;
    TWordInfo GetWordInfo(int Index) const;

    bool HitsPoint(const TPoint& Point) const;

    const WideString Text;
    // Set by the layout once the node's first word has been measured with the text before it.
    bool Joined = false;

private:
    TRectArray FRects;
    TWordInfoArray FWordInfos;
};

class TActionNode : public TNode {
public:
    explicit TActionNode(std::uint8_t Action) : Action(Action) {}
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::ActionNode || TNode::IsOf(NodeClass);
    }

    const std::uint8_t Action;
};

// An unrecognised tag: kept in the tree, never drawn.
class TUnknownNode : public TNode {
public:
    explicit TUnknownNode(const WideString& TagText) : TagText(TagText) {}
    bool IsOf(TNodeClass NodeClass) const override {
        return NodeClass == TNodeClass::UnknownNode || TNode::IsOf(NodeClass);
    }

    const WideString TagText;
};

class TNodeTree {
public:
    TNodeTree();
    TNodeTree(const TNodeTree&) = delete;
    TNodeTree& operator=(const TNodeTree&) = delete;
    ~TNodeTree();

    TRootNode& RootNode() const { return *FRootNode; }
    void Clear();
    TAreaNode* FindAreaAt(const TPoint& Point, TNodeClass NodeClass) const;
    std::shared_ptr<INodeEnumerator> EnumerateTopLevel(TNodeClass NodeClass) const;
    bool ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const;

private:
    std::unique_ptr<TRootNode> FRootNode;
};

class TRectList : public TOwnerPointerList<TRect> {
public:
    void Add(const TRect& Rect) { AddBlock(std::make_unique<TRect>(Rect)); }
    TRect Items(int Index) const { return Block(Index); }
};

// A snapshot of the outermost nodes of one class below a start node.
class TTopLevelNodeEnumerator : public INodeEnumerator {
public:
    TTopLevelNodeEnumerator(const TParentNode& StartNode, TNodeClass NodeClass);

    TNode* NextNode() override;
    bool HasMoreNodes() const override { return Index < Nodes.size(); }
    void Rewind() override { Index = 0; }

private:
    TNodeList Nodes;
    std::size_t Index = 0;
};

class TRectEnumerator : public IRectEnumerator {
public:
    explicit TRectEnumerator(std::unique_ptr<TRectList> List) : List(std::move(List)) {}

    void NextRect(TRect& Rect) override;
    bool HasMoreRects() const override { return Index < List->Count(); }
    void Rewind() override { Index = 0; }

private:
    std::unique_ptr<TRectList> List;
    int Index = 0;
};

// Links and dynamic tags are numbered in creation order; the label resets both counters before
// each parse so that the numbers of one caption start at 0.
extern int NextLinkNumber;
extern int NextDynamicNumber;
void ResetNodeCounters();

} // namespace vq
