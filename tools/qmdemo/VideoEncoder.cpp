/*
 * Turns BGRA pictures and interleaved stereo samples into one muxed file. Open sets up the
 * container and encoders before it creates the file and writes the header. WritePicture and
 * WriteSound convert their input into reused frames and pass them to Encode, which moves the
 * finished packets into the container. Finish sends the leftover sound, drains the encoders and
 * writes the trailer, without which the file is incomplete. Timestamps come from running counts of
 * pictures and sound frames, not from a clock, and a failing step leaves its reason in error_
 * through Fail.
 */
#include "VideoEncoder.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace qmdemo {

namespace {

constexpr int64_t kAacBitRate = 192000;
constexpr int64_t kOpusBitRate = 160000;
// Encoder frame size for encoders that take any.
constexpr int kVariableFrameSize = 1024;

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127: where char is signed they are negative, and tolower is
    // undefined for those.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first of the wanted formats the encoder takes, or NONE.
template <typename T>
T FirstSupported(const T* supported, std::initializer_list<T> wanted, T none)
{
    // A null list means the encoder states no limits, so the caller's first choice stands.
    // Otherwise the caller's order decides, not the encoder's: wanting S16, FLTP, FLT from an
    // encoder that lists only FLTP gives FLTP.
    if (!supported)
        return *wanted.begin();
    for (T want : wanted)
        for (const T* s = supported; *s != none; ++s)
            if (*s == want)
                return want;
    return none;
}

} // namespace

bool ChooseVideoFormat(const std::string& path, bool lossless, VideoFormat& format, std::string& error)
{
    // Searching for the slash as well keeps a dot in a directory name from counting:
    // "clips.v2/demo" stops at the slash and has no extension.
    const size_t dot = path.find_last_of("./");
    const std::string extension = dot != std::string::npos && path[dot] == '.' ? Lower(path.substr(dot + 1)) : "";
    // A lossless .mp4 or .webm falls through to its own message further down, so the user learns
    // that the option, not the extension, is the problem.
    if (extension == "mp4" && !lossless) {
        format = VideoFormat{"mp4", "libx264", "aac"};
    } else if (extension == "mkv") {
        format = lossless ? VideoFormat{"matroska", "ffv1", "flac"} : VideoFormat{"matroska", "libx264", "aac"};
    } else if (extension == "webm" && !lossless) {
        format = VideoFormat{"webm", "libvpx-vp9", "libopus"};
    } else if (lossless && (extension == "mp4" || extension == "webm")) {
        error = path + ": --lossless writes .mkv files only";
        return false;
    } else {
        error = path + ": unknown video file type \"" + extension + "\" (use .mp4, .mkv or .webm)";
        return false;
    }
    return true;
}

void FreeContainer::operator()(AVFormatContext* container) const
{
    // avformat_free_context does not close the file, so that happens here. After a complete Finish
    // pb is already null and this is skipped.
    if (container->pb)
        avio_closep(&container->pb);
    avformat_free_context(container);
}

// FFmpeg's free functions that take a pointer's address also null it. Here, and in the similar
// deleters below, that only touches the local parameter.
void FreeCodec::operator()(AVCodecContext* codec) const
{
    avcodec_free_context(&codec);
}

void FreeFrame::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void FreePacket::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void FreeScaler::operator()(SwsContext* scaler) const
{
    sws_freeContext(scaler);
}

void FreeResampler::operator()(SwrContext* resampler) const
{
    swr_free(&resampler);
}

// Without a successful Finish this closes the file but neither drains the encoders nor writes a
// trailer.
VideoEncoder::~VideoEncoder() = default;

// Only a negative code adds FFmpeg's own text. With 0 the message is just the path and the words,
// as in "demo.mp4: is not open". The result is false, so callers can return it directly.
bool VideoEncoder::Fail(const std::string& what, int code)
{
    error_ = path_ + ": " + what + (code < 0 ? ": " + AvError(code) : std::string());
    return false;
}

