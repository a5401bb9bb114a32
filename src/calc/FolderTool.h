#pragma once
// The command-line program around a calculator of the suite: one folder to work in,
// the information options, Russian messages and the exit statuses every tool of
// the suite shares:
//   0  done;
//   1  bad input, a file that cannot be read or written, out of memory: the message
//      on standard error ("Ошибка: ..."), the old output files as they were;
//   2  a wrong command line: what is wrong and where the help is, on standard error.
// A reader of standard output that goes away (tool | head) ends the printout
// quietly, with status 0.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct InputFileLayout;

// An input file whose commented template --template writes, and its title line.
struct TemplateFile {
    const InputFileLayout* Layout = nullptr;
    std::string Title;
};

struct FolderTool {
    std::string_view Program;  // "quellin-medium"
    std::string_view Help;     // the --help text, UTF-8
    // The input files --template writes into the folder, each where no such file is
    // there (a file that is there is never changed). None: --template is an unknown
    // option. With one file, a file that is there already is an error (status 1);
    // with several, it is said and passed over.
    std::vector<TemplateFile> Templates;
};

// Answers --help, -h and --version; takes at most one folder (default: the current
// directory), which must exist and be a folder; with --template writes the input
// files' templates there and stops; otherwise calls `run` with the folder (an empty
// path for the current directory). `run` prints what it has to say with PrintOut.
// Everything `run` throws is reported as above; std::bad_alloc as "Недостаточно памяти".
int RunFolderTool(int argc, char** argv, const FolderTool& tool,
                  const std::function<void(const std::filesystem::path& folder)>& run);

// Writes UTF-8 text to standard output at once. A reader that went away ends the
// run (status 0, as above); any other failed write throws Exception.
void PrintOut(std::string_view text);
