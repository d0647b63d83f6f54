#pragma once

// Console, command line and program-folder helpers of the Windows host.

#include <windows.h>

#include <string>
#include <vector>

// Creates a console and connects the standard output and error to it, for a
// program started under a debugger without a console of its own.
void AttachOrCreateConsole();
// Connects the standard output and error that lead nowhere to the console the
// process is attached to; streams redirected by the parent stay as they are.
void ConnectUnconnectedOutputToConsole();

// The process's command line as UTF-8 entry-point arguments, less the program path.
std::vector<std::string> CommandLineArgumentsUtf8();
// `commandLine` split by the system's rules, less its first element, each
// element as UTF-8 ("" for one that cannot be converted); none when it cannot be split.
std::vector<std::string> SplitCommandLineUtf8(const wchar_t *commandLine);
// UTF-8 of a UTF-16 text; "" for an empty one or one that holds an unpaired surrogate.
std::string Utf8FromUtf16(const wchar_t *text);

// The folder of this program's file, as UTF-8; "" when it cannot be told.
std::string ProgramFolderUtf8();