bool VideoEncoder::Open(const std::string& path, const VideoFormat& format, const VideoSettings& settings)
{
    // Set first, because Fail puts the path before every message.
    path_ = path;
    // A failure further down leaves the container in place, so trying again then takes a new
    // VideoEncoder.
    if (container_)
        return Fail("is already open", 0);
    settings_ = settings;
    AVFormatContext* container = nullptr;
    // The muxer is given by name, so the extension of the path has no say here.
    int code = avformat_alloc_output_context2(&container, nullptr, format.muxer, path.c_str());
    container_.reset(container);
    if (code < 0 || !container_)
        return Fail(std::string("FFmpeg cannot write ") + format.muxer + " files", code);
    // Both streams must exist before the header is written. Opening the encoders before the file
    // also means that a missing encoder leaves no empty file behind.
    if (!OpenVideo(format) || (settings_.sampleRate > 0 && !OpenAudio(format)))
        return false;
    packet_.reset(av_packet_alloc());
    if (!packet_)
        return Fail("no memory for a packet", AVERROR(ENOMEM));
    code = avio_open(&container_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (code < 0)
        return Fail("cannot be written", code);
    // The muxer may replace the streams' time bases here, which is why Encode rescales every
    // packet.
    code = avformat_write_header(container_.get(), nullptr);
    if (code < 0)
        return Fail("cannot write the container's header", code);
    // From here on WritePicture and Finish accept calls.
    headerWritten_ = true;
    return true;
}

bool VideoEncoder::OpenVideo(const VideoFormat& format)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(format.videoEncoder);
    if (!codec)
        return Fail(std::string("the FFmpeg libraries here have no ") + format.videoEncoder + " encoder", 0);
    video_.reset(avcodec_alloc_context3(codec));
    if (!video_)
        return Fail(std::string("no memory for the ") + format.videoEncoder + " encoder", AVERROR(ENOMEM));
    video_->width = settings_.width;
    video_->height = settings_.height;
    // One tick is one picture, so the picture count serves directly as the timestamp.
    video_->time_base = AVRational{1, settings_.fps};
    video_->framerate = AVRational{settings_.fps, 1};
    video_->sample_aspect_ratio = AVRational{1, 1};
    if (settings_.lossless)
        // Planar or packed RGB: no colour conversion, so nothing is lost.
        video_->pix_fmt = FirstSupported(codec->pix_fmts, {AV_PIX_FMT_GBRP, AV_PIX_FMT_0RGB32, AV_PIX_FMT_RGB32},
                                         AV_PIX_FMT_NONE);
    else
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
    if (video_->pix_fmt == AV_PIX_FMT_NONE)
        return Fail(std::string(format.videoEncoder) + " takes no RGB pictures", 0);
    // The encoder reads its private options when it is opened, so they have to be set before
    // avcodec_open2.
    if (std::string(format.videoEncoder) == "libx264") {
        av_opt_set(video_->priv_data, "crf", "18", 0);
    } else if (std::string(format.videoEncoder) == "libvpx-vp9") {
        // Constant quality; the speed setting keeps a long demo's export
        // within a coffee break.
        video_->bit_rate = 0;
        av_opt_set(video_->priv_data, "crf", "31", 0);
        av_opt_set(video_->priv_data, "deadline", "good", 0);
        av_opt_set(video_->priv_data, "cpu-used", "4", 0);
        av_opt_set(video_->priv_data, "row-mt", "1", 0);
    } else if (std::string(format.videoEncoder) == "ffv1") {
        // Version 3 of the format can carry a checksum for each slice, which lets a decoder notice
        // damage in an archived file.
        av_opt_set(video_->priv_data, "level", "3", 0);
        av_opt_set(video_->priv_data, "slicecrc", "1", 0);
    }
    // Some containers keep the codec's headers once for the whole stream instead of in the
    // packets. The encoder has to know before it opens, as it prepares them then.
    if (container_->oformat->flags & AVFMT_GLOBALHEADER)
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int code = avcodec_open2(video_.get(), codec, nullptr);
    if (code < 0)
        return Fail(std::string("the ") + format.videoEncoder + " encoder does not start", code);
    videoStream_ = avformat_new_stream(container_.get(), nullptr);
    if (!videoStream_)
        return Fail("no video stream", AVERROR(ENOMEM));
    // Copied only after opening, when the encoder has settled its parameters and made its header
    // data.
    code = avcodec_parameters_from_context(videoStream_->codecpar, video_.get());
    if (code < 0)
        return Fail("the video stream cannot take the " + std::string(format.videoEncoder) + " encoder's settings",
                    code);
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;

    picture_.reset(av_frame_alloc());
    if (!picture_)
        return Fail("no memory for a picture", AVERROR(ENOMEM));
    // av_frame_get_buffer works out the size to allocate from these three fields. This one frame
    // is reused for every picture.
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    code = av_frame_get_buffer(picture_.get(), 0);
    if (code < 0)
        return Fail("no memory for a picture", code);
    return true;
}

