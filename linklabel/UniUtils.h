#pragma once

#include "platform/Errors.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// The link label works on UTF-16 text throughout.
using WideString = std::u16string;

class EGenericToolsError : public Exception {
public:
    using Exception::Exception;
};

// Base of the classes that only group class-level operations: making an instance of one is a
// programming error, reported as soon as it happens.
class TStaticObject {
public:
    TStaticObject() { throw EGenericToolsError("This class cannot be instantiated"); }
};

// A list that owns the blocks it holds and releases them when cleared or destroyed.
template <class T> class TOwnerPointerList {
public:
    TOwnerPointerList() = default;
    TOwnerPointerList(const TOwnerPointerList&) = delete;
    TOwnerPointerList& operator=(const TOwnerPointerList&) = delete;
    virtual ~TOwnerPointerList() = default;

    virtual void Clear() { Blocks.clear(); }
    int Count() const { return static_cast<int>(Blocks.size()); }

protected:
    // The block is owned by the list only once it is stored; a failure to store it releases it.
    T& AddBlock(std::unique_ptr<T> Block) {
        Blocks.push_back(std::move(Block));
        return *Blocks.back();
    }
    T& Block(int Index) const { return *Blocks.at(static_cast<std::size_t>(Index)); }
    void RemoveBlock(const T* Block) {
        for (auto It = Blocks.begin(); It != Blocks.end(); ++It) {
            if (It->get() == Block) {
                Blocks.erase(It);
                return;
            }
        }
    }

private:
    std::vector<std::unique_ptr<T>> Blocks;
};

// String primitives with 1-based positions, clipped to the string so that no index can reach
// outside it.
WideString WideCopy(const WideString& S, int Index, int Count);
int WidePos(const WideString& SubStr, const WideString& S, int Offset = 1);
void WideDelete(WideString& S, int Index, int Count);
void WideInsert(const WideString& SubStr, WideString& S, int Index);
WideString WideTrimRight(const WideString& S);
WideString WideUpperCase(const WideString& S);
char16_t WideUpperChar(char16_t C);

} // namespace vq
