#include "Interruption.h"

#include <csignal>
#include <cstdio>

namespace qmcli {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteSignal(int number)
{
    g_signal = number;
}

void Catch(int number)
{
    struct sigaction now {};
    if (sigaction(number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
        return;
    struct sigaction wanted {};
    wanted.sa_handler = NoteSignal;
    sigemptyset(&wanted.sa_mask);
    // Blocking calls go on where they were; the loops ask between steps.
    // Back to the default after the first, so that a second one ends a
    // program stuck in a step.
    wanted.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(number, &wanted, nullptr);
}

} // namespace

void CatchInterruptions()
{
    Catch(SIGINT);
    Catch(SIGTERM);
}

bool Interrupted()
{
    return g_signal != 0;
}

int ReportInterruption(const char* program)
{
    std::fprintf(stderr, "%s: interrupted\n", program);
    std::fflush(stderr);
    return 128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGINT);
}

} // namespace qmcli
