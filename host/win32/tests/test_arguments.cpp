/*
 * Covers the Windows argument and path helpers. It checks how SplitCommandLineUtf8 splits command
 * lines, how Utf8FromUtf16 converts single strings, and the project paths that
 * EngineProject::forDataFolder builds under ProgramFolderUtf8.
 */
#include "engine_project.h"
#include "win32_utils.h"

#include <doctest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST_CASE("the command line is split by the system's rules, less the program path")
{
    struct Case
    {
        const wchar_t *commandLine;
        Strings expected;
    };
    const Case cases[] = {
        {L"varnotek.exe", {}},
        {L"\"C:\\Program Files\\Ravanik\\varnotek.exe\"", {}},
        {L"varnotek.exe a \"\" \"b c\"", {"a", "", "b c"}},
        {L"varnotek.exe \"a\\\"b\" c\\\\d \"e\\\\\"", {"a\"b", "c\\\\d", "e\\"}},
        {L"varnotek.exe \x062F\x0641\x062A\x0631 x", {"\xD8\xAF\xD9\x81\xD8\xAA\xD8\xB1", "x"}},
        // An unpaired surrogate: the argument is empty, the others keep their places.
        {L"varnotek.exe first \xD800x last", {"first", "", "last"}},
    };
    for (const Case &c : cases) {
        // The command line's length tells which case failed.
        CAPTURE(std::wstring(c.commandLine).size());
        CHECK(SplitCommandLineUtf8(c.commandLine) == c.expected);
    }
}

TEST_CASE("UTF-16 to UTF-8, empty for what cannot be converted")
{
    struct Case
    {
        const wchar_t *text;
        std::string expected;
    };
    // A surrogate pair gives four bytes. A lone high surrogate, a lone low surrogate between
    // letters, and a pair in the wrong order each empty the whole result.
    const Case cases[] = {
        {nullptr, ""},
        {L"", ""},
        {L"ledger", "ledger"},
        {L"\x0631\x0627\x0648\x0627", "\xD8\xB1\xD8\xA7\xD9\x88\xD8\xA7"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {L"\xD800", ""},
        {L"a\xDC00" L"b", ""},
        {L"\xDE00\xD83D", ""},
    };
    for (const Case &c : cases) {
        CAPTURE(c.expected);
        CHECK(Utf8FromUtf16(c.text) == c.expected);
    }
}

TEST_CASE("the project lives in the folder data beside the program")
{
    const std::string folder = ProgramFolderUtf8();
    REQUIRE(!folder.empty());
    // Without a trailing separator, appending "\\data" puts exactly one backslash between the
    // parts.
    CHECK(folder.back() != '\\');
    // The folder holds this very program.
    wchar_t self[MAX_PATH];
    REQUIRE(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0);
    // rfind from position 0 is a prefix test: the program's own path must start with the folder
    // and a separator.
    CHECK(Utf8FromUtf16(self).rfind(folder + "\\", 0) == 0);

    const EngineProject p = EngineProject::forDataFolder(folder + "\\data", {"x"});
    CHECK(p.appLibraryPath == folder + "\\data\\app.so");
    CHECK(p.assetsPath == folder + "\\data\\ui_assets");
    CHECK(p.icuDataPath == folder + "\\data\\icudtl.dat");
    CHECK(p.entryPoint.empty());
    const auto properties = p.properties();
    // The single entry argument reaches the engine properties with its count.
    REQUIRE(properties.get()->entry_argument_count == 1);
    CHECK(std::string(properties.get()->entry_arguments[0]) == "x");
}
