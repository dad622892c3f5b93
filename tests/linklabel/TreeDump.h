/*
 * Turns a parsed node tree into one line of text for comparisons in tests. DumpNode and
 * DumpChildren call each other, which is why DumpNode is declared before both are defined.
 */
#pragma once

#include "linklabel/UniTree.h"

#include <string>

namespace vq::test {

// Writes a tree in a compact form for comparisons: "text", B(...), I(...), U(...), LINK0(...),
// DYN0(...), BR, P and ?tag? for an unknown tag, children separated by spaces.
std::string DumpNode(const TNode& Node);

// Each UTF-16 unit below 0x80 becomes its ASCII character and every other unit becomes '#'; a
// surrogate pair therefore gives "##".
inline std::string Narrow(const std::u16string& Text) {
    std::string Result;
    for (char16_t C : Text)
        Result += C < 0x80 ? static_cast<char>(C) : '#';
    return Result;
}

// Children are joined with one space and nothing before the first.
inline std::string DumpChildren(const TParentNode& Parent) {
    std::string Result;
    for (const TNode* Child : Parent.Children())
        Result += (Result.empty() ? "" : " ") + DumpNode(*Child);
    return Result;
}

// Leaf kinds are tried first. An action node that is not a line break always prints as P.
inline std::string DumpNode(const TNode& Node) {
    if (const auto* Text = dynamic_cast<const TStringNode*>(&Node))
        return "\"" + Narrow(Text->Text) + "\"";
    if (const auto* Action = dynamic_cast<const TActionNode*>(&Node))
        return Action->Action == ActionLineBreak ? "BR" : "P";
    if (const auto* Unknown = dynamic_cast<const TUnknownNode*>(&Node))
        return "?" + Narrow(Unknown->TagText) + "?";
    std::string Name;
    if (const auto* Style = dynamic_cast<const TStyleNode*>(&Node))
        Name = Style->AddedStyle == TFontStyle::fsBold     ? "B"
               : Style->AddedStyle == TFontStyle::fsItalic ? "I"
                                                           : "U";
    else if (const auto* Link = dynamic_cast<const TLinkNode*>(&Node))
        Name = "LINK" + std::to_string(Link->Number);
    else if (const auto* Dynamic = dynamic_cast<const TDynamicNode*>(&Node))
        Name = "DYN" + std::to_string(Dynamic->Number);
    // Any node that is not a leaf is treated as a parent. A style other than bold or italic prints
    // as U, and a parent of no listed kind gets an empty name, giving "(...)".
    return Name + "(" + DumpChildren(static_cast<const TParentNode&>(Node)) + ")";
}

// The root itself is not printed, only its children, so an empty tree dumps as "".
inline std::string DumpTree(const TNodeTree& Tree) {
    return DumpChildren(Tree.RootNode());
}

} // namespace vq::test
