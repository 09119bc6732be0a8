// The player's main function: the log, the error dialog's looks, the renderer
// name from the first argument, then the window built and run.
#pragma once

// argv[0] is the program's full path. Returns 0 after a normal end and -1
// after a fatal error (shown in the error dialog).
int QuillomereMain(int argc, char** argv);
