// The player's export mode: every song of the play list rendered through the
// sound engine, as the jukebox plays it, into a tagged sound file. Needs no
// window, display or sound device.
#pragma once

#include <string>

enum class ExportFormat { Wav, Flac, Ogg };

// Renders every song of the package's play list into dir (created when
// missing), as "NN - Title.<ext>". Returns the process exit code (0 all
// written, 1 a failure, with its message on stderr, 128 plus the signal's
// number when Ctrl-C or SIGTERM stopped it: the songs finished are kept, the
// one begun is removed). Progress goes to stderr.
int ExportSongs(const std::string& dir, ExportFormat format);

// "wav", "flac" or "ogg".
const char* ExportExtension(ExportFormat format);
// False for a name that is none of the extensions.
bool ParseExportFormat(const std::string& name, ExportFormat& format);

// "NN - Title.<ext>" for song `number` (from 1); characters a file name
// cannot hold are replaced.
std::string ExportFileName(int number, const std::string& title, ExportFormat format);
