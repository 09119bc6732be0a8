/*
 * Turns the argument list into one Options value or a single error text. ParseOptions walks the
 * arguments once, left to right, storing values as it meets them, and checks the combinations
 * afterwards, so --fps may come before or after --video while an --out belongs to the --frame
 * before it. Numbers go through ParseTime and sizes through ParseSize, which leave their outputs
 * alone on failure. The mode is worked out last, from which output was asked for.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>

namespace qmdemo {

namespace {

// Decimal milliseconds that fit the demo clock.
bool ParseTime(const std::string& text, uint32_t& time)
{
    // Only digits get through, which also shuts out the signs and leading spaces strtoull would
    // accept. Ten digits are enough for 4294967295, and even 9999999999 fits in unsigned long
    // long, so the conversion below cannot overflow. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // Ten digits can still be too much: 4294967296 passes the test above and is refused here,
    // while 4294967295 is taken.
    if (value > UINT32_MAX)
        return false;
    time = static_cast<uint32_t>(value);
    return true;
}

// WxH within reason.
bool ParseSize(const std::string& text, int& width, int& height)
{
    // Splits at the first x: 640x480 gives x = 3 and the halves 640 and 480. A missing half
    // becomes an empty string and a second x ends up in the right half; ParseTime refuses both.
    const size_t x = text.find('x');
    uint32_t w = 0;
    uint32_t h = 0;
    if (x == std::string::npos || !ParseTime(text.substr(0, x), w) || !ParseTime(text.substr(x + 1), h))
        return false;
    // The limits themselves are allowed, so 16x16 and 7680x4320 pass. Within them both values fit
    // an int, and the casts below lose nothing.
    if (w < 16 || h < 16 || w > 7680 || h > 4320)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

const char* UsageText()
{
    // Adjacent literals join into one string that lives as long as the program, so the caller
    // frees nothing. Limits and defaults are written out by hand here and have to be kept in step
    // with the parser.
    return "usage: qmdemo [--pak PATH] [--renderer NAME] [--window] [--watch] [--music FILE] [--fmod]\n"
           "              [--sound-dialog] SCRIPT\n"
           "       qmdemo [--pak PATH] [--renderer NAME] [--size WxH] --frame MS --out FILE.png\n"
           "              [--frame MS --out FILE.png]... SCRIPT\n"
           "       qmdemo [--pak PATH] [--renderer NAME] --save OUT.xml SCRIPT\n"
           "       qmdemo [--pak PATH] [--renderer NAME] [--music FILE] --video OUT [--fps N] [--size WxH]\n"
           "              [--from MS] [--to MS] [--lossless] SCRIPT\n"
           "       qmdemo --help | --version\n"
           "\n"
           "Plays a demo script in its own window with its music until its end time or Escape,\n"
           "then prints the average frame rate. In the window:\n"
           "  Space pause and resume    Left/Right one second (with Shift ten)\n"
           "  PgUp/PgDn previous/next pattern order of the music    Home the start\n"
           "  F1 a line with the demo time, the music's order:row and the frame rate\n"
           "The music follows every jump (a module moves by rows, so the demo lands on\n"
           "the start of the row playing at the time asked for).\n"
           "\n"
           "  --pak PATH       read names beginning \"res.pak/\" from this zip archive or\n"
           "                   directory (default: the package the player reads)\n"
           "  --renderer NAME  renderer library when the script names none (default voDuzOR7)\n"
           "  --window         a window even when the script asks for full screen\n"
           "  --watch          load the demo again whenever the script or a file it names\n"
           "                   changes, and go on at the same demo time; a script that does\n"
           "                   not load leaves the last good demo running and its error shown\n"
           "                   over the picture and in the log; the window stays open at the end\n"
           "  --fmod           play the music through the FMOD sound library (fmod.so)\n"
           "                   instead of the BASS one\n"
           "  --sound-dialog   let the user choose the sound device and rate in the sound\n"
           "                   library's configuration dialog before playing\n"
           "  --frame MS       render the frame the objects see at demo time MS (plus the\n"
           "                   script's offset), on a black screen, without clock or sound;\n"
           "  --out FILE       ... and write it to FILE as a PNG picture (see --size)\n"
           "  --save OUT.xml   write the loaded demo back as a script\n"
           "  --music FILE     play this song (module or sample stream, a file or a\n"
           "                   res.pak/ name) with the demo from its start, in place of\n"
           "                   the script's own music\n"
           "  --video OUT      render every frame offline, without a window, and the music\n"
           "                   through the sound engine, into a video file: .mp4 (H.264\n"
           "                   CRF 18 and AAC), .mkv (the same, or with --lossless FFV1 and\n"
           "                   FLAC) or .webm (VP9 and Opus); written as OUT.part and\n"
           "                   renamed when complete; Ctrl-C stops it and removes it\n"
           "  --fps N          frames a second of the video (default 60)\n"
           "  --size WxH       size of the --frame pictures and of the video (default\n"
           "                   640x480, the demos' design; even numbers for a video):\n"
           "                   drawn at that size when it is 4:3; another shape holds the\n"
           "                   largest 4:3 frame that fits, centred between black bars as\n"
           "                   the player shows it; under 640x480 drawn at 640x480 and\n"
           "                   scaled down\n"
           "  --from MS        the video starts at this demo time (default 0)\n"
           "  --to MS          ... and ends here (default the script's end time)\n"
           "  --lossless       lossless video and sound (.mkv only)\n"
           "  --help           show this text and exit\n"
           "  --version        show the release and exit\n"
           "\n"
           "The log goes to quill.log in the current directory and to stderr.\n"
           "Ctrl-C or SIGTERM closes the window as Escape does and stops a video.\n"
           "Exit status: 0 done, 1 the script or a file failed, 2 bad command line,\n"
           "130 (Ctrl-C) or 143 (SIGTERM) interrupted.\n";
}

// On failure options keeps whatever was read up to that point, so a caller should use it only
// after true.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error)
{
    // Starting from the defaults keeps a reused Options from carrying over frames or a script of
    // an earlier call.
    options = Options();
    bool frameWaitsForOut = false;
    std::string videoOnly; // an option that means something only with --video
    bool sizeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // This stays bound to the option even after ++i has moved on to its value, which is why
        // the messages below can use arg for the option and args[i] for the value.
        const std::string& arg = args[i];
        // An option that takes a value must be listed here as well as have its branch, since the
        // branches read args[++i] relying on the check that follows.
        const bool takesValue = arg == "--pak" || arg == "--renderer" || arg == "--frame" || arg == "--out" ||
                                arg == "--save" || arg == "--music" || arg == "--video" || arg == "--fps" ||
                                arg == "--size" || arg == "--from" || arg == "--to";
        // The next argument is taken as the value whatever it looks like: in "--pak --window" the
        // path is "--window".
        if (takesValue && i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            // Returning at once means help needs no script and skips the combination checks; a bad
            // argument before it is still reported first.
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
        } else if (arg == "--watch") {
            options.watch = true;
        } else if (arg == "--sound-dialog") {
            options.soundDialog = true;
        } else if (arg == "--frame") {
            // "--frame 100 --frame 200" stops here and names 100, the request still waiting for
            // its file.
            if (frameWaitsForOut) {
                error = "--frame " + std::to_string(options.frames.back().time) + " has no --out";
                return false;
            }
            FrameRequest request;
            if (!ParseTime(args[++i], request.time)) {
                error = "--frame wants milliseconds from 0 to 4294967295, not \"" + args[i] + "\"";
                return false;
            }
            // The request goes in without its file name; the flag makes sure an --out fills it in
            // before parsing can succeed.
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
        } else if (arg == "--music") {
            options.music = args[++i];
        } else if (arg == "--video") {
            options.video.out = args[++i];
        } else if (arg == "--fps") {
            uint32_t fps = 0;
            // ParseTime serves as a plain whole number reader here. It also accepts 0, hence the
            // lower bound.
            if (!ParseTime(args[++i], fps) || fps < 1 || fps > 240) {
                error = "--fps wants a whole number from 1 to 240, not \"" + args[i] + "\"";
                return false;
            }
            options.video.fps = static_cast<int>(fps);
            // Remembers the latest such option, so with both --fps and --lossless but no --video
            // the message names whichever came last.
            videoOnly = arg;
        } else if (arg == "--size") {
            if (!ParseSize(args[++i], options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT, from 16x16 to 7680x4320, not \"" + args[i] + "\"";
                return false;
            }
            sizeGiven = true;
        } else if (arg == "--from" || arg == "--to") {
            uint32_t time = 0;
            if (!ParseTime(args[++i], time)) {
                error = arg + " wants milliseconds from 0 to 4294967295, not \"" + args[i] + "\"";
                return false;
            }
            if (arg == "--from") {
                options.video.from = time;
            } else {
                options.video.to = time;
                // Needed because a time of 0 could not be told from an absent --to.
                options.video.toGiven = true;
            }
            videoOnly = arg;
        } else if (arg == "--lossless") {
            options.video.lossless = true;
            videoOnly = arg;
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" lands here too, so it cannot stand for standard input.
            error = "unknown option " + arg;
            return false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            error = "one script at a time (\"" + options.script + "\" and \"" + arg + "\")";
            return false;
        }
    }
    // Catches a --frame that no other --frame followed, which the check inside the loop cannot
    // see.
    if (frameWaitsForOut) {
        error = "--frame " + std::to_string(options.frames.back().time) + " has no --out";
        return false;
    }
    if (!options.frames.empty() && !options.saveOut.empty()) {
        error = "--frame and --save do not go together";
        return false;
    }
    // Counts kinds of output, not files: three --frame requests add 1, and together with a --video
    // the sum is 2 and refused.
    const int outputs = (options.frames.empty() ? 0 : 1) + (options.saveOut.empty() ? 0 : 1) +
                        (options.video.out.empty() ? 0 : 1);
    if (outputs > 1) {
        error = "--frame, --save and --video do not go together";
        return false;
    }
    if (options.watch && outputs > 0) {
        error = "--watch is for the window, not with --frame, --save or --video";
        return false;
    }
    // Checked after the loop because --video may come later than the options that depend on it.
    if (!videoOnly.empty() && options.video.out.empty()) {
        error = videoOnly + " goes with --video";
        return false;
    }
    // The flag is needed since an explicit 640x480 looks the same as the default.
    if (sizeGiven && options.frames.empty() && options.video.out.empty()) {
        error = "--size goes with --frame or --video";
        return false;
    }
    // 4:2:0 video keeps one colour sample for every two by two pixels.
    if (!options.video.out.empty() && (options.width % 2 != 0 || options.height % 2 != 0)) {
        error = "a video's --size wants even numbers, not " + std::to_string(options.width) + "x" +
                std::to_string(options.height);
        return false;
    }
    // Copied only now, when a --size anywhere on the line has been read.
    options.video.width = options.width;
    options.video.height = options.height;
    // Equal times are refused as well, and as from starts at 0 by default, "--to 0" alone fails
    // here.
    if (options.video.toGiven && options.video.to <= options.video.from) {
        error = "--to must be later than --from";
        return false;
    }
    if (options.script.empty()) {
        error = "no script given";
        return false;
    }
    // At most one output is set by now, so the order of these tests does not matter. With none of
    // them the mode keeps its default, Play.
    if (!options.video.out.empty())
        options.mode = Mode::Video;
    else if (!options.frames.empty())
        options.mode = Mode::Frames;
    else if (!options.saveOut.empty())
        options.mode = Mode::Save;
    return true;
}

} // namespace qmdemo
