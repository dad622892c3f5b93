/*
 * Declares the layout side of the label: a text handler that places runs of text and breaks, the
 * word splitter it reads runs with, the buffer of pending elements and the list of
 * starting-position requests. Callers hand runs and breaks to an ITextHandler in document order;
 * the handler keeps touching runs in its buffer and lays them out together so a word spread over
 * runs wraps as one. Area observers register before layout and are called back with the pen
 * position when the area's first string is reached.
 */
#pragma once

#include "linklabel/UniTree.h"

#include <cstdint>
#include <memory>

namespace vq {

class ETextHandlerError : public Exception {
public:
    using Exception::Exception;
};

// Told where the text of an area node begins once the layout gets there.
class IStartingPosObserver {
public:
    virtual ~IStartingPosObserver() = default;
    virtual void StartingPosKnown(std::int32_t X, std::int32_t Y, TAreaNode* AreaNode) = 0;
};

class ITextHandler {
public:
    virtual ~ITextHandler() = default;
    virtual std::int32_t PenX() const = 0;
    virtual std::int32_t PenY() const = 0;
    virtual std::int32_t RowHeight() const = 0;
    virtual ICanvas& Canvas() const = 0;
    virtual void AddText(TStringNode& Node, TFontStyles Style, TColor Color) = 0;
    virtual void AddParagraphBreak() = 0;
    virtual void AddLineBreak() = 0;
    virtual void EmptyBuffer() = 0;
    virtual std::int32_t TextBottom() const = 0;
    virtual bool IsBufferEmpty() const = 0;
    // The observer is not owned; it must outlive the handler.
    virtual void WatchStartingPos(IStartingPosObserver* Observer, TAreaNode& AreaNode) = 0;
};

class IWordEnumerator {
public:
    virtual ~IWordEnumerator() = default;
    virtual void AssignText(const WideString& Text) = 0;
    virtual WideString CurrentText() const = 0;
    virtual int TakenCount() const = 0;
    virtual void TakeWord(WideString& Word) = 0;
    virtual void PeekWord(WideString& Word) = 0;
    virtual bool HasMoreWords() const = 0;
    virtual void Restart() = 0;
};

// Splits a text into words that end with their one trailing space; only U+0020 separates.
class TWordEnumerator : public IWordEnumerator {
public:
    explicit TWordEnumerator(const WideString& Text);

    void AssignText(const WideString& Text) override;
    WideString CurrentText() const override { return Text; }
    int TakenCount() const override { return Taken; }
    // TakeWord advances and counts the word, PeekWord does neither; both throw ETextHandlerError
    // when no word is left.
    void TakeWord(WideString& Word) override { GetNext(true, Word); }
    void PeekWord(WideString& Word) override { GetNext(false, Word); }
    // An empty text has no words, and a trailing space ends the last word instead of starting an
    // empty one.
    bool HasMoreWords() const override { return Position < Text.size(); }
    void Restart() override;

private:
    void GetNext(bool Advance, WideString& Word);

    std::size_t Position = 0;
    WideString Text;
    int Taken = 0;
};

class TParentTextElement {
public:
    virtual ~TParentTextElement() = default;
};

class TStringElement : public TParentTextElement {
public:
    TStringElement(TStringNode& StringNode, TFontStyles FontStyle, TColor FontColor)
        : StringNode(StringNode), FontStyle(FontStyle), FontColor(FontColor) {}

    // The element refers to the node instead of holding a copy, so the node must outlive the
    // buffered element; layout writes the node's rectangles, word infos and Joined through it.
    TStringNode& StringNode;
    const TFontStyles FontStyle;
    const TColor FontColor;
};

class TActionElement : public TParentTextElement {
public:
    // Action is ActionLineBreak or ActionParagraphBreak; layout treats every value other than a
    // line break as a paragraph break.
    explicit TActionElement(std::uint8_t Action) : Action(Action) {}

    const std::uint8_t Action;
};

class TTextElementList {
public:
    void AddLineBreak();
    void AddParagraphBreak();
    void AddString(TStringNode& StringNode, TFontStyles FontStyle, TColor FontColor);
    void Clear() { Elements.clear(); }
    int Count() const { return static_cast<int>(Elements.size()); }
    // at() throws std::out_of_range for an index outside the list.
    TParentTextElement& Items(int Index) const {
        return *Elements.at(static_cast<std::size_t>(Index));
    }

private:
    std::vector<std::unique_ptr<TParentTextElement>> Elements;
};

struct TNodeObserver {
    IStartingPosObserver* Observer = nullptr;
    TAreaNode* AreaNode = nullptr;
    // The search key: the area's first string, whose layout triggers the report.
    TStringNode* FirstString = nullptr;
};

class TNodeObserverList : public TOwnerPointerList<TNodeObserver> {
public:
    void Add(IStartingPosObserver* Observer, TAreaNode* AreaNode, TStringNode* FirstString);
    int IndexOfString(const TStringNode* StringNode) const;
    TNodeObserver& Items(int Index) const { return Block(Index); }
    void Remove(const TNodeObserver* Record) { RemoveBlock(Record); }
};

// Lays runs of text out in lines between the edges of a rectangle, draws every piece and records
// its rectangle in the text node. Runs that touch without a space are buffered and measured as
// one word, so that a word split across styles wraps as a whole.
class TTextHandler : public ITextHandler {
public:
    TTextHandler(const TRect& Rect, std::int32_t StartX, std::int32_t StartY, ICanvas& Canvas);

    std::int32_t PenX() const override { return FPenX; }
    std::int32_t PenY() const override { return FPenY; }
    std::int32_t RowHeight() const override { return FRowHeight; }
    ICanvas& Canvas() const override { return FCanvas; }
    void AddText(TStringNode& Node, TFontStyles Style, TColor Color) override;
    void AddParagraphBreak() override;
    void AddLineBreak() override;
    void EmptyBuffer() override;
    // Bottom of the row the pen is on, RowHeight below PenY.
    std::int32_t TextBottom() const override { return FPenY + FRowHeight; }
    bool IsBufferEmpty() const override { return Buffer.Count() == 0; }
    void WatchStartingPos(IStartingPosObserver* Observer, TAreaNode& AreaNode) override;

private:
    void AddAction(std::uint8_t Action);
    void LayOutAction(const TActionElement& Element);
    void LayOutString(int Index, const TStringElement& Element);
    void AnswerObservers(TStringNode& Node);
    TWordInfo MeasureWord(int Index, const TStringElement& Element, const WideString& Word,
                          int WordNumber, bool MoreWords);
    void GlueFollowingRuns(int Index, TWordInfo& Info);
    std::int32_t DrawPiece(TStringNode& Node, const WideString& Line, const WideString& Shown);
    const TStringElement* RunAt(int Index) const;

    // Where the next piece is drawn; X moves along a row and goes back to LayoutRect.Left on a
    // wrap or break.
    std::int32_t FPenX;
    std::int32_t FPenY;
    // Holds only runs that touch without a space, plus at most one break at the end, until
    // EmptyBuffer clears it.
    TTextElementList Buffer;
    const TRect LayoutRect;
    ICanvas& FCanvas;
    // Fixed at construction from a plain-style measurement.
    std::int32_t FRowHeight = 0;
    // Requests not yet answered; one whose string is never laid out stays here.
    TNodeObserverList PendingObservers;
};

} // namespace vq
