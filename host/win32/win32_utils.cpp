/*
 * Connects the C and C++ standard output streams to a console, turns the command line into UTF-8
 * arguments, and finds the folder of the running program. Both console entry points share
 * ReopenOnConsole and differ only in whether streams that already work are reopened. Utf8FromUtf16
 * does the text conversion for both the argument splitter and the folder lookup.
 */
#include "win32_utils.h"

#include "engine/engine_api.h"

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

bool HasValidHandle(FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return false;
    const intptr_t handle = _get_osfhandle(descriptor);
    // Both -1 and -2 are treated as having no usable OS handle behind the descriptor.
    return handle != -1 && handle != -2;
}

// Reopens the standard output and error on the console; `all` also reopens a
// stream that is already connected.
void ReopenOnConsole(bool all)
{
    FILE *unused = nullptr;
    if (all || !HasValidHandle(stdout)) {
        if (freopen_s(&unused, "CONOUT$", "w", stdout))
            _dup2(_fileno(stdout), 1);
    }
    if (all || !HasValidHandle(stderr)) {
        if (freopen_s(&unused, "CONOUT$", "w", stderr))
            _dup2(_fileno(stdout), 2);
    }
    // Brings the C++ streams back in step with the reopened C streams.
    std::ios::sync_with_stdio();
    ResyncOutputStreams();
}

} // namespace

void AttachOrCreateConsole()
{
    // AllocConsole fails when the process already has a console, and nothing is then reopened.
    if (!AllocConsole())
        return;
    ReopenOnConsole(true);
}

void ConnectUnconnectedOutputToConsole()
{
    ReopenOnConsole(false);
}

std::vector<std::string> CommandLineArgumentsUtf8()
{
    return SplitCommandLineUtf8(GetCommandLineW());
}

std::vector<std::string> SplitCommandLineUtf8(const wchar_t *commandLine)
{
    int count = 0;
    // Element 0 is the program path and is skipped. The single array block is freed with
    // LocalFree.
    wchar_t **elements = CommandLineToArgvW(commandLine, &count);
    if (!elements)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromUtf16(elements[i]));
    LocalFree(elements);
    return arguments;
}

std::string Utf8FromUtf16(const wchar_t *text)
{
    if (!text || !*text)
        return {};
    // With WC_ERR_INVALID_CHARS, an unpaired surrogate makes the call return 0, so the result is
    // "". The length includes the terminator, which is dropped afterwards.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string out(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr, nullptr) != length)
        return {};
    out.resize(static_cast<size_t>(length) - 1);
    return out;
}

std::string ProgramFolderUtf8()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        // A truncated name returns the full buffer size, so the buffer is doubled (260 → 520 → …)
        // and the call retried, giving up at 32768.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {};
    path.resize(slash);
    return Utf8FromUtf16(path.c_str());
}
