/*
 * Turns the argument vector into a PlayerOptions in one pass from left to right, and holds the
 * text shown for --help and after a rejected command line. Nothing is carried out here: the caller
 * reads the mode and acts on it. The first complaint ends the pass with its reason in error;
 * options may then be half filled, so they count only when the result is true.
 */
#include "PlayerOptions.h"

#include "SongExport.h"

// Ends in a newline, so callers add none. The status 255 it names is the -1 of QuillomereMain, cut
// to eight bits when the process exits.
const char* PlayerUsageText()
{
    return "usage: quillomere [--new-instance] [RENDERER]\n"
           "       quillomere --export DIR [--format flac|wav|ogg]\n"
           "       quillomere --help | --version\n"
           "\n"
           "Quillomere, a music disk: its intro, the jukebox playing the disk's songs over\n"
           "moving backgrounds, then its outro. Escape leaves the jukebox, Space skips the\n"
           "intro. Screen, effects and sound are chosen with qmsetup.\n"
           "\n"
           "  RENDERER         the renderer library to draw with (default voDuzOR7)\n"
           "  --export DIR     write every song of the play list, in order, to DIR as\n"
           "                   \"NN - Title.flac\", tagged with title, artist and track\n"
           "                   number, through the jukebox's own sound engine and\n"
           "                   settings; needs no display and no sound device\n"
           "  --format FORMAT  flac (the default), wav or ogg for --export\n"
           "  --new-instance   start another disk even when one is running (otherwise\n"
           "                   the running disk's window is brought forward and this\n"
           "                   launch ends)\n"
           "  --help           show this text and exit\n"
           "  --version        show the release and exit\n"
           "\n"
           "The log goes to quill.log in the current directory. Exit status: 0 done,\n"
           "1 an export failed, 2 bad command line, 255 a fatal error (shown in a dialog),\n"
           "130 (Ctrl-C) or 143 (SIGTERM) an export interrupted: the songs finished stay,\n"
           "the one begun is removed.\n";
}

bool ParsePlayerOptions(int argc, char** argv, PlayerOptions& options, std::string& error)
{
    options = PlayerOptions();
    bool formatGiven = false;
    bool rendererGiven = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--export" || arg == "--format";
        // Checked before a branch below steps i forward, so that argv[++i] is there to read. The
        // value is taken whatever it looks like: "--export --format wav" exports to a directory
        // named "--format" and makes wav the renderer.
        if (takesValue && (i + 1 >= argc || !argv[i + 1])) {
            error = arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so the words after it are not examined, not even wrong ones.
            options.mode = PlayerOptions::Mode::Help;
            return true;
        }
        if (arg == "--version") {
            options.mode = PlayerOptions::Mode::Version;
            return true;
        }
        if (arg == "--export") {
            options.mode = PlayerOptions::Mode::Export;
            options.exportDirectory = argv[++i];
            if (options.exportDirectory.empty()) {
                error = "--export needs a directory";
                return false;
            }
        } else if (arg == "--format") {
            options.exportFormat = argv[++i];
            formatGiven = true;
            ExportFormat format;
            // Only the check matters here: the name is kept as text, and QuillomereMain parses it
            // again.
            if (!ParseExportFormat(options.exportFormat, format)) {
                error = "unknown format '" + options.exportFormat + "' (flac, wav or ogg)";
                return false;
            }
        } else if (arg == "--new-instance") {
            options.newInstance = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (!rendererGiven) {
            // An empty word takes this place too: the renderer stays the default and later words
            // are passed over.
            options.renderer = arg;
            rendererGiven = true;
        }
        // Further words are logged and otherwise left alone, as they always were.
    }
    // Waits until after the loop because --format may stand before its --export.
    if (formatGiven && options.mode != PlayerOptions::Mode::Export) {
        error = "--format goes with --export";
        return false;
    }
    return true;
}
