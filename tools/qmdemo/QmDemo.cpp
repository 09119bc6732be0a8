// qmdemo: plays a demo script in its own window with its own music, renders
// single frames of it to PNG pictures, or writes it back as loaded — a tool
// for the people who write demo scripts.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "CommandLine.h"
#include "BuiltinObjects.h"
#include "DemoBase.h"
#include "FrameGrab.h"
#include "Interruption.h"
#include "LogEcho.h"
#include "MusicPlayer.h"
#include "Options.h"
#include "VideoExport.h"
#include "WindowPlayer.h"
#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/MemoryStream.h"
#include "reride/Package.h"
#include "reride/Xml.h"

namespace {

constexpr const char* kLogFile = "quill.log";
constexpr const char* kDefaultRenderer = "voDuzOR7";

// A bar on the terminal while the script loads.
void ShowProgress(int done, int total, void*)
{
    // Redirected output gets no bar, and a total of 0 would divide by zero below.
    if (!isatty(STDERR_FILENO) || total <= 0)
        return;
    constexpr int kWidth = 30;
    // Integer division rounds down: 5 of 12 gives 150 / 12 = 12 marks and 18 dots. The carriage
    // return then lets the next call overwrite the same line.
    const int filled = done * kWidth / total;
    std::fprintf(stderr, "\rloading [%s%s] %d/%d", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total);
    if (done >= total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The frame the objects see at that demo time, as a PNG file.
void WriteFrame(qmdemo::FrameGrabber& grabber, const qmdemo::FrameRequest& request)
{
    const reride::Bitmap& frame = grabber.Grab(request.time);
    // The picture is encoded in memory first, so the output file is opened only when the encoder
    // has finished without throwing.
    reride::MemoryStream png;
    reride::FindBitmapCodec("png")->Encode(frame, png, request.out.c_str());
    reride::FileStream out(request.out.c_str(), reride::kFileWrite);
    if (out.Write(png.GetData(), png.GetSize()) != png.GetSize())
        throw reride::Exception("qmdemo", (request.out + ": could not be written").c_str(), "QmDemo");
}

// Frames are rendered and written one at a time in command line order. A failure leaves as an
// exception, so the pictures finished before it stay on disk.
int Frames(vantor::DemoBase& demo, const qmdemo::Options& options)
{
    qmdemo::FrameGrabber grabber(demo, options.width, options.height, reride::PixelFormat::RGB888());
    for (const qmdemo::FrameRequest& request : options.frames) {
        WriteFrame(grabber, request);
        std::printf("frame at %u ms written to %s\n", request.time, request.out.c_str());
    }
    return 0;
}

int Save(const vantor::DemoBase& demo, const qmdemo::Options& options)
{
    reride::TiXmlDocument document;
    document.LinkEndChild(new reride::TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new reride::TiXmlElement("DEMO");
    // The document owns the element from here on and deletes it; root is only borrowed for the
    // demo to fill in.
    document.LinkEndChild(root);
    demo.Save(root);
    if (!document.SaveFile(options.saveOut.c_str())) {
        std::fprintf(stderr, "qmdemo: %s: could not be written\n", options.saveOut.c_str());
        return 1;
    }
    std::printf("demo written to %s\n", options.saveOut.c_str());
    return 0;
}

// Loads the demo and then hands over to the chosen kind of output, returning the exit status. The
// demo must already have its registry, music player and progress callback, which Run sets up.
int LoadAndRun(vantor::DemoBase& demo, const reride::TiXmlElement* root, const qmdemo::Options& options,
               const std::string& musicName, qmdemo::LogEcho& echo)
{
    reride::dprintf("qmdemo: loading %s", options.script.c_str());
    if (!demo.Load(root)) {
        echo.Flush();
        std::fprintf(stderr, "qmdemo: %s: the demo could not be loaded\n", options.script.c_str());
        return 1;
    }
    echo.Flush();
    // An interruption during loading is noticed here, before any output is started.
    if (qmcli::Interrupted())
        return qmcli::ReportInterruption("qmdemo");
    switch (options.mode) {
    case qmdemo::Mode::Frames:
        return Frames(demo, options);
    case qmdemo::Mode::Save:
        return Save(demo, options);
    // This is the video case: Play has already left in Run and Help in main.
    default:
        return qmdemo::ExportVideo(demo, musicName, options.video);
    }
}

int ReportFailure(const reride::Exception& failure, qmdemo::LogEcho& echo)
{
    // Copying the log first puts the lines that led up to the failure above its summary on stderr.
    echo.Flush();
    std::fprintf(stderr, "qmdemo: %s: %s (%s)\n", failure.GetWhere(), failure.GetMessage(), failure.GetFile());
    return 1;
}

// Prepares what the modes share, the package location and the script with its CONFIG adjusted, and
// then either plays in a window or loads a demo for output. Exceptions thrown before the demo
// exists are left to main.
int Run(const qmdemo::Options& options, qmdemo::LogEcho& echo)
{
    // An impossible video request is turned down before the script is read.
    if (options.mode == qmdemo::Mode::Video) {
        std::string error;
        if (!qmdemo::CheckVideoRequest(options.video, error)) {
            std::fprintf(stderr, "qmdemo: %s\n", error.c_str());
            return 1;
        }
        // The video needs no window: without a display the renderer draws
        // off screen.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!options.pak.empty())
        reride::Package::SetLocation(options.pak);

    reride::TiXmlDocument script;
    reride::LoadXmlDocument(script, options.script.c_str());
    reride::TiXmlElement* root = script.FirstChildElement("DEMO");
    if (!root) {
        std::fprintf(stderr, "qmdemo: %s: no DEMO element\n", options.script.c_str());
        return 1;
    }
    std::string musicName;
    // The tool always draws with a device of its own.
    if (reride::TiXmlElement* config = root->FirstChildElement("CONFIG")) {
        // A renderer named in the script wins, then --renderer, then the default. Music goes the
        // other way: --music replaces what the script names.
        if (!config->Attribute("renderer"))
            config->SetAttribute("renderer", options.renderer.empty() ? kDefaultRenderer : options.renderer.c_str());
        if (!options.music.empty())
            config->SetAttribute("music", options.music.c_str());
        // Read after the override, so musicName holds the music really chosen, or stays empty when
        // neither names one.
        if (const char* music = config->Attribute("music"))
            musicName = music;
    }

    // Playing branches off before a DemoBase is made here and passes on the CONFIG element with
    // the attributes set above. It cannot do without that element, while the other modes go on and
    // let Load decide.
    if (options.mode == qmdemo::Mode::Play) {
        const reride::TiXmlElement* config = root->FirstChildElement("CONFIG");
        if (!config) {
            std::fprintf(stderr, "qmdemo: %s: the demo could not be loaded\n", options.script.c_str());
            return 1;
        }
        reride::dprintf("qmdemo: playing %s", options.script.c_str());
        return qmdemo::PlayInWindow(options, *config, echo);
    }

    vantor::SilentMusicPlayer silence; // outlives the demo
    vantor::DemoBase demo;
    RegisterBuiltinObjects(demo.GetRegistry());
    demo.SetMusicPlayer(&silence);
    demo.SetWindowed(true);
    demo.SetProgressCallback(ShowProgress, nullptr);
    // What the plug-ins throw is reported while the demo still holds them.
    try {
        return LoadAndRun(demo, root, options, musicName, echo);
    } catch (const reride::Exception& failure) {
        return ReportFailure(failure, echo);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A negative result means nothing was answered and the program goes on; otherwise it is the
    // exit status.
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "qmdemo", qmdemo::UsageText());
    if (answered >= 0)
        return answered;
    qmdemo::Options options;
    std::string error;
    // Skips the program name; with argc 0 both ends of the range are argv and the list is empty.
    if (!qmdemo::ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::fprintf(stderr, "qmdemo: %s\n%s", error.c_str(), qmdemo::UsageText());
        return 2;
    }
    if (options.mode == qmdemo::Mode::Help) {
        std::fputs(qmdemo::UsageText(), stdout);
        return 0;
    }
    // Before SDL starts, which would otherwise take the signals for itself
    // and turn them into a quit event that an export never reads.
    qmcli::CatchInterruptions();
    // The video encoders' own chatter stays out of the terminal; their
    // errors come back as results.
    av_log_set_level(AV_LOG_ERROR);

    // Has to come before the LogEcho, which opens the file once in its constructor; if that fails,
    // its Flush does nothing for the rest of the run.
    if (!reride::SetDebugFile(kLogFile, false))
        std::fprintf(stderr, "qmdemo: %s cannot be written; the log goes nowhere\n", kLogFile);
    qmdemo::LogEcho echo(kLogFile);
    int status = 1;
    try {
        status = Run(options, echo);
    } catch (const reride::Exception& failure) {
        // Reached by failures outside the loaded demo, such as a script that cannot be read, and
        // by those from window playing.
        return ReportFailure(failure, echo);
    } catch (const std::exception& failure) {
        echo.Flush();
        std::fprintf(stderr, "qmdemo: %s\n", failure.what());
        return 1;
    }
    // Copies what was logged since the last flush, which would otherwise be missing from stderr.
    echo.Flush();
    return status;
}
