// What every Quillomere program does with --help and --version, so that they
// all answer the same way: the usage on standard output and exit 0, or the
// program's name and release and exit 0.
#pragma once

namespace qmcli {

// Looks at the arguments before any "--": when one of them is --help (or -h)
// or --version, prints the answer and returns the exit code (0). Otherwise
// returns -1 and the program goes on with its own options.
int HandleHelpAndVersion(int argc, char** argv, const char* program, const char* usage);

// Prints "<program>: <problem>" and the usage to standard error; returns 2,
// the exit code of a command line the program does not understand.
int UsageError(const char* program, const char* problem, const char* usage);

} // namespace qmcli
