/*
 * Checks the node tree: decoding of &lt; and &gt; in string nodes, type codes, separate numbering
 * of link and dynamic nodes, word infos, child ownership, depth-first search, snapshot
 * enumerators, hit testing and link colours by state. Trees are built by hand with the Add helper
 * and rectangles are set straight on string nodes, so no parser or renderer takes part. Hit tests
 * go through text rectangles until CollectLinkRects has filled the root's link-rectangle list,
 * after which that list alone answers.
 */
#include "linklabel/UniTree.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// Creates the node with new and hands it to AddChild, returning a reference so fixtures can keep
// typed handles to nodes the parent holds.
template <class T, class... Args> T& Add(TParentNode& Parent, Args&&... Arguments) {
    auto* Node = new T(std::forward<Args>(Arguments)...);
    Parent.AddChild(Node);
    return *Node;
}

// Drains the enumerator, so a second call on the same one yields nothing unless it is rewound.
std::vector<TNode*> Collect(const std::shared_ptr<INodeEnumerator>& Nodes) {
    std::vector<TNode*> Result;
    while (Nodes->HasMoreNodes())
        Result.push_back(Nodes->NextNode());
    return Result;
}

struct TEntityCase {
    std::u16string Text;
    std::u16string Decoded;
};

class EntityDecodingTest : public testing::TestWithParam<TEntityCase> {};

TEST_P(EntityDecodingTest, DecodesOnlyTheExactSpellings) {
    EXPECT_EQ(TStringNode(GetParam().Text).Text, GetParam().Decoded);
}

// Only lower-case &lt; and &gt; with their semicolons are decoded, and &amp; is left as written.
// In "&&lt;gt;" the first "&" stays and "&lt;" becomes "<".
INSTANTIATE_TEST_SUITE_P(Cases, EntityDecodingTest,
                         testing::Values(TEntityCase{u"a &lt;b&gt; c", u"a <b> c"},
                                         TEntityCase{u"&LT;", u"&LT;"}, TEntityCase{u"&lt", u"&lt"},
                                         TEntityCase{u"&amp;", u"&amp;"},
                                         TEntityCase{u"&amp;lt;", u"&amp;lt;"},
                                         TEntityCase{u"&&lt;gt;", u"&<gt;"}));

// The code depends on the exact class: a class derived from TAreaNode but not in the table throws
// ENodeError.
TEST(NodeTest, GetNodeTypeMatchesTheExactClassOnly) {
    TNodeTree Tree;
    EXPECT_EQ(Tree.RootNode().GetNodeType(), 6);
    EXPECT_EQ(TStyleNode(TFontStyle::fsBold).GetNodeType(), 3);
    EXPECT_EQ(TLinkNode().GetNodeType(), 4);
    EXPECT_EQ(TStringNode(u"x").GetNodeType(), 7);
    EXPECT_EQ(TUnknownNode(u"x").GetNodeType(), 9);

    class TOtherNode : public TAreaNode {};
    try {
        TOtherNode().GetNodeType();
        FAIL() << "a class outside the table got a node type";
    } catch (const ENodeError& Error) {
        EXPECT_STREQ(Error.what(), "TNode.GetNodeType: Unknown class");
    }
}

// Resetting first keeps numbers independent of nodes made by other tests. Link and dynamic nodes
// count from 0 on separate counters, so the dynamic node does not shift the second link's number.
TEST(NodeTest, CountersNumberLinksAndDynamicTagsIndependently) {
    ResetNodeCounters();
    TLinkNode First;
    TDynamicNode Dynamic;
    TLinkNode Second;
    EXPECT_EQ(First.Number, 0);
    EXPECT_EQ(Second.Number, 1);
    EXPECT_EQ(Dynamic.Number, 0);
    ResetNodeCounters();
    EXPECT_EQ(TLinkNode().Number, 0);
}

// One AddWordInfo call creates entry 0, and reading entry 1 throws rather than returning a
// default.
TEST(StringNodeTest, WordInfoBeyondTheLastEntryFails) {
    TStringNode Node(u"ab");
    Node.AddWordInfo(true, 5, 30);
    EXPECT_TRUE(Node.HasWordInfo(0));
    EXPECT_FALSE(Node.HasWordInfo(1));
    EXPECT_EQ(Node.GetWordInfo(0).Width, 30);
    try {
        Node.GetWordInfo(1);
        FAIL() << "read beyond the word infos";
    } catch (const ENodeError& Error) {
        EXPECT_STREQ(Error.what(), "TStringNode.GetWordInfo: Index out of bounds");
    }
}

// Kept is a stack object, so the holder is set not to own its children before Kept is added.
// ClearChildren then keeps both the child list and the child's parent link.
TEST(ParentNodeTest, ClearChildrenWithoutOwnershipKeepsTheList) {
    TStyleNode Holder(TFontStyle::fsBold);
    TStringNode Kept(u"kept");
    Holder.OwnsChildren = false;
    Holder.AddChild(&Kept);
    Holder.ClearChildren();
    ASSERT_EQ(Holder.Children().size(), 1u);
    EXPECT_EQ(Holder.Children()[0], &Kept);
    EXPECT_EQ(Kept.Parent, &Holder);
}

// <link><b>he</b><i>re</i></link> and an empty link after it.
class TreeSearchTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so Tree exists before Link is added to its
    // root, and each parent reference is bound before its child is added.
    TreeSearchTest()
        : Link(Add<TLinkNode>(Tree.RootNode())), Bold(Add<TStyleNode>(Link, TFontStyle::fsBold)),
          He(Add<TStringNode>(Bold, u"he")), Italic(Add<TStyleNode>(Link, TFontStyle::fsItalic)),
          Re(Add<TStringNode>(Italic, u"re")), Empty(Add<TLinkNode>(Tree.RootNode())) {}

    TNodeTree Tree;
    TLinkNode& Link;
    TStyleNode& Bold;
    TStringNode& He;
    TStyleNode& Italic;
    TStringNode& Re;
    TLinkNode& Empty;
};

