#pragma once

#include "linklabel/UniTree.h"

#include <cstdint>
#include <memory>

namespace vq {

class EParserError : public Exception {
public:
    using Exception::Exception;
};

enum TElementKind : std::uint8_t { ekOpeningTag = 0, ekClosingTag = 1, ekText = 2 };

struct TElement {
    TElementKind Kind = ekText;
    WideString Text;
};

class IElementEnumerator {
public:
    virtual ~IElementEnumerator() = default;
    virtual void TakeElement(TElement& Element) = 0;
    virtual void LookAhead(TElement& Element) = 0;
    virtual bool AtEnd() const = 0;
};

// Supplies the markup that stands in for a dynamic tag; an empty Source means none.
class IDynamicNodeHandler {
public:
    virtual ~IDynamicNodeHandler() = default;
    virtual void ProvideSource(WideString& Source, TDynamicNode* Node) = 0;
};

class IParser {
public:
    virtual ~IParser() = default;
    virtual std::unique_ptr<TNodeTree> Parse(const WideString& Text) = 0;
    // The handler is not owned: the label that hands itself in outlives its parser.
    virtual void SetDynamicNodeHandler(IDynamicNodeHandler* Handler) = 0;
    virtual void ParseInto(TParentNode& Node, const WideString& Text) = 0;
};

// Reads a markup text element by element. A look-ahead followed by a take at the same position
// classifies and extracts the element only once.
class TElementEnumerator : public IElementEnumerator {
public:
    explicit TElementEnumerator(const WideString& Text) : Text(Text) {}

    void TakeElement(TElement& Element) override { GetNextElement(true, Element); }
    void LookAhead(TElement& Element) override { GetNextElement(false, Element); }
    bool AtEnd() const override { return Position >= Text.size(); }

private:
    void GetNextElement(bool Advance, TElement& Element);
    std::size_t ExtractTag(TElementKind Kind, std::size_t NameStart, TElement& Element) const;
    std::size_t ExtractText(TElement& Element) const;

    const WideString Text;
    std::size_t Position = 0;
    bool HasCached = false;
    std::size_t CachedPosition = 0;
    TElement CachedElement;
    std::size_t CachedFollowing = 0;
};

class TDefaultParser : public IParser {
public:
    std::unique_ptr<TNodeTree> Parse(const WideString& Text) override;
    void SetDynamicNodeHandler(IDynamicNodeHandler* Handler) override { DynamicHandler = Handler; }
    void ParseInto(TParentNode& Node, const WideString& Text) override;

    // Containers nested deeper than this take no content of their own, so that no markup can
    // make the recursive walks over the tree exhaust the stack.
    static constexpr int MaxNestingDepth = 32;

protected:
    virtual std::unique_ptr<TNode> CreateNode(const WideString& TagText);

private:
    void ParseNode(TParentNode& Parent, int Depth);
    void ExpandDynamicNode(TDynamicNode& Node);

    std::shared_ptr<IElementEnumerator> Enumerator;
    IDynamicNodeHandler* DynamicHandler = nullptr;
};

} // namespace vq
