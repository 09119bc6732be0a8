// The player's main function: the command line, the log, the error dialog's
// looks, the renderer name from the first argument, then the window built and
// run (or the songs exported).
#pragma once

// argv[0] is the program's full path. Returns 0 after a normal end, 2 for a
// command line it does not understand, and -1 after a fatal error (shown in
// the error dialog).
int QuillomereMain(int argc, char** argv);