// Bold, under Link, comes before Italic in depth-first order. AreaNode matches the link node, and
// the empty link has no string below it.
TEST_F(TreeSearchTest, FindFirstSearchesDepthFirst) {
    EXPECT_EQ(Link.FindFirst(TNodeClass::StringNode), &He);
    EXPECT_EQ(Empty.FindFirst(TNodeClass::StringNode), nullptr);
    EXPECT_EQ(Tree.RootNode().FindFirst(TNodeClass::StyleNode), &Bold);
    EXPECT_EQ(Tree.RootNode().FindFirst(TNodeClass::AreaNode), &Link);
}

// The enumerator lists the two strings present when it was made, and "later", added afterwards, is
// not seen. Reading past the end throws, and Rewind starts over.
TEST_F(TreeSearchTest, TopLevelEnumerationIsASnapshot) {
    auto Strings = Tree.EnumerateTopLevel(TNodeClass::StringNode);
    Add<TStringNode>(Tree.RootNode(), u"later");
    EXPECT_EQ(Collect(Strings), (std::vector<TNode*>{&He, &Re}));
    EXPECT_FALSE(Strings->HasMoreNodes());
    EXPECT_THROW(Strings->NextNode(), ENodeError);
    Strings->Rewind();
    EXPECT_EQ(Strings->NextNode(), &He);
}

TEST_F(TreeSearchTest, HitTestsUseTheRectanglesOfTheTexts) {
    He.AddRect({0, 0, 20, 16});
    Re.AddRect({20, 0, 40, 16});
    // (20, 8) lies on the shared edge of "he" and "re", so both rectangles hold it, and the bold
    // area of "he", the first in document order, is returned.
    EXPECT_EQ(Tree.FindAreaAt({20, 8}, TNodeClass::StyleNode), &Bold);
    EXPECT_EQ(Tree.FindAreaAt({30, 8}, TNodeClass::StyleNode), &Italic);
    EXPECT_EQ(Tree.FindAreaAt({30, 8}, TNodeClass::LinkNode), &Link);
    EXPECT_EQ(Tree.FindAreaAt({41, 8}, TNodeClass::LinkNode), nullptr);
    // The tree holds no dynamic node, so that search finds nothing.
    EXPECT_EQ(Tree.FindAreaAt({30, 8}, TNodeClass::DynamicNode), nullptr);
    EXPECT_EQ(Link.GetText(), u"here");

    // Before the first render the fast list is empty, so the test walks the tree instead.
    EXPECT_TRUE(Tree.ContainsPoint({40, 16}, TNodeClass::LinkNode));
    Tree.RootNode().CollectLinkRects();
    EXPECT_EQ(Tree.RootNode().LinkRects, (TRectArray{{0, 0, 20, 16}, {20, 0, 40, 16}}));
    // Once collected, only the list answers.
    He.ClearRects();
    // With He's rectangles cleared, (5, 5) still hits because the collected list holds {0, 0, 20,
    // 16}, and (5, 17) misses by one pixel below its bottom edge.
    EXPECT_TRUE(Tree.ContainsPoint({5, 5}, TNodeClass::LinkNode));
    EXPECT_FALSE(Tree.ContainsPoint({5, 17}, TNodeClass::LinkNode));
}

// Only the outer link is top-level. Enumerating its rectangles takes in the inner link's as well,
// in document order, and reading beyond them throws.
TEST(RectEnumeratorTest, YieldsCopiesInDocumentOrder) {
    TNodeTree Tree;
    TLinkNode& Outer = Add<TLinkNode>(Tree.RootNode());
    Add<TStringNode>(Outer, u"a").AddRect({0, 0, 10, 16});
    TLinkNode& Inner = Add<TLinkNode>(Outer);
    TStringNode& B = Add<TStringNode>(Inner, u"b");
    B.AddRect({10, 0, 20, 16});
    B.AddRect({0, 16, 10, 32});

    EXPECT_EQ(Collect(Tree.EnumerateTopLevel(TNodeClass::LinkNode)), (std::vector<TNode*>{&Outer}));
    EXPECT_EQ(Outer.GetText(), u"ab");
    auto Rects = Outer.EnumerateRects();
    std::vector<TRect> Seen;
    TRect Rect;
    while (Rects->HasMoreRects()) {
        Rects->NextRect(Rect);
        Seen.push_back(Rect);
    }
    EXPECT_EQ(Seen, (std::vector<TRect>{{0, 0, 10, 16}, {10, 0, 20, 16}, {0, 16, 10, 32}}));
    try {
        Rects->NextRect(Rect);
        FAIL() << "read beyond the rectangles";
    } catch (const ENodeError& Error) {
        EXPECT_STREQ(Error.what(), "No more records to return");
    }
}

// States 0, 1 and 2 select the three pseudo colours, and state 3 returns the node's own Color.
TEST(LinkNodeTest, StateSelectsThePseudoColour) {
    TLinkNode Link;
    Link.Color = clBlack;
    const std::pair<std::uint8_t, TColor> Cases[] = {
        {0, clLinkNormal}, {1, clLinkClicked}, {2, clLinkHot}, {3, clBlack}};
    for (const auto& [State, Expected] : Cases) {
        Link.State = State;
        EXPECT_EQ(Link.GetColor(), Expected) << "state " << int(State);
    }
}

} // namespace
} // namespace vq
