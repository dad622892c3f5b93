#include "linklabel/UniParser.h"
#include "tests/linklabel/TreeDump.h"

#include <gtest/gtest.h>

#include <functional>

namespace vq {
namespace {

using test::DumpTree;

struct TMarkupCase {
    std::u16string Markup;
    std::string Tree;
};

void PrintTo(const TMarkupCase& Case, std::ostream* Out) {
    *Out << test::Narrow(Case.Markup);
}

class ParserMarkupTest : public testing::TestWithParam<TMarkupCase> {};

TEST_P(ParserMarkupTest, BuildsTheExpectedTree) {
    ResetNodeCounters();
    EXPECT_EQ(DumpTree(*TDefaultParser().Parse(GetParam().Markup)), GetParam().Tree);
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, ParserMarkupTest,
    testing::Values(TMarkupCase{u"Hello <b>bold</b> world", R"("Hello " B("bold") " world")"},
                    TMarkupCase{u"<i><u>x</u>y</i>z", R"(I(U("x") "y") "z")"},
                    TMarkupCase{u"a<br>b<P>c", R"("a" BR "b" P "c")"},
                    TMarkupCase{u"<LINK>a</LINK>", R"(LINK0("a"))"},
                    TMarkupCase{u"<Link>a</link>", R"(LINK0("a"))"},
                    TMarkupCase{u"<link>a</link>", R"(LINK0("a"))"},
                    TMarkupCase{u"&lt;b&gt;", R"("<b>")"}, TMarkupCase{u"", ""},
                    TMarkupCase{u"one\r\ntwo", R"("onetwo")"},
                    TMarkupCase{u"one\rtwo\n", "\"one\rtwo\n\""},
                    // Upper-casing by Unicode rules turns the dotless i into I.
                    TMarkupCase{u"<\u0131>x</\u0131>", R"(I("x"))"}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, ParserMarkupTest,
    testing::Values(
        // A closing tag closes the innermost container whatever its name.
        TMarkupCase{u"<b>bold</i> plain", R"(B("bold") " plain")"},
        // At the root a closing tag ends the parse.
        TMarkupCase{u"a</b>b", R"("a")"}, TMarkupCase{u"<p>one</p>two", R"(P "one")"},
        TMarkupCase{u"x<br/>y", R"("x" ?br/? "y")"}, TMarkupCase{u"x<br />y", R"("x" ?br /? "y")"},
        TMarkupCase{u"<b class=x>t</b> u", R"(?b class=x? "t")"},
        TMarkupCase{u"a<b>c", R"("a" B("c"))"}, TMarkupCase{u"x<b", R"("x" ??)"},
        TMarkupCase{u"x<", R"("x" ??)"}, TMarkupCase{u"<>", "??"}, TMarkupCase{u"</", ""},
        TMarkupCase{u"<b>x</", R"(B("x"))"},
        // A tag left open at the end loses its last character.
        TMarkupCase{u"<link", "?lin?"}, TMarkupCase{u"<b>>", R"(B(">"))"},
        TMarkupCase{u"<<b>>", R"(?<b? ">")"},
        // An empty tag's closing tag closes the enclosing container instead.
        TMarkupCase{u"<b><br>x</br>y</b>z", R"(B(BR "x") "y")"}));

TEST(ParserTest, DeepNestingStopsTakingContentInsteadOfRecursingFurther) {
    std::u16string Markup;
    for (int Level = 0; Level < 5000; ++Level)
        Markup += u"<b>";
    Markup += u"x";
    const auto Tree = TDefaultParser().Parse(Markup);
    int Depth = 0;
    const TNode* Node = &Tree->RootNode();
    while (const auto* Parent = dynamic_cast<const TParentNode*>(Node)) {
        ASSERT_FALSE(Parent->Children().empty());
        Node = Parent->Children().back();
        ++Depth;
    }
    EXPECT_EQ(Depth, TDefaultParser::MaxNestingDepth + 1);
    EXPECT_EQ(Tree->RootNode().GetText(), u"x");
}

class TFunctionHandler : public IDynamicNodeHandler {
public:
    explicit TFunctionHandler(std::function<std::u16string(int)> Supply)
        : Supply(std::move(Supply)) {}

    void ProvideSource(std::u16string& Source, TDynamicNode* Node) override {
        Numbers.push_back(Node->Number);
        Source = Supply(Node->Number);
    }

    std::function<std::u16string(int)> Supply;
    std::vector<int> Numbers;
};

TEST(ParserTest, DynamicTagsTakeTheMarkupTheHandlerSupplies) {
    TFunctionHandler Handler([](int) { return u"<b>x</b>"; });
    TDefaultParser Parser;
    Parser.SetDynamicNodeHandler(&Handler);
    ResetNodeCounters();
    EXPECT_EQ(DumpTree(*Parser.Parse(u"a<dynamic>b<DYNAMIC>")),
              R"("a" DYN0(B("x")) "b" DYN1(B("x")))");
    EXPECT_EQ(Handler.Numbers, (std::vector<int>{0, 1}));
}

TEST(ParserTest, DynamicTagsStayEmptyWithoutSource) {
    TFunctionHandler Silent([](int) { return u""; });
    TDefaultParser Parser;
    Parser.SetDynamicNodeHandler(&Silent);
    ResetNodeCounters();
    EXPECT_EQ(DumpTree(*Parser.Parse(u"<dynamic>x")), R"(DYN0() "x")");
    Parser.SetDynamicNodeHandler(nullptr);
    EXPECT_EQ(DumpTree(*Parser.Parse(u"<dynamic>x")), R"(DYN1() "x")");
    EXPECT_EQ(Silent.Numbers, (std::vector<int>{0}));
}

TEST(ParserTest, DynamicTagsInsideSuppliedMarkupAreNotExpanded) {
    TFunctionHandler Handler([](int) { return u"<i><dynamic>y</i>"; });
    TDefaultParser Parser;
    Parser.SetDynamicNodeHandler(&Handler);
    ResetNodeCounters();
    EXPECT_EQ(DumpTree(*Parser.Parse(u"<dynamic>")), R"(DYN0(I(DYN1() "y")))");
    EXPECT_EQ(Handler.Numbers, (std::vector<int>{0}));
}

TEST(ParserTest, LinksInSuppliedMarkupAreNumberedWhereTheTagStands) {
    TFunctionHandler Handler([](int) { return u"<link>b</link>"; });
    TDefaultParser Parser;
    Parser.SetDynamicNodeHandler(&Handler);
    ResetNodeCounters();
    EXPECT_EQ(DumpTree(*Parser.Parse(u"<link>a</link><dynamic><link>c</link>")),
              R"(LINK0("a") DYN0(LINK1("b")) LINK2("c"))");
}

TEST(ParserTest, HandlerFailuresReachTheCaller) {
    TFunctionHandler Failing([](int) -> std::u16string { throw Exception("no source"); });
    TDefaultParser Parser;
    Parser.SetDynamicNodeHandler(&Failing);
    EXPECT_THROW(Parser.Parse(u"a<b><dynamic></b>"), Exception);
    // The parser is usable again afterwards.
    Parser.SetDynamicNodeHandler(nullptr);
    ResetNodeCounters();
    EXPECT_EQ(DumpTree(*Parser.Parse(u"<b>x</b>")), R"(B("x"))");
}

TEST(ElementEnumeratorTest, LooksAheadWithoutMovingAndFailsAtTheEnd) {
    TElementEnumerator Elements(u"<b>x");
    TElement Element;
    Elements.LookAhead(Element);
    EXPECT_EQ(Element.Kind, ekOpeningTag);
    Elements.TakeElement(Element);
    EXPECT_EQ(Element.Text, u"b");
    Elements.TakeElement(Element);
    EXPECT_EQ(Element.Kind, ekText);
    EXPECT_EQ(Element.Text, u"x");
    ASSERT_TRUE(Elements.AtEnd());
    try {
        Elements.LookAhead(Element);
        FAIL() << "read beyond the text";
    } catch (const EParserError& Error) {
        EXPECT_STREQ(Error.what(), "TElementEnumerator.GetNextElement: No more elements to return");
    }
}

} // namespace
} // namespace vq
