/*
 * Answers the help and version options on standard output and reports misuse on standard error;
 * exit codes are returned, so ending the program is left to the caller.
 */
#include "CommandLine.h"

#include <cstdio>
#include <cstring>

#include "QmVersion.h"

namespace qmcli {

int HandleHelpAndVersion(int argc, char** argv, const char* program, const char* usage)
{
    // The first match wins: "--version --help" prints only the version, and "-- --help" stops at
    // once and returns -1.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s %s\n", program, QM_VERSION);
            return 0;
        }
    }
    return -1;
}

int UsageError(const char* program, const char* problem, const char* usage)
{
    std::fprintf(stderr, "%s: %s\n%s", program, problem, usage);
    return 2;
}

} // namespace qmcli
