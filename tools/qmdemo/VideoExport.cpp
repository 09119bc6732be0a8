/*
 * Exports a demo as a video, one frame after another, at times worked out from the frame number,
 * so a slow machine gives the same pictures as a fast one. ExportVideo settles the format and
 * range, moves the music to the start and opens the encoder on a part file. For each frame it then
 * grabs and writes the picture, followed by the sound up to that frame's end. The part file is
 * committed only after the encoder has finished. A failure is printed to stderr and returns 1.
 */
#include "VideoExport.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "FrameGrab.h"
#include "Interruption.h"
#include "MusicPlayer.h"
#include "PartFile.h"
#include "SongRenderer.h"
#include "VideoEncoder.h"
#include "VideoProgress.h"
#include "reride/Bitmap.h"
#include "reride/MemoryStream.h"

namespace qmdemo {

namespace {

int Failed(const std::string& message)
{
    std::fprintf(stderr, "qmdemo: %s\n", message.c_str());
    return 1;
}

// The music through the sound engine, or null (reported) when it cannot be
// read or played.
std::unique_ptr<SongRenderer> LoadMusic(const std::string& name, std::string& error)
{
    reride::MemoryStream* stream = vantor::ReadMusicFile(name.c_str());
    if (!stream) {
        error = name + ": the music cannot be read";
        return nullptr;
    }
    const uint8_t* data = static_cast<const uint8_t*>(stream->GetData());
    // A copy, because the stream is released on the next line.
    std::vector<uint8_t> bytes(data, data + stream->GetSize());
    stream->Release();
    std::unique_ptr<SongRenderer> music;
    // A name that does not mark a stream is tried as a module first and as a stream if that fails.
    // The bytes are therefore moved only in the second attempt.
    if (!vantor::IsStreamFile(name.c_str()))
        music = SongRenderer::Load(bytes, kVideoSampleRate);
    if (!music)
        music = SongRenderer::LoadStream(std::move(bytes), kVideoSampleRate);
    if (!music)
        error = name + ": not music the sound engine can play";
    return music;
}

} // namespace

// Makes the same choice as ExportVideo but drops the format, so a bad file name can be turned down
// before any work starts.
bool CheckVideoRequest(const VideoRequest& request, std::string& error)
{
    VideoFormat format;
    return ChooseVideoFormat(request.out, request.lossless, format, error);
}

int ExportVideo(vantor::DemoBase& demo, const std::string& musicName, const VideoRequest& request)
{
    VideoFormat format;
    std::string error;
    if (!ChooseVideoFormat(request.out, request.lossless, format, error))
        return Failed(error);
    const uint32_t to = request.toGiven ? request.to : demo.GetEndFrame();
    // Also keeps the unsigned subtraction below from wrapping. The frame count then rounds up:
    // 1001 ms at 60 fps gives 61 frames, the last one at 1000 ms.
    if (to <= request.from)
        return Failed("nothing to export: the video would end at " + std::to_string(to) + " ms, before it begins at " +
                      std::to_string(request.from) + " ms");
    // Every frame whose time lies in [from, to).
    const long frames = static_cast<long>((static_cast<uint64_t>(to - request.from) * request.fps + 999) / 1000);

    std::unique_ptr<SongRenderer> music;
    if (!musicName.empty()) {
        // The music is moved to the start of the range so that its first sample belongs to the
        // first picture.
        music = LoadMusic(musicName, error);
        if (!music || !music->Seek(request.from / 1000.0))
            return Failed(music ? musicName + ": cannot start the music at " + std::to_string(request.from) + " ms"
                                : error);
    }

    VideoSettings settings;
    settings.width = request.width;
    settings.height = request.height;
    settings.fps = request.fps;
    settings.lossless = request.lossless;
    // A rate of 0 makes the encoder leave out the sound stream.
    settings.sampleRate = music ? kVideoSampleRate : 0;
    // Declared before the encoder, so on every return the encoder is destroyed, and its file
    // closed, before the part file's object.
    qmcli::PartFile part(request.out);
    VideoEncoder encoder;
    if (!encoder.Open(part.Path(), format, settings))
        return Failed(encoder.Error());

    // BGRA in memory, as the encoder reads it.
    FrameGrabber grabber(demo, request.width, request.height, reride::PixelFormat::ARGB8888());
    std::vector<int16_t> sound;
    // Stereo frames since the start of the range, not samples.
    uint64_t soundWritten = 0;
    VideoProgress progress(stderr, isatty(STDERR_FILENO) != 0, frames);
    // Where the time goes, for whoever wonders why an export is slow.
    using Clock = std::chrono::steady_clock;
    Clock::duration rendering{};
    const Clock::time_point started = Clock::now();
    for (long i = 0; i < frames; ++i) {
        // Checked once per frame. Leaving here skips Commit, as the failures below do.
        if (qmcli::Interrupted()) {
            progress.End();
            return qmcli::ReportInterruption("qmdemo");
        }
        // Computed from the index each time, so the truncation never adds up: at 60 fps the frames
        // fall at 0, 16, 33 and 50 ms.
        const uint64_t sinceFrom = static_cast<uint64_t>(i) * 1000 / static_cast<uint64_t>(request.fps);
        const Clock::time_point before = Clock::now();
        const reride::Bitmap& frame = grabber.Grab(request.from + static_cast<uint32_t>(sinceFrom));
        rendering += Clock::now() - before;
        if (!encoder.WritePicture(frame.GetImage(), frame.GetPitch(), frame.GetWidth(), frame.GetHeight())) {
            progress.End();
            return Failed(encoder.Error());
        }
        if (music) {
            // The sound up to the end of this frame, counted from the start
            // so no rounding accumulates.
            const uint64_t until = static_cast<uint64_t>(i + 1) * kVideoSampleRate / static_cast<uint64_t>(request.fps);
            // The count may differ from frame to frame. At 44100 Hz and 24 fps, for example, it
            // alternates between 1837 and 1838 while the total stays exact.
            const size_t count = static_cast<size_t>(until - soundWritten);
            sound.resize(count * 2);
            music->Render(sound.data(), count);
            soundWritten = until;
            if (!encoder.WriteSound(sound.data(), count)) {
                progress.End();
                return Failed(encoder.Error());
            }
        }
        progress.Advance(i + 1);
    }
    progress.End();
    // The encoders still hold pictures and sound at this point, so the file is complete only after
    // this and must not be committed earlier.
    if (!encoder.Finish())
        return Failed(encoder.Error());
    if (!part.Commit())
        return Failed(request.out + ": the finished video cannot be put in place");
    // Covers finishing and committing too, so the last figure printed is everything outside Grab.
    const double total = std::chrono::duration<double>(Clock::now() - started).count();
    const double rendered = std::chrono::duration<double>(rendering).count();
    std::printf("%ld frames at %d fps (%u to %u ms) written to %s\n", frames, request.fps, request.from, to,
                request.out.c_str());
    std::printf("%.2f s: rendering %.2f s, sound and encoding %.2f s\n", total, rendered, total - rendered);
    return 0;
}

} // namespace qmdemo
