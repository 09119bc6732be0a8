// Writes a video file through FFmpeg's libraries: pictures as they come from
// the renderer (32-bit BGRA rows, drawn at the video's size), their colours
// converted for the video encoder, and 16-bit stereo sound, converted for
// the audio encoder, muxed into one container. The container is chosen by
// the file name's extension:
//   .mp4   H.264 (yuv420p, CRF 18) and AAC
//   .mkv   the same, or losslessly FFV1 (planar RGB) and FLAC
//   .webm  VP9 (constant quality) and Opus
// Encoders are looked up by name, so a library built without one gives a
// clear error instead of a silent substitute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace qmdemo {

struct VideoSettings {
    int width = 640;  // of the encoded picture
    int height = 480;
    int fps = 60;
    bool lossless = false;
    int sampleRate = 48000; // of the sound handed to WriteSound; 0: no sound
};

// The encoders a file name asks for. False, with the reason, when the
// extension names no container this writer makes.
struct VideoFormat {
    const char* muxer = nullptr; // libavformat's name
    const char* videoEncoder = nullptr;
    const char* audioEncoder = nullptr;
};
bool ChooseVideoFormat(const std::string& path, bool lossless, VideoFormat& format, std::string& error);

// FFmpeg's objects, each freed by its own function.
struct FreeContainer {
    void operator()(AVFormatContext* container) const;
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const;
};
struct FreeFrame {
    void operator()(AVFrame* frame) const;
};
struct FreePacket {
    void operator()(AVPacket* packet) const;
};
struct FreeScaler {
    void operator()(SwsContext* scaler) const;
};
struct FreeResampler {
    void operator()(SwrContext* resampler) const;
};

class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Opens `path` for writing as the container `format` names. False with
    // Error() set when an encoder is missing or the file cannot be made.
    // Once only.
    bool Open(const std::string& path, const VideoFormat& format, const VideoSettings& settings);
    // One picture of `width` x `height` BGRA pixels, rows `pitch` bytes
    // apart: the video's size, else refused.
    bool WritePicture(const uint8_t* bgra, int pitch, int width, int height);
    // Interleaved stereo frames at the settings' sample rate.
    bool WriteSound(const int16_t* stereo, size_t frames);
    // Drains the encoders and writes the container's trailer.
    bool Finish();

    const std::string& Error() const { return error_; }

private:
    bool OpenVideo(const VideoFormat& format);
    bool OpenAudio(const VideoFormat& format);
    bool EncodeSoundFrame(size_t frames);
    // Sends a frame (null: drain) and writes every packet that comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool Fail(const std::string& what, int code);

    VideoSettings settings_;
    std::string path_;
    std::string error_;
    // Declared before the encoders: freed after them, and it closes the file.
    std::unique_ptr<AVFormatContext, FreeContainer> container_;
    std::unique_ptr<AVCodecContext, FreeCodec> video_;
    std::unique_ptr<AVCodecContext, FreeCodec> audio_;
    AVStream* videoStream_ = nullptr; // the container's
    AVStream* audioStream_ = nullptr;
    std::unique_ptr<AVFrame, FreeFrame> picture_;
    std::unique_ptr<AVFrame, FreeFrame> sound_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
    std::unique_ptr<SwsContext, FreeScaler> converter_; // BGRA to the encoder's pixels
    std::unique_ptr<SwrContext, FreeResampler> resampler_;
    int64_t picturesSent_ = 0;
    int64_t soundSent_ = 0;      // frames handed to the audio encoder
    std::vector<int16_t> pending_; // stereo frames waiting for a whole encoder frame
    size_t soundFrameSize_ = 0;
    bool headerWritten_ = false;
};

} // namespace qmdemo
