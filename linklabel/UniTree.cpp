/*
 * Implements the node tree a caption is parsed into: exact-type lookup, child ownership, searches
 * and hit tests over the rectangles that layout stored in string nodes. Searches rely on
 * CollectTopLevel, which returns the outermost nodes of a class and only walks through nodes not
 * of that class; string nodes have no children, so asking for strings yields every string below a
 * node in document order. An area is hit when any string below it has a rectangle containing the
 * point. The root can keep a flat copy of all link rectangles so link hit tests skip the walk.
 */
#include "linklabel/UniTree.h"

#include "linklabel/UniLinkTools.h"

#include <typeinfo>

namespace vq {

// Entities are replaced in table order, so "a &lt;b&gt;" becomes "a <b>".
const TEntity Entities[2] = {{u"&lt;", u"<"}, {u"&gt;", u">"}};

int NextLinkNumber = 0;
int NextDynamicNumber = 0;

void ResetNodeCounters() {
    NextLinkNumber = 0;
    NextDynamicNumber = 0;
}

namespace {

// Listed in the order of TNodeClass, so GetNodeType returns the enum value of the node's exact
// class.
const std::type_info* const NodeClasses[] = {
    &typeid(TNode),       &typeid(TParentNode),  &typeid(TAreaNode), &typeid(TStyleNode),
    &typeid(TLinkNode),   &typeid(TDynamicNode), &typeid(TRootNode), &typeid(TStringNode),
    &typeid(TActionNode), &typeid(TUnknownNode),
};

// A match is collected but not entered, so a link inside a link yields only the outer one; a
// parent that does not match is searched through.
void CollectTopLevel(const TParentNode& Start, TNodeClass NodeClass, TNodeList& Nodes) {
    for (TNode* Child : Start.Children()) {
        if (IsNodeOf(*Child, NodeClass))
            Nodes.push_back(Child);
        else if (IsNodeOf(*Child, TNodeClass::ParentNode))
            CollectTopLevel(static_cast<const TParentNode&>(*Child), NodeClass, Nodes);
    }
}

// The first area of NodeClass below Start, in document order, that holds a text hit by Point.
// An area is hit whenever a text below it is, so one walk that learns bottom-up which areas are
// hit finds the same area as entering the hit areas level by level, without going over the
// texts of a nested area once per level. Hits tells whether any text below Start was hit.
TAreaNode* FindHitArea(const TParentNode& Start, const TPoint& Point, TNodeClass NodeClass,
                       bool& Hits) {
    for (TNode* Child : Start.Children()) {
        if (IsNodeOf(*Child, TNodeClass::StringNode)) {
            // A hit on a direct string does not end the scan: the caller returns Start if it is of
            // the class, and otherwise a later child may still hold the area.
            Hits = Hits || static_cast<const TStringNode*>(Child)->HitsPoint(Point);
            continue;
        }
        if (!IsNodeOf(*Child, TNodeClass::ParentNode))
            continue;
        bool ChildHits = false;
        TAreaNode* Found =
            FindHitArea(static_cast<const TParentNode&>(*Child), Point, NodeClass, ChildHits);
        Hits = Hits || ChildHits;
        // An outer area of the class wins over any area found inside it.
        if (ChildHits && IsNodeOf(*Child, TNodeClass::AreaNode) && IsNodeOf(*Child, NodeClass))
            return static_cast<TAreaNode*>(Child);
        if (Found)
            return Found;
    }
    return nullptr;
}

WideString DecodeEntities(WideString Text) {
    for (const TEntity& Entity : Entities)
        TStringTools::ReplaceAll(Entity.Name, Entity.Value, Text);
    return Text;
}

} // namespace

// Throws ENodeError for a class absent from the table, since typeid compares exact classes only.
int TNode::GetNodeType() const {
    const std::type_info& Own = typeid(*this);
    for (int Index = 0; Index < static_cast<int>(std::size(NodeClasses)); ++Index) {
        if (*NodeClasses[Index] == Own)
            return Index;
    }
    throw ENodeError("TNode.GetNodeType: Unknown class");
}

TParentNode::~TParentNode() {
    ClearChildren();
}

// Node must not be null; it is appended without a duplicate check and its Parent is overwritten.
void TParentNode::AddChild(TNode* Node) {
    FChildren.push_back(Node);
    Node->Parent = this;
}

// Children are deleted last to first, each taken off the list before its delete so the list never
// holds a freed pointer. With OwnsChildren false the list is left as it is.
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

// Depth-first in document order: a matching child is returned before anything inside it.
TNode* TParentNode::FindFirst(TNodeClass NodeClass) const {
    for (TNode* Child : FChildren) {
        if (IsNodeOf(*Child, NodeClass))
            return Child;
        if (IsNodeOf(*Child, TNodeClass::ParentNode)) {
            if (TNode* Found = static_cast<const TParentNode*>(Child)->FindFirst(NodeClass))
                return Found;
        }
    }
    return nullptr;
}

// Only outermost nodes of NodeClass that are areas are tested, so asking for strings or actions
// always gives false.
bool TAreaNode::ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const {
    auto Nodes = EnumerateTopLevel(NodeClass);
    while (Nodes->HasMoreNodes()) {
        const TNode* Node = Nodes->NextNode();
        if (IsNodeOf(*Node, TNodeClass::AreaNode) &&
            static_cast<const TAreaNode*>(Node)->HitsPoint(Point))
            return true;
    }
    return false;
}

TAreaNode* TAreaNode::FindAreaAt(const TPoint& Point, TNodeClass NodeClass) const {
    bool Hits = false;
    return FindHitArea(*this, Point, NodeClass, Hits);
}

bool TAreaNode::HitsPoint(const TPoint& Point) const {
    auto Strings = EnumerateTopLevel(TNodeClass::StringNode);
    while (Strings->HasMoreNodes()) {
        if (static_cast<const TStringNode*>(Strings->NextNode())->HitsPoint(Point))
            return true;
    }
    return false;
}

// Joins the decoded texts of all strings in document order; breaks add nothing.
WideString TAreaNode::GetText() const {
    WideString Text;
    auto Strings = EnumerateTopLevel(TNodeClass::StringNode);
    while (Strings->HasMoreNodes())
        Text += static_cast<const TStringNode*>(Strings->NextNode())->Text;
    return Text;
}

// The rectangles are copied into a list owned by the returned enumerator, so a later layout does
// not change it.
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

// Any other State falls back to the area's own colour.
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

// The flat list is only as current as the last CollectLinkRects; with none collected the tree is
// walked instead.
bool TRootNode::ContainsPoint(const TPoint& Point, TNodeClass NodeClass) const {
    if (NodeClass != TNodeClass::LinkNode || LinkRects.empty())
        return TAreaNode::ContainsPoint(Point, NodeClass);
    for (const TRect& Rect : LinkRects) {
        if (TGraphicTools::PointInRect(Rect, Point))
            return true;
    }
    return false;
}

// Meant for after a full layout: it reads the rectangles that layout stored in the strings of the
// outermost links.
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

// Deletes the children but keeps the root node with its style, colour and LinkRects.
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

// Throws ENodeError past the end; Rewind starts the snapshot over.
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
