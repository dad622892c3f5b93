#include "linklabel/UniTree.h"

#include "linklabel/UniLinkTools.h"

#include <typeinfo>

namespace vq {

const TEntity Entities[2] = {{u"&lt;", u"<"}, {u"&gt;", u">"}};

int NextLinkNumber = 0;
int NextDynamicNumber = 0;

void ResetNodeCounters() {
    NextLinkNumber = 0;
    NextDynamicNumber = 0;
}

namespace {

const std::type_info* const NodeClasses[] = {
    &typeid(TNode),       &typeid(TParentNode),  &typeid(TAreaNode), &typeid(TStyleNode),
    &typeid(TLinkNode),   &typeid(TDynamicNode), &typeid(TRootNode), &typeid(TStringNode),
    &typeid(TActionNode), &typeid(TUnknownNode),
};

template <class T> bool Is(const TNode& Node) {
    return dynamic_cast<const T*>(&Node) != nullptr;
}

void CollectTopLevel(const TParentNode& Start, TNodeClass NodeClass, TNodeList& Nodes) {
    for (TNode* Child : Start.Children()) {
        if (IsNodeOf(*Child, NodeClass))
            Nodes.push_back(Child);
        else if (const auto* Parent = dynamic_cast<const TParentNode*>(Child))
            CollectTopLevel(*Parent, NodeClass, Nodes);
    }
}

WideString DecodeEntities(WideString Text) {
    for (const TEntity& Entity : Entities)
        TStringTools::ReplaceAll(Entity.Name, Entity.Value, Text);
    return Text;
}

} // namespace

int TNode::GetNodeType() const {
    const std::type_info& Own = typeid(*this);
    for (int Index = 0; Index < static_cast<int>(std::size(NodeClasses)); ++Index) {
        if (*NodeClasses[Index] == Own)
            return Index;
    }
    throw ENodeError("TNode.GetNodeType: Unknown class");
}

bool IsNodeOf(const TNode& Node, TNodeClass NodeClass) {
    switch (NodeClass) {
    case TNodeClass::Node:
        return true;
    case TNodeClass::ParentNode:
        return Is<TParentNode>(Node);
    case TNodeClass::AreaNode:
        return Is<TAreaNode>(Node);
    case TNodeClass::StyleNode:
        return Is<TStyleNode>(Node);
    case TNodeClass::LinkNode:
        return Is<TLinkNode>(Node);
    case TNodeClass::DynamicNode:
        return Is<TDynamicNode>(Node);
    case TNodeClass::RootNode:
        return Is<TRootNode>(Node);
    case TNodeClass::StringNode:
        return Is<TStringNode>(Node);
    case TNodeClass::ActionNode:
        return Is<TActionNode>(Node);
    case TNodeClass::UnknownNode:
        return Is<TUnknownNode>(Node);
    }
    return false;
}

TParentNode::~TParentNode() {
    ClearChildren();
}

void TParentNode::AddChild(TNode* Node) {
    FChildren.push_back(Node);
    Node->Parent = this;
}

void TParentNode::ClearChildren() {
    if (!OwnsChildren)
        return;
    while (!FChildren.empty()) {
        TNode* Last = FChildren.back();
        FChildren.pop_back();
        delete Last;
    }
}

std::shared_ptr<INodeEnumerator> TParentNode::EnumerateTopLevel(TNodeClass NodeClass) const {
    return std::make_shared<TTopLevelNodeEnumerator>(*this, NodeClass);
}

TNode* TParentNode::FindFirst(TNodeClass NodeClass) const {
    for (TNode* Child : FChildren) {
        if (IsNodeOf(*Child, NodeClass))
            return Child;
        if (const auto* Parent = dynamic_cast<const TParentNode*>(Child)) {
            if (TNode* Found = Parent->FindFirst(NodeClass))
                return Found;
        }
    }
    return nullptr;
}

bool TAreaNode::ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const {
    auto Nodes = EnumerateTopLevel(NodeClass);
    while (Nodes->HasMoreNodes()) {
        const auto* Area = dynamic_cast<const TAreaNode*>(Nodes->NextNode());
        if (Area && Area->HitsPoint(Point))
            return true;
    }
    return false;
}

TAreaNode* TAreaNode::FindAreaAt(const TPoint& Point, TNodeClass NodeClass) const {
    auto Areas = EnumerateTopLevel(TNodeClass::AreaNode);
    while (Areas->HasMoreNodes()) {
        auto* Area = static_cast<TAreaNode*>(Areas->NextNode());
        if (!Area->HitsPoint(Point))
            continue;
        if (IsNodeOf(*Area, NodeClass))
            return Area;
        if (TAreaNode* Found = Area->FindAreaAt(Point, NodeClass))
            return Found;
    }
    return nullptr;
}

bool TAreaNode::HitsPoint(const TPoint& Point) const {
    auto Strings = EnumerateTopLevel(TNodeClass::StringNode);
    while (Strings->HasMoreNodes()) {
        if (static_cast<const TStringNode*>(Strings->NextNode())->HitsPoint(Point))
            return true;
    }
    return false;
}

WideString TAreaNode::GetText() const {
    WideString Text;
    auto Strings = EnumerateTopLevel(TNodeClass::StringNode);
    while (Strings->HasMoreNodes())
        Text += static_cast<const TStringNode*>(Strings->NextNode())->Text;
    return Text;
}

std::shared_ptr<IRectEnumerator> TAreaNode::EnumerateRects() const {
    auto List = std::make_unique<TRectList>();
    auto Strings = EnumerateTopLevel(TNodeClass::StringNode);
    while (Strings->HasMoreNodes()) {
        for (const TRect& Rect : static_cast<const TStringNode*>(Strings->NextNode())->Rects())
            List->Add(Rect);
    }
    return std::make_shared<TRectEnumerator>(std::move(List));
}

TLinkNode::TLinkNode() : Number(NextLinkNumber++) {}

TColor TLinkNode::GetColor() const {
    switch (State) {
    case LinkStateNormal:
        return clLinkNormal;
    case LinkStateClicked:
        return clLinkClicked;
    case LinkStateHot:
        return clLinkHot;
    default:
        return TAreaNode::GetColor();
    }
}

TDynamicNode::TDynamicNode() : Number(NextDynamicNumber++) {}

bool TRootNode::ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const {
    if (NodeClass != TNodeClass::LinkNode || LinkRects.empty())
        return TAreaNode::ContainsPoint(Point, NodeClass);
    for (const TRect& Rect : LinkRects) {
        if (TGraphicTools::PointInRect(Rect, Point))
            return true;
    }
    return false;
}

void TRootNode::CollectLinkRects() {
    LinkRects.clear();
    auto Links = EnumerateTopLevel(TNodeClass::LinkNode);
    while (Links->HasMoreNodes()) {
        auto Rects = static_cast<const TLinkNode*>(Links->NextNode())->EnumerateRects();
        TRect Rect;
        while (Rects->HasMoreRects()) {
            Rects->NextRect(Rect);
            LinkRects.push_back(Rect);
        }
    }
}

TStringNode::TStringNode(const WideString& Text) : Text(DecodeEntities(Text)) {}

void TStringNode::AddWordInfo(bool EndsWithSpace, std::int32_t SpaceWidth, std::int32_t Width) {
    FWordInfos.push_back({EndsWithSpace, SpaceWidth, Width});
}

bool TStringNode::HasWordInfo(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FWordInfos.size());
}

