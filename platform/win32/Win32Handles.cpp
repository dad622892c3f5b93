/*
 * Turns system error codes into text and releases the kernel handles held by THandle, which treats
 * both null and INVALID_HANDLE_VALUE as holding nothing.
 */
#include "platform/win32/Win32Handles.h"

namespace vq::win32 {

std::string SystemErrorText(DWORD code) {
    char buffer[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, sizeof(buffer), nullptr);
    // FormatMessageA returns 0 when it fails, which gives an empty string. Trailing CR and LF are
    // then stripped one at a time.
    std::string text(buffer, length < sizeof(buffer) ? length : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void THandle::Close() {
    if (FHandle && FHandle != INVALID_HANDLE_VALUE)
        CloseHandle(FHandle);
    // Resetting to null makes a second Close, including the one run by the destructor, do nothing.
    FHandle = nullptr;
}

} // namespace vq::win32
