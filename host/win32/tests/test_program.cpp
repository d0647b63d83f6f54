// The program as a user starts it: varnotek (against the engine's stand-in)
// copied into a folder of its own and started from another folder.
#include "win32_utils.h"

#include <doctest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Passing -1 makes the count include the terminating null; the string is sized to hold it and then
// shortened by one. An empty input gives n = 1 and an empty result.
std::wstring Wide(const std::string &utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    out.resize(n - 1);
    return out;
}

std::string TempFolder(const std::string &name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // GetTempPathW ends its path with a backslash, so the name is appended directly. The process
    // id keeps separate test runs from sharing folders.
    std::string folder = Utf8FromUtf16(base) + "ravanik-host-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    // A folder that already exists is reused, because the failure of CreateDirectoryW is ignored.
    CreateDirectoryW(Wide(folder).c_str(), nullptr);
    return folder;
}

void WriteFile(const std::string &path, const std::string &text)
{
    // Binary mode writes the bytes unchanged. Nothing is written when the file cannot be opened.
    if (FILE *f = _wfopen(Wide(path).c_str(), L"wb")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

std::string ReadFile(const std::string &path)
{
    std::string out;
    // Gives "" when the file cannot be opened, so a run that wrote no log yields an empty log.
    if (FILE *f = _wfopen(Wide(path).c_str(), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            out.append(buffer, n);
        fclose(f);
    }
    return out;
}

Strings Lines(const std::string &text)
{
    Strings out;
    std::istringstream in(text);
    // Splits on '\n' only, and a trailing newline adds no empty line. Because the file is read in
    // binary, any '\r' stays at the end of its line.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A folder holding varnotek.exe and, when asked, data\app.so.
std::string Install(const std::string &name, bool withData)
{
    const std::string folder = TempFolder(name);
    const std::string program = folder + "\\varnotek.exe";
    const std::string source = ProgramFolderUtf8() + "\\" VARNOTEK_DOUBLE_NAME;
    // FALSE lets the copy overwrite a program already in the folder, so installs with the same
    // name reuse it.
    REQUIRE(CopyFileW(Wide(source).c_str(), Wide(program).c_str(), FALSE));
    if (withData) {
        CreateDirectoryW(Wide(folder + "\\data").c_str(), nullptr);
        // An empty file is enough, because the tests only check the path the program reports for
        // it.
        WriteFile(folder + "\\data\\app.so", "");
    }
    return folder;
}

struct Run
{
    // Starts at a value that is neither 0 nor 1, so a run whose exit code was never read cannot
    // pass either test.
    DWORD exitCode = 0xFFFFFFFF;
    Strings log;
    std::string errors;
};

Run Start(const std::string &install, const std::wstring &arguments, const std::string &mode)
{
    // The current directory has a data folder of its own, which must not be used.
    const std::string elsewhere = TempFolder("elsewhere");
    CreateDirectoryW(Wide(elsewhere + "\\data").c_str(), nullptr);
    WriteFile(elsewhere + "\\data\\app.so", "");

    const std::string logPath = elsewhere + "\\run.log";
    const std::string errorsPath = elsewhere + "\\errors.txt";
    // Removing the old log ensures that an earlier case's lines cannot be read as this run's.
    DeleteFileW(Wide(logPath).c_str());
    // The child inherits these variables, because CreateProcessW gets no environment of its own;
    // they are cleared again right after the start.
    SetEnvironmentVariableW(L"RAVANIK_ENGINE_DOUBLE_LOG", Wide(logPath).c_str());
    SetEnvironmentVariableW(L"RAVANIK_ENGINE_DOUBLE", Wide(mode).c_str());

    // The handle must be inheritable to reach the child as its standard output and error.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE errors = CreateFileW(Wide(errorsPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(errors != INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = errors;
    startup.hStdError = errors;
    // Each case's arguments must begin with a space to separate them from the quoted program path.
    std::wstring commandLine = L"\"" + Wide(install) + L"\\varnotek.exe\"" + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        Wide(elsewhere).c_str(), &startup, &process);
    // Only the parent's copy is closed; the child keeps its own inherited handle.
    CloseHandle(errors);
    SetEnvironmentVariableW(L"RAVANIK_ENGINE_DOUBLE_LOG", nullptr);
    SetEnvironmentVariableW(L"RAVANIK_ENGINE_DOUBLE", nullptr);
    REQUIRE(started);
    Run run;
    // A program still running after 60 s is ended with code 99, which fails the exit-code checks.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    run.log = Lines(ReadFile(logPath));
    run.errors = ReadFile(errorsPath);
    return run;
}

Strings ArgumentsIn(const Strings &log)
{
    Strings out;
    for (const std::string &line : log) {
        // A line such as "argument [b c]" (14 characters) yields substr(10, 3) = "b c", and
        // "argument []" yields "".
        if (line.rfind("argument [", 0) == 0)
            out.push_back(line.substr(10, line.size() - 11));
    }
    return out;
}

} // namespace

TEST_CASE("started from another folder, the program runs the engine project beside itself with its arguments")
{
    struct Case
    {
        const char *name;
        std::wstring arguments;
        Strings expected;
    };
    // The quoted empty argument must come through as "", and the UTF-16 argument must arrive as
    // its UTF-8 bytes.
    const Case cases[] = {
        {"none", L"", {}},
        {"three, the second empty", L" a \"\" \"b c\"", {"a", "", "b c"}},
        {"persian", L" \x062F\x0641\x062A\x0631", {"\xD8\xAF\xD9\x81\xD8\xAA\xD8\xB1"}},
    };
    // A single install serves every case, while each run starts from the separate "elsewhere"
    // folder.
    const std::string install = Install("install", true);
    for (const Case &c : cases) {
        CAPTURE(c.name);
        const Run run = Start(install, c.arguments, "close-after-first-frame");
        CHECK(run.exitCode == 0);
        REQUIRE(run.log.size() >= 3);
        // The library path must be the one beside the program, not the data\app.so planted in the
        // current folder.
        CHECK(run.log[0] == "library " + install + "\\data\\app.so");
        CHECK(run.log[1] == "assets " + install + "\\data\\ui_assets");
        CHECK(run.log[2] == "arguments " + std::to_string(c.expected.size()));
        CHECK(ArgumentsIn(run.log) == c.expected);
        // The last line shows the window hidden before the first frame and visible after it.
        CHECK(run.log.back() == "first frame: visible before 0, after 1");
    }
}

TEST_CASE("the program ends with 1 and shows nothing when the window cannot be made")
{
    struct Case
    {
        const char *name;
        bool withData;
        const char *mode;
        const char *message;
    };
    const Case cases[] = {
        {"no data folder beside the program", false, "close-after-first-frame", "Failed to create view controller."},
        {"no engine", true, "fail-engine,close-after-first-frame", "Failed to create view controller."},
        {"no view controller", true, "fail-view,close-after-first-frame", "Failed to create view controller."},
        {"no view", true, "no-view,close-after-first-frame", "Failed to create view controller."},
    };
    for (const Case &c : cases) {
        CAPTURE(c.name);
        // Cases with data share the "failing-data" folder, and the bare case gets a folder with no
        // data inside.
        const std::string install = Install(std::string("failing-") + (c.withData ? "data" : "bare"), c.withData);
        const Run run = Start(install, L" x", c.mode);
        CHECK(run.exitCode == 1);
        CHECK(run.errors.find(c.message) != std::string::npos);
        REQUIRE(!run.log.empty());
        // Even without a data folder, the first log line names the library path expected beside
        // the program.
        CHECK(run.log[0] == "library " + install + "\\data\\app.so");
        // No line may start with "first frame", which shows the window never reached its first
        // frame.
        for (const std::string &line : run.log)
            CHECK(line.rfind("first frame", 0) != 0);
    }
}
