#pragma once

#include <objbase.h>
#include <windows.h>

#include <string>

// Owners for the few kinds of system object the win32 platform holds, so that every handle,
// interface and COM initialisation is given back on every path, exceptions included.
namespace vq::win32 {

// The system's message for an error code, without the line break FormatMessage appends.
std::string SystemErrorText(DWORD code);

class THandle {
public:
    explicit THandle(HANDLE handle = nullptr) : FHandle(handle) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    HANDLE Get() const { return FHandle; }
    void Close();

private:
    HANDLE FHandle;
};

template <class T> class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() {
        if (FPointer)
            FPointer->Release();
    }
    TComPtr(TComPtr&& other) noexcept : FPointer(other.FPointer) { other.FPointer = nullptr; }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr& operator=(TComPtr&&) = delete;

    T* operator->() const { return FPointer; }
    T* Get() const { return FPointer; }
    // The address a creating call fills; only used on an empty holder.
    T** Put() { return &FPointer; }
    void** PutVoid() { return reinterpret_cast<void**>(&FPointer); }

private:
    T* FPointer = nullptr;
};

// The program initialises COM at start; code that may run before that (tests, tools) joins the
// thread's apartment for as long as it needs it and leaves it balanced.
class TComScope {
public:
    TComScope() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~TComScope() {
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    HRESULT FResult;
};

} // namespace vq::win32