bool VideoEncoder::OpenAudio(const VideoFormat& format)
{
    const std::string name = format.audioEncoder;
    const AVCodec* codec = avcodec_find_encoder_by_name(format.audioEncoder);
    if (!codec)
        return Fail("the FFmpeg libraries here have no " + name + " encoder", 0);
    audio_.reset(avcodec_alloc_context3(codec));
    if (!audio_)
        return Fail("no memory for the " + name + " encoder", AVERROR(ENOMEM));
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, 2);
    int code = av_channel_layout_copy(&audio_->ch_layout, &stereo);
    if (code < 0)
        return Fail("the " + name + " encoder cannot be set to stereo", code);
    audio_->sample_rate = settings_.sampleRate;
    // S16 comes first because it is what WriteSound receives, so such an encoder needs no change
    // of sample format.
    audio_->sample_fmt = FirstSupported(codec->sample_fmts, {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT},
                                        AV_SAMPLE_FMT_NONE);
    // None of the three fits, so the encoder's own first format is taken and the resampler
    // converts to it. The list cannot be null here, since FirstSupported would then have returned
    // S16.
    if (audio_->sample_fmt == AV_SAMPLE_FMT_NONE)
        audio_->sample_fmt = codec->sample_fmts[0];
    // One tick is one stereo frame, matching the count in soundSent_.
    audio_->time_base = AVRational{1, settings_.sampleRate};
    // FLAC gets no bit rate, as its size follows from the sound.
    if (name == "aac")
        audio_->bit_rate = kAacBitRate;
    else if (name == "libopus")
        audio_->bit_rate = kOpusBitRate;
    if (container_->oformat->flags & AVFMT_GLOBALHEADER)
        audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    code = avcodec_open2(audio_.get(), codec, nullptr);
    if (code < 0)
        return Fail("the " + name + " encoder does not start", code);
    audioStream_ = avformat_new_stream(container_.get(), nullptr);
    if (!audioStream_)
        return Fail("no sound stream", AVERROR(ENOMEM));
    code = avcodec_parameters_from_context(audioStream_->codecpar, audio_.get());
    if (code < 0)
        return Fail("the sound stream cannot take the " + name + " encoder's settings", code);
    audioStream_->time_base = audio_->time_base;

    // frame_size is filled in by avcodec_open2, so it cannot be read earlier. Encoders that take
    // any length get blocks of 1024.
    const bool variable = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || audio_->frame_size <= 0;
    soundFrameSize_ = static_cast<size_t>(variable ? kVariableFrameSize : audio_->frame_size);
    SwrContext* resampler = nullptr;
    // The rate is the same on both sides, so only the sample format changes and as many frames
    // come out as go in. EncodeSoundFrame relies on that.
    code = swr_alloc_set_opts2(&resampler, &audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate, &stereo,
                               AV_SAMPLE_FMT_S16, settings_.sampleRate, 0, nullptr);
    resampler_.reset(resampler);
    // The assignment inside the condition makes Fail report the error of swr_init when that is the
    // step that failed.
    if (code < 0 || !resampler_ || (code = swr_init(resampler_.get())) < 0)
        return Fail("cannot convert the sound for " + name, code);
    sound_.reset(av_frame_alloc());
    if (!sound_)
        return Fail("no memory for sound", AVERROR(ENOMEM));
    sound_->format = audio_->sample_fmt;
    code = av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
    if (code < 0)
        return Fail("no memory for sound", code);
    sound_->sample_rate = audio_->sample_rate;
    // Allocates room for the largest block. EncodeSoundFrame may use less of it but never more.
    sound_->nb_samples = static_cast<int>(soundFrameSize_);
    code = av_frame_get_buffer(sound_.get(), 0);
    if (code < 0)
        return Fail("no memory for sound", code);
    return true;
}

bool VideoEncoder::WritePicture(const uint8_t* bgra, int pitch, int width, int height)
{
    if (!headerWritten_)
        return Fail("is not open", 0);
    // The renderer draws at the video's size: scaling here would only blur.
    if (width != settings_.width || height != settings_.height)
        return Fail("picture " + std::to_string(picturesSent_) + " is " + std::to_string(width) + "x" +
                        std::to_string(height) + ", not the video's " + std::to_string(settings_.width) + "x" +
                        std::to_string(settings_.height),
                    0);
    // Made for the first picture and kept, which works because the check above lets only one size
    // through.
    if (!converter_) {
        // At one size the filter only shapes the colour planes 4:2:0
        // halves: bicubic, as the ffmpeg program's default.
        converter_.reset(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, video_->pix_fmt, SWS_BICUBIC,
                                        nullptr, nullptr, nullptr));
        if (!converter_)
            return Fail("cannot convert the pictures for the video", 0);
    }
    // The encoder may still hold the previous picture by reference. This gives the frame a buffer
    // of its own in that case; otherwise the new pixels would overwrite a picture waiting to be
    // encoded.
    int code = av_frame_make_writable(picture_.get());
    if (code < 0)
        return Fail("no memory for a picture", code);
    const uint8_t* planes[1] = {bgra};
    const int pitches[1] = {pitch};
    code = sws_scale(converter_.get(), planes, pitches, 0, height, picture_->data, picture_->linesize);
    // sws_scale returns the number of rows written, so 0 is a failure too, though one without an
    // FFmpeg error text.
    if (code <= 0)
        return Fail("cannot convert picture " + std::to_string(picturesSent_) + " for the video", code);
    // The first picture gets 0. At 60 fps, number 90 is shown at 1.5 s.
    picture_->pts = picturesSent_++;
    return Encode(video_.get(), videoStream_, picture_.get());
}

