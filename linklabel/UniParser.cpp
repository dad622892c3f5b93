/*
 * Turns markup into a node tree. TElementEnumerator splits the text into opening tags, closing
 * tags and text runs, and TDefaultParser walks those elements recursively, so that each container
 * tag takes the elements up to the next closing tag. Tag names are matched case-insensitively
 * against a fixed table, and unknown names become TUnknownNode. Dynamic tags are filled when they
 * are created, with markup from the handler parsed by a separate parser.
 */
#include "linklabel/UniParser.h"

#include "linklabel/UniLinkTools.h"

#include <utility>

namespace vq {

namespace {

// The position in this table is the case number in CreateTagNode, so the two must stay in step;
// DYNAMIC falls to the default case.
const WideString TagNames[] = {u"B", u"I", u"U", u"LINK", u"BR", u"P", u"DYNAMIC"};

std::unique_ptr<TNode> CreateTagNode(std::size_t TagIndex) {
    switch (TagIndex) {
    case 0:
        return std::make_unique<TStyleNode>(TFontStyle::fsBold);
    case 1:
        return std::make_unique<TStyleNode>(TFontStyle::fsItalic);
    case 2:
        return std::make_unique<TStyleNode>(TFontStyle::fsUnderline);
    case 3:
        return std::make_unique<TLinkNode>();
    case 4:
        return std::make_unique<TActionNode>(ActionLineBreak);
    case 5:
        return std::make_unique<TActionNode>(ActionParagraphBreak);
    default:
        return std::make_unique<TDynamicNode>();
    }
}

// The node is released only after AddChild returns, so if AddChild throws, the unique_ptr still
// frees it.
void AddOwnedChild(TParentNode& Parent, std::unique_ptr<TNode>& Node) {
    Parent.AddChild(Node.get());
    Node.release();
}

// Holds the parse's enumerator for exactly as long as the parse runs, failures included.
class TEnumeratorScope {
public:
    // The previous enumerator is restored in the destructor, so it comes back even when parsing
    // throws.
    TEnumeratorScope(std::shared_ptr<IElementEnumerator>& Slot,
                     std::shared_ptr<IElementEnumerator> Enumerator)
        : Slot(Slot), Saved(std::exchange(Slot, std::move(Enumerator))) {}
    TEnumeratorScope(const TEnumeratorScope&) = delete;
    TEnumeratorScope& operator=(const TEnumeratorScope&) = delete;
    ~TEnumeratorScope() { Slot = std::move(Saved); }

private:
    std::shared_ptr<IElementEnumerator>& Slot;
    std::shared_ptr<IElementEnumerator> Saved;
};

} // namespace

void TElementEnumerator::GetNextElement(bool Advance, TElement& Element) {
    if (AtEnd())
        throw EParserError("TElementEnumerator.GetNextElement: No more elements to return");
    // The cache is keyed by position, so a LookAhead followed by TakeElement at the same position
    // extracts the element once.
    if (!HasCached || CachedPosition != Position) {
        HasCached = true;
        CachedPosition = Position;
        // "</" is tested before "<" so that a closing tag is not read as an opening tag whose name
        // starts with "/".
        if (Text.compare(Position, 2, u"</") == 0)
            CachedFollowing = ExtractTag(ekClosingTag, Position + 2, CachedElement);
        else if (Text[Position] == u'<')
            CachedFollowing = ExtractTag(ekOpeningTag, Position + 1, CachedElement);
        else
            CachedFollowing = ExtractText(CachedElement);
    }
    Element = CachedElement;
    if (Advance)
        Position = CachedFollowing;
}

// The tag ends at the first ">" before the last character of the text; without one, the last
// character ends it, whatever it is. Returns the position that follows the tag.
std::size_t TElementEnumerator::ExtractTag(TElementKind Kind, std::size_t NameStart,
                                           TElement& Element) const {
    // The text is not empty here, because AtEnd was false. In "<B>x", NameStart 1 finds ">" at 2,
    // giving the name "B" and the next position 3; in "<B", Last is 1, so the name is empty and
    // the next position is 2.
    const std::size_t Last = Text.size() - 1;
    std::size_t Terminator = Last;
    for (std::size_t Index = NameStart; Index < Last; ++Index) {
        if (Text[Index] == u'>') {
            Terminator = Index;
            break;
        }
    }
    Element.Kind = Kind;
    Element.Text = NameStart < Terminator ? Text.substr(NameStart, Terminator - NameStart) : u"";
    return Terminator + 1;
}

std::size_t TElementEnumerator::ExtractText(TElement& Element) const {
    std::size_t End = Text.find(u'<', Position);
    if (End == WideString::npos)
        End = Text.size();
    Element.Kind = ekText;
    Element.Text = Text.substr(Position, End - Position);
    return End;
}

std::unique_ptr<TNodeTree> TDefaultParser::Parse(const WideString& Text) {
    auto Tree = std::make_unique<TNodeTree>();
    TEnumeratorScope Scope(
        Enumerator, std::make_shared<TElementEnumerator>(TStringTools::RemoveLineBreaks(Text)));
    ParseNode(Tree->RootNode(), 0);
    return Tree;
}

void TDefaultParser::ParseNode(TParentNode& Parent, int Depth) {
    TElement Element;
    while (!Enumerator->AtEnd()) {
        Enumerator->LookAhead(Element);
        // The closing tag is left in place, so the level that owns it consumes it after the loop.
        if (Element.Kind == ekClosingTag)
            break;
        Enumerator->TakeElement(Element);
        std::unique_ptr<TNode> Node;
        if (Element.Kind == ekText)
            Node = std::make_unique<TStringNode>(Element.Text);
        else if (Element.Kind == ekOpeningTag)
            Node = CreateNode(Element.Text);
        else
            throw EParserError("TDefaultParser.ParseNode: Unsupported state");
        TNode* Created = Node.get();
        AddOwnedChild(Parent, Node);
        auto* Container = dynamic_cast<TParentNode*>(Created);
        // The node is already in the parent before its content is parsed. Dynamic nodes are
        // skipped because their children came from the handler. At MaxNestingDepth a container
        // stays empty, and what follows it becomes its siblings.
        if (Element.Kind == ekOpeningTag && Container &&
            !IsNodeOf(*Created, TNodeClass::DynamicNode) && Depth < MaxNestingDepth)
            ParseNode(*Container, Depth + 1);
    }
    // Whatever its name, the closing tag that stopped this level belongs to it.
    if (!Enumerator->AtEnd())
        Enumerator->TakeElement(Element);
}

std::unique_ptr<TNode> TDefaultParser::CreateNode(const WideString& TagText) {
    const WideString Name = WideUpperCase(TagText);
    for (std::size_t Index = 0; Index < std::size(TagNames); ++Index) {
        if (Name != TagNames[Index])
            continue;
        std::unique_ptr<TNode> Node = CreateTagNode(Index);
        // The dynamic node is expanded at creation, before it is added to its parent.
        if (auto* Dynamic = dynamic_cast<TDynamicNode*>(Node.get()))
            ExpandDynamicNode(*Dynamic);
        return Node;
    }
    return std::make_unique<TUnknownNode>(TagText);
}

void TDefaultParser::ExpandDynamicNode(TDynamicNode& Node) {
    if (!DynamicHandler)
        return;
    WideString Source;
    DynamicHandler->ProvideSource(Source, &Node);
    if (!Source.empty())
        ParseInto(Node, Source);
}

void TDefaultParser::ParseInto(TParentNode& Node, const WideString& Text) {
    // A parser of its own, without a handler: dynamic tags inside supplied markup stay empty.
    std::unique_ptr<TNodeTree> Tree = TDefaultParser().Parse(Text);
    TRootNode& Root = Tree->RootNode();
    // The temporary tree must not free the children it hands over, because Node owns them once
    // they are added.
    Root.OwnsChildren = false;
    for (TNode* Child : Root.Children())
        Node.AddChild(Child);
}

} // namespace vq
