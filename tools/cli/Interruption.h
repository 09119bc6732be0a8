// Ctrl-C (SIGINT) and SIGTERM for programs that work for a long time: the
// signal is only noted, and the program's long loops ask for it between
// steps, stop, remove what they had begun to write and end with
// "interrupted" and the shell's status for the signal (130, 143). Nothing
// is done inside the handler itself.
#pragma once

namespace qmcli {

// Installs the handlers. A signal ignored when the program started (a
// command started with nohup, or in the background of a script) stays
// ignored. A second signal of the same kind ends the program at once, for
// when a step that does not ask (a library's) takes too long.
void CatchInterruptions();

// Whether SIGINT or SIGTERM arrived since CatchInterruptions.
bool Interrupted();

// Prints "<program>: interrupted" on standard error; returns the exit status
// for the signal that arrived: 128 plus its number.
int ReportInterruption(const char* program);

} // namespace qmcli