bool VideoEncoder::WriteSound(const int16_t* stereo, size_t frames)
{
    // Without an audio encoder the sound is dropped and the call still succeeds.
    if (!audio_)
        return true;
    pending_.insert(pending_.end(), stereo, stereo + frames * 2);
    size_t used = 0;
    // Counts in stereo frames, two samples each. With a block of 1024 and 2100 frames waiting, two
    // blocks go out and 52 frames stay for the next call.
    while (pending_.size() / 2 - used >= soundFrameSize_) {
        if (!EncodeSoundFrame(used))
            return false;
        used += soundFrameSize_;
    }
    // Erasing once after the loop moves the remainder a single time instead of once per block.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used * 2));
    return true;
}

// Encodes one block that begins `first` stereo frames into pending_. It removes nothing; that is
// left to the caller.
bool VideoEncoder::EncodeSoundFrame(size_t first)
{
    // Shorter than a full block only for the last one, sent by Finish.
    const size_t frames = std::min(soundFrameSize_, pending_.size() / 2 - first);
    int code = av_frame_make_writable(sound_.get());
    if (code < 0)
        return Fail("no memory for sound", code);
    sound_->nb_samples = static_cast<int>(frames);
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(pending_.data() + first * 2)};
    code = swr_convert(resampler_.get(), sound_->data, static_cast<int>(frames), in, static_cast<int>(frames));
    if (code < 0)
        return Fail("cannot convert the sound", code);
    // The timestamp is the position of the block's first frame: full blocks of 1024 get 0, 1024,
    // 2048.
    sound_->pts = soundSent_;
    soundSent_ += static_cast<int64_t>(frames);
    return Encode(audio_.get(), audioStream_, sound_.get());
}

bool VideoEncoder::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    // A null frame tells the encoder that no more input follows, so it gives out what it has held
    // back.
    int code = avcodec_send_frame(codec, frame);
    if (code < 0)
        return Fail("encoding failed", code);
    for (;;) {
        code = avcodec_receive_packet(codec, packet_.get());
        // Neither code is a failure: EAGAIN means the encoder wants more input first, EOF that
        // draining is complete. One frame may therefore yield no packet or several.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return Fail("encoding failed", code);
        // Converts from the encoder's ticks to the muxer's. If a 1/60 stream was given 1/15360,
        // picture 3 becomes 768.
        av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Takes over the packet's data and leaves packet_ blank for the next round. It may hold
        // packets back to put picture and sound in order of time.
        code = av_interleaved_write_frame(container_.get(), packet_.get());
        if (code < 0)
            return Fail("writing failed", code);
        // File output is buffered, so a full disk may show up here rather than in the return value
        // above.
        if (container_->pb->error < 0)
            return Fail("writing failed", container_->pb->error);
    }
}

bool VideoEncoder::Finish()
{
    if (!headerWritten_)
        return Fail("was never opened", 0);
    if (audio_) {
        // WriteSound has already sent every whole block, so at most one more follows. With 300
        // frames left and a block of 1024, padding adds 724 silent frames.
        const size_t left = pending_.size() / 2;
        const bool shortLast = audio_->codec->capabilities &
                               (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
        // Encoders that take only whole frames get the last one padded
        // with silence.
        if (left > 0 && !shortLast)
            pending_.resize(soundFrameSize_ * 2, 0);
        if (left > 0 && !EncodeSoundFrame(0))
            return false;
        pending_.clear();
        if (!Encode(audio_.get(), audioStream_, nullptr))
            return false;
    }
    if (!Encode(video_.get(), videoStream_, nullptr))
        return false;
    // Both encoders must be drained by now, since no packet can follow the trailer.
    int code = av_write_trailer(container_.get());
    if (code < 0)
        return Fail("cannot finish the file", code);
    // Cleared before the remaining checks, so no second trailer is attempted even if one of them
    // fails.
    headerWritten_ = false;
    if (container_->pb->error < 0)
        return Fail("writing failed", container_->pb->error);
    // Closed here and not left to the deleter, which would ignore an error from the last write.
    code = avio_closep(&container_->pb);
    if (code < 0)
        return Fail("cannot be closed", code);
    return true;
}

} // namespace qmdemo
