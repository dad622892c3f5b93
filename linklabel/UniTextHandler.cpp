/*
 * Lays text runs out word by word inside a rectangle on a canvas, drawing each line piece and
 * storing its rectangle in the string node. AddText buffers runs that touch without a space, and
 * EmptyBuffer lays the buffer out in order. GlueFollowingRuns measures the last word of a run
 * together with the first words of the runs glued to it. Word widths are cached in each string
 * node when first measured and reused on later layouts, while WatchStartingPos requests are
 * answered with the pen position once their area's first string is reached.
 */
#include "linklabel/UniTextHandler.h"

#include "linklabel/UniLinkTools.h"

namespace vq {

namespace {

// Puts the canvas style back when a measurement ends, also when it fails.
class TFontStyleGuard {
public:
    explicit TFontStyleGuard(ICanvas& Canvas) : Canvas(Canvas), Saved(Canvas.FontStyle()) {}
    TFontStyleGuard(const TFontStyleGuard&) = delete;
    TFontStyleGuard& operator=(const TFontStyleGuard&) = delete;
    ~TFontStyleGuard() { Canvas.SetFontStyle(Saved); }

private:
    ICanvas& Canvas;
    const TFontStyles Saved;
};

// Row height is measured once with no font styles, so bold or italic runs share the plain row
// height; the guard gives the caller its style back.
std::int32_t MeasureRowHeight(ICanvas& Canvas) {
    TFontStyleGuard Guard(Canvas);
    Canvas.SetFontStyle({});
    return Canvas.TextHeight(u"fg");
}

} // namespace

TWordEnumerator::TWordEnumerator(const WideString& Text) {
    Restart();
    AssignText(Text);
}

// Position is left where it was, so Restart is needed to read the new text from its start.
void TWordEnumerator::AssignText(const WideString& Value) {
    Text = Value;
    Taken = 0;
}

void TWordEnumerator::Restart() {
    Position = 0;
    Taken = 0;
}

// A word runs from Position through the next space inclusive, or to the end of the text. For "ab
// c" the words are "ab ", " " and "c": each extra space becomes a word of its own. A peek returns
// the same word without moving Position or counting it.
void TWordEnumerator::GetNext(bool Advance, WideString& Word) {
    if (!HasMoreWords())
        throw ETextHandlerError("TWordEnumerator.GetNext: No more words to return");
    const std::size_t Space = Text.find(u' ', Position);
    const std::size_t End = Space == WideString::npos ? Text.size() : Space + 1;
    Word = Text.substr(Position, End - Position);
    if (Advance) {
        Position = End;
        ++Taken;
    }
}

void TTextElementList::AddLineBreak() {
    Elements.push_back(std::make_unique<TActionElement>(ActionLineBreak));
}

void TTextElementList::AddParagraphBreak() {
    Elements.push_back(std::make_unique<TActionElement>(ActionParagraphBreak));
}

void TTextElementList::AddString(TStringNode& StringNode, TFontStyles FontStyle, TColor FontColor) {
    Elements.push_back(std::make_unique<TStringElement>(StringNode, FontStyle, FontColor));
}

void TNodeObserverList::Add(IStartingPosObserver* Observer, TAreaNode* AreaNode,
                            TStringNode* FirstString) {
    AddBlock(std::make_unique<TNodeObserver>(TNodeObserver{Observer, AreaNode, FirstString}));
}

int TNodeObserverList::IndexOfString(const TStringNode* StringNode) const {
    for (int Index = 0; Index < Count(); ++Index) {
        if (Items(Index).FirstString == StringNode)
            return Index;
    }
    return -1;
}

TTextHandler::TTextHandler(const TRect& Rect, std::int32_t StartX, std::int32_t StartY,
                           ICanvas& Canvas)
    : FPenX(StartX), FPenY(StartY), LayoutRect(Rect), FCanvas(Canvas),
      FRowHeight(MeasureRowHeight(Canvas)) {}

// A leading space means the buffered runs cannot glue to this one, so they are laid out first; a
// trailing space ends the unit, so the buffer is laid out with this run in it. Runs with neither
// stay buffered.
void TTextHandler::AddText(TStringNode& Node, TFontStyles Style, TColor Color) {
    if (TStringTools::StartsWith(Node.Text, u" "))
        EmptyBuffer();
    Buffer.AddString(Node, Style, Color);
    if (TStringTools::EndsWith(Node.Text, u" "))
        EmptyBuffer();
}

void TTextHandler::AddParagraphBreak() {
    Buffer.AddParagraphBreak();
    EmptyBuffer();
}

void TTextHandler::AddLineBreak() {
    Buffer.AddLineBreak();
    EmptyBuffer();
}

// The request is answered only when that string is laid out later, from LayOutString.
void TTextHandler::WatchStartingPos(IStartingPosObserver* Observer, TAreaNode& AreaNode) {
    // An area without text is never reported, so no request is kept for it.
    if (auto* FirstString = static_cast<TStringNode*>(AreaNode.FindFirst(TNodeClass::StringNode)))
        PendingObservers.Add(Observer, &AreaNode, FirstString);
}

void TTextHandler::EmptyBuffer() {
    for (int Index = 0; Index < Buffer.Count(); ++Index) {
        const TParentTextElement& Element = Buffer.Items(Index);
        if (const auto* Action = dynamic_cast<const TActionElement*>(&Element))
            LayOutAction(*Action);
        else if (const auto* Run = dynamic_cast<const TStringElement*>(&Element))
            LayOutString(Index, *Run);
        else
            throw ETextHandlerError(
                "TTextHandler.EmptyBuffer: Unsupported TParentTextElement descendant encountered");
    }
    Buffer.Clear();
}

// A line break moves down one row, any other action two rows; both send the pen back to the left
// edge.
void TTextHandler::LayOutAction(const TActionElement& Element) {
    FPenX = LayoutRect.Left;
    FPenY += Element.Action == ActionLineBreak ? FRowHeight : 2 * FRowHeight;
}

// The search is repeated after each removal because removing shifts the records after it; several
// areas whose text begins with the same string all get the same position. Records without an
// observer are dropped unreported.
void TTextHandler::AnswerObservers(TStringNode& Node) {
    for (int Index = PendingObservers.IndexOfString(&Node); Index >= 0;
         Index = PendingObservers.IndexOfString(&Node)) {
        const TNodeObserver& Record = PendingObservers.Items(Index);
        if (Record.Observer)
            Record.Observer->StartingPosKnown(FPenX, FPenY, Record.AreaNode);
        PendingObservers.Remove(&Record);
    }
}

void TTextHandler::LayOutString(int Index, const TStringElement& Element) {
    TStringNode& Node = Element.StringNode;
    AnswerObservers(Node);
    FCanvas.SetFontStyle(Element.FontStyle);
    FCanvas.SetFontColor(Element.FontColor);
    TWordEnumerator Words(Node.Text);
    WideString Line;
    std::int32_t LineWidth = 0;
    Node.ClearRects();
    WideString Word;
    while (Words.HasMoreWords()) {
        Words.TakeWord(Word);
        const int WordNumber = Words.TakenCount();
        // This word was already counted in the previous run's unit, so it never wraps on its own.
        const bool FirstGlued = Node.Joined && WordNumber == 1;
        TWordInfo Info;
        if (Node.HasWordInfo(WordNumber - 1)) {
            Info = Node.GetWordInfo(WordNumber - 1);
        } else {
            Info = MeasureWord(Index, Element, Word, WordNumber, Words.HasMoreWords());
            Node.AddWordInfo(Info.EndsWithSpace, Info.SpaceWidth, Info.Width);
        }
        LineWidth += Info.Width;
        // A trailing space may hang past the right edge, so it is left out of the wrap test.
        const std::int32_t Visible = Info.EndsWithSpace ? LineWidth - Info.SpaceWidth : LineWidth;
        const bool AtFirstLineStart =
            FPenX == LayoutRect.Left && FPenY == LayoutRect.Top && WordNumber == 1;
        // Example: pen X 10, right edge 100, line so far 70 wide, word 25 wide with a 5-wide
        // space: LineWidth 95, Visible 90, 10 + 90 >= 100, so the line is drawn and the word
        // starts the next row with LineWidth 25. A lone space never wraps, and neither does the
        // layout's first word.
        if (FPenX + Visible >= LayoutRect.Right && Word != u" " && !AtFirstLineStart &&
            !FirstGlued) {
            DrawPiece(Node, Line, WideTrimRight(Line));
            Line.clear();
            FPenX = LayoutRect.Left;
            LineWidth = Info.Width;
            FPenY += FRowHeight;
        } else if (FirstGlued && Words.HasMoreWords()) {
            // The glued word counted 0 in the unit's wrap test; the rest of this run needs its
            // real width on the line.
            LineWidth += FCanvas.TextWidth(Word);
        }
        Line += Word;
    }
    // The last piece stays open: the pen moves right by its width so the next run continues on the
    // same row.
    FPenX += DrawPiece(Node, Line, Line);
}

// Draws Shown at the pen and records the piece's rectangle, which reaches to the end of Line
// with its trailing space. Returns that width.
std::int32_t TTextHandler::DrawPiece(TStringNode& Node, const WideString& Line,
                                     const WideString& Shown) {
    FCanvas.DrawString(FPenX, FPenY, Shown);
    const std::int32_t Width = FCanvas.TextWidth(Line);
    Node.AddRect({FPenX, FPenY, FPenX + Width, FPenY + FRowHeight});
    return Width;
}

// Only the last word of a run is extended over the following runs. The canvas style is set back to
// this run's afterwards, because GlueFollowingRuns switches it to the style of each run it
// measures.
TWordInfo TTextHandler::MeasureWord(int Index, const TStringElement& Element,
                                    const WideString& Word, int WordNumber, bool MoreWords) {
    const bool FirstGlued = Element.StringNode.Joined && WordNumber == 1;
    TWordInfo Info;
    Info.Width = FirstGlued ? 0 : FCanvas.TextWidth(Word);
    Info.EndsWithSpace = TStringTools::EndsWith(Word, u" ");
    Info.SpaceWidth = FCanvas.TextWidth(u" ");
    if (MoreWords || FirstGlued)
        return Info;
    GlueFollowingRuns(Index, Info);
    FCanvas.SetFontStyle(Element.FontStyle);
    return Info;
}

const TStringElement* TTextHandler::RunAt(int Index) const {
    return dynamic_cast<const TStringElement*>(&Buffer.Items(Index));
}

// The last word of a run continues into the runs after it that touch it without a space: their
// first words belong to the same unit, up to the first run that goes on with more words.
void TTextHandler::GlueFollowingRuns(int Index, TWordInfo& Info) {
    // Stops at a break element, at a space between two runs, at an empty run, or after a run that
    // has more than one word.
    for (int Next = Index + 1; Next < Buffer.Count(); ++Next) {
        const TStringElement* Before = RunAt(Next - 1);
        const TStringElement* Run = RunAt(Next);
        if (!Before || !Run || TStringTools::EndsWith(Before->StringNode.Text, u" ") ||
            TStringTools::StartsWith(Run->StringNode.Text, u" "))
            return;
        TWordEnumerator Words(Run->StringNode.Text);
        if (!Words.HasMoreWords())
            return;
        WideString First;
        Words.TakeWord(First);
        FCanvas.SetFontStyle(Run->FontStyle);
        Info.Width += FCanvas.TextWidth(First);
        // Marking the run makes its first word measure 0 in MeasureWord and skip the wrap test in
        // LayOutString.
        Run->StringNode.Joined = true;
        // Only the buffer's last run can end with a space, since AddText lays the buffer out after
        // such a run.
        if (Next == Buffer.Count() - 1) {
            Info.EndsWithSpace = TStringTools::EndsWith(First, u" ");
            Info.SpaceWidth = FCanvas.TextWidth(u" ");
        }
        if (Words.HasMoreWords())
            return;
    }
}

} // namespace vq
