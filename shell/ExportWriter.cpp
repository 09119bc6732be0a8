#include "ExportWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

int SndfileFormat(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case ExportFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case ExportFormat::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    return 0;
}

// libsndfile's own text for a failed system call is often vague ("Unspecified
// internal error" from the Vorbis encoder); the system's reason is clearer.
std::string Reason(SNDFILE* file, int error)
{
    return error != 0 ? std::strerror(error) : sf_strerror(file);
}

} // namespace

ExportWriter::~ExportWriter()
{
    Discard();
}

std::string ExportWriter::TemporaryPath(const std::string& path)
{
    return path + ".part";
}

bool ExportWriter::Fail(const std::string& reason)
{
    error_ = "cannot write " + (temporary_.empty() ? path_ : temporary_) + ": " + reason;
    Discard();
    return false;
}

void ExportWriter::Discard()
{
    if (file_)
        sf_close(file_);
    file_ = nullptr;
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
}

bool ExportWriter::Create(const std::string& path, ExportFormat format, int rate, const ExportTags& tags)
{
    Discard();
    path_ = path;
    error_.clear();
    const std::string temporary = TemporaryPath(path);
    // A file left by an export that was cut short is replaced; one made anew
    // (O_EXCL) is never something else reached through a link.
    unlink(temporary.c_str());
    descriptor_ = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor_ < 0)
        return Fail(std::strerror(errno));
    temporary_ = temporary;

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SndfileFormat(format);
    if (!sf_format_check(&info))
        return Fail("libsndfile cannot write this format at " + std::to_string(rate) + " Hz");
    file_ = sf_open_fd(descriptor_, SFM_WRITE, &info, SF_FALSE);
    if (!file_)
        return Fail(sf_strerror(nullptr));
    // Encoders that write their tags in the header need them before the
    // first frame.
    const std::pair<int, const std::string*> strings[] = {
        {SF_STR_TITLE, &tags.title},
        {SF_STR_ARTIST, &tags.artist},
        {SF_STR_ALBUM, &tags.album},
        {SF_STR_TRACKNUMBER, &tags.track},
    };
    for (const auto& [kind, text] : strings)
        if (!text->empty() && sf_set_string(file_, kind, text->c_str()) != 0)
            return Fail(std::string("cannot store the tags: ") + sf_strerror(file_));
    return true;
}

bool ExportWriter::Write(const int16_t* stereo, size_t frames)
{
    if (!file_)
        return false;
    errno = 0;
    const sf_count_t written = sf_writef_short(file_, stereo, static_cast<sf_count_t>(frames));
    if (written != static_cast<sf_count_t>(frames) || sf_error(file_) != SF_ERR_NO_ERROR)
        return Fail(Reason(file_, errno));
    return true;
}

bool ExportWriter::Commit()
{
    if (!file_)
        return false;
    // Closing writes what the encoder still holds and fixes the header.
    errno = 0;
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0)
        return Fail(errno != 0 ? std::strerror(errno) : sf_error_number(closed));
    if (fsync(descriptor_) != 0)
        return Fail(std::strerror(errno));
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0)
        return Fail(std::strerror(errno));
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0)
        return Fail(std::string("cannot rename it to ") + path_ + ": " + std::strerror(errno));
    temporary_.clear();
    return true;
}
