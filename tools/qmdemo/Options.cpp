#include "Options.h"

#include <cerrno>
#include <cstdlib>

namespace qmdemo {

namespace {

// Decimal milliseconds that fit the demo clock.
bool ParseTime(const std::string& text, uint32_t& time)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > UINT32_MAX)
        return false;
    time = static_cast<uint32_t>(value);
    return true;
}

} // namespace

const char* UsageText()
{
    return "usage: qmdemo [--pak PATH] [--renderer NAME] [--window] [--fmod] [--sound-dialog] SCRIPT\n"
           "       qmdemo [--pak PATH] [--renderer NAME] --frame MS --out FILE.png [--frame MS --out FILE.png]... "
           "SCRIPT\n"
           "       qmdemo [--pak PATH] [--renderer NAME] --save OUT.xml SCRIPT\n"
           "       qmdemo --help | --version\n"
           "\n"
           "Plays a demo script in its own window with its music until its end time or Escape,\n"
           "then prints the average frame rate.\n"
           "\n"
           "  --pak PATH       read names beginning \"res.pak/\" from this zip archive or\n"
           "                   directory (default: the package the player reads)\n"
           "  --renderer NAME  renderer library when the script names none (default voDuzOR7)\n"
           "  --window         a window even when the script asks for full screen\n"
           "  --fmod           play the music through the FMOD sound library (fmod.so)\n"
           "                   instead of the BASS one\n"
           "  --sound-dialog   let the user choose the sound device and rate in the sound\n"
           "                   library's configuration dialog before playing\n"
           "  --frame MS       render the frame the objects see at demo time MS (plus the\n"
           "                   script's offset), on a black screen, without clock or sound;\n"
           "  --out FILE       ... and write it to FILE as a 640 x 480 PNG picture\n"
           "  --save OUT.xml   write the loaded demo back as a script\n"
           "  --help           show this text and exit\n"
           "  --version        show the release and exit\n"
           "\n"
           "The log goes to quill.log in the current directory and to stderr.\n"
           "Exit status: 0 done, 1 the script or a file failed, 2 bad command line.\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error)
{
    options = Options();
    bool frameWaitsForOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--pak" || arg == "--renderer" || arg == "--frame" || arg == "--out" ||
                                arg == "--save";
        if (takesValue && i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            options.mode = Mode::Help;
            return true;
        } else if (arg == "--pak") {
            options.pak = args[++i];
        } else if (arg == "--renderer") {
            options.renderer = args[++i];
        } else if (arg == "--window") {
            options.windowed = true;
        } else if (arg == "--fmod") {
            options.fmod = true;
        } else if (arg == "--sound-dialog") {
            options.soundDialog = true;
        } else if (arg == "--frame") {
            if (frameWaitsForOut) {
                error = "--frame " + std::to_string(options.frames.back().time) + " has no --out";
                return false;
            }
            FrameRequest request;
            if (!ParseTime(args[++i], request.time)) {
                error = "--frame wants milliseconds from 0 to 4294967295, not \"" + args[i] + "\"";
                return false;
            }
            options.frames.push_back(request);
            frameWaitsForOut = true;
        } else if (arg == "--out") {
            if (!frameWaitsForOut) {
                error = "--out must follow a --frame";
                return false;
            }
            options.frames.back().out = args[++i];
            frameWaitsForOut = false;
        } else if (arg == "--save") {
            options.saveOut = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            error = "one script at a time (\"" + options.script + "\" and \"" + arg + "\")";
            return false;
        }
    }
    if (frameWaitsForOut) {
        error = "--frame " + std::to_string(options.frames.back().time) + " has no --out";
        return false;
    }
    if (!options.frames.empty() && !options.saveOut.empty()) {
        error = "--frame and --save do not go together";
        return false;
    }
    if (options.script.empty()) {
        error = "no script given";
        return false;
    }
    if (!options.frames.empty())
        options.mode = Mode::Frames;
    else if (!options.saveOut.empty())
        options.mode = Mode::Save;
    return true;
}

} // namespace qmdemo