TWordInfo TStringNode::GetWordInfo(int Index) const {
    if (!HasWordInfo(Index))
        throw ENodeError("TStringNode.GetWordInfo: Index out of bounds");
    return FWordInfos[static_cast<std::size_t>(Index)];
}

bool TStringNode::HitsPoint(const TPoint& Point) const {
    for (const TRect& Rect : FRects) {
        if (TGraphicTools::PointInRect(Rect, Point))
            return true;
    }
    return false;
}

TNodeTree::TNodeTree() : FRootNode(std::make_unique<TRootNode>()) {
    FRootNode->Style = {};
    FRootNode->Color = clWindowText;
}

TNodeTree::~TNodeTree() {
    Clear();
}

void TNodeTree::Clear() {
    FRootNode->ClearChildren();
}

TAreaNode* TNodeTree::FindAreaAt(const TPoint& Point, TNodeClass NodeClass) const {
    return FRootNode->FindAreaAt(Point, NodeClass);
}

std::shared_ptr<INodeEnumerator> TNodeTree::EnumerateTopLevel(TNodeClass NodeClass) const {
    return FRootNode->EnumerateTopLevel(NodeClass);
}

bool TNodeTree::ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const {
    return FRootNode->ContainsPoint(Point, NodeClass);
}

TTopLevelNodeEnumerator::TTopLevelNodeEnumerator(const TParentNode& StartNode,
                                                 TNodeClass NodeClass) {
    CollectTopLevel(StartNode, NodeClass, Nodes);
}

TNode* TTopLevelNodeEnumerator::NextNode() {
    if (!HasMoreNodes())
        throw ENodeError("No more nodes to return");
    return Nodes[Index++];
}

void TRectEnumerator::NextRect(TRect& Rect) {
    if (!HasMoreRects())
        throw ENodeError("No more records to return");
    Rect = List->Items(Index++);
}

} // namespace vq
