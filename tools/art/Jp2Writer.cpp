/*
 * Copies interleaved bytes into openjpeg's separate component planes, sets up an encoder and
 * streams the result to a file. Failures throw through one helper, while Resources releases
 * whatever exists by then. Error text from openjpeg is collected in a log string and added to the
 * exception.
 */
#include "art/Jp2Writer.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "reride/Exception.h"

namespace art {

namespace {

// Keeps the first error and trims its trailing newline, since the text ends up in the middle of a
// message.
void Remember(const char* message, void* user)
{
    std::string& log = *static_cast<std::string*>(user);
    if (log.empty())
        log = message;
    while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
        log.pop_back();
}

void Ignore(const char*, void*) {}

// The wavelet needs its smallest level to keep at least one pixel, so small
// pictures get fewer resolution levels than openjpeg's default.
int ResolutionLevels(int width, int height)
{
    int levels = 1;
    // A shorter side of 20 gives 5 levels, as 20 >> 4 is 1 but 20 >> 5 is 0. The cap is 6.
    while (levels < 6 && (std::min(width, height) >> levels) >= 1)
        ++levels;
    return levels;
}

// Its destructor also runs when an exception passes through, so the checks in WriteJp2 need no
// cleanup of their own.
struct Resources {
    opj_image_t* image = nullptr;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    ~Resources()
    {
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
        if (image)
            opj_image_destroy(image);
    }
};

} // namespace

void WriteJp2(const char* file, int width, int height, int channels, const uint8_t* pixels, const Jp2Options& options)
{
    // Does not return, so code after a failed check can rely on the condition.
    const auto fail = [file](const std::string& why) {
        throw reride::Exception("art::WriteJp2", (why + ": " + file).c_str(), __FILE__);
    };
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels)
        fail("nothing to write, or not RGB or RGBA");

    opj_image_cmptparm_t parts[4] = {};
    for (int c = 0; c < channels; ++c) {
        parts[c].dx = parts[c].dy = 1;
        parts[c].w = static_cast<OPJ_UINT32>(width);
        parts[c].h = static_cast<OPJ_UINT32>(height);
        parts[c].prec = 8;
        parts[c].sgnd = 0;
    }
    Resources r;
    r.image = opj_image_create(static_cast<OPJ_UINT32>(channels), parts, OPJ_CLRSPC_SRGB);
    if (!r.image)
        fail("out of memory");
    // Creating the image sets up the components but not the picture's extent, which the encoder
    // needs.
    r.image->x1 = static_cast<OPJ_UINT32>(width);
    r.image->y1 = static_cast<OPJ_UINT32>(height);
    if (channels == 4)
        r.image->comps[3].alpha = 1;
    const size_t count = static_cast<size_t>(width) * height;
    // In RGB data, pixel 1's blue comes from byte 1 * 3 + 2 = 5.
    for (int c = 0; c < channels; ++c)
        for (size_t i = 0; i < count; ++i)
            r.image->comps[c].data[i] = pixels[i * channels + c];

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    parameters.numresolution = ResolutionLevels(width, height);
    // Applies the colour transform to the first three components; alpha is coded by itself.
    parameters.tcp_mct = 1;
    if (options.lossless) {
        // For openjpeg a rate of 0 means no size limit, which with the reversible wavelet keeps
        // each bit.
        parameters.tcp_rates[0] = 0;
    } else {
        parameters.irreversible = 1;
        // Rate-based allocation gives way to a PSNR target; the two are alternative modes.
        parameters.cp_disto_alloc = 0;
        parameters.cp_fixed_quality = 1;
        parameters.tcp_distoratio[0] = options.quality;
    }
    // A fixed comment instead of openjpeg's, which names the library version.
    char comment[] = "Quillomere";
    // The parameters hold just a pointer, so the array has to live until the encoder is set up.
    parameters.cp_comment = comment;

    std::string log;
    r.codec = opj_create_compress(OPJ_CODEC_JP2);
    // Handlers go in before the setup so that its complaints reach the log.
    opj_set_error_handler(r.codec, Remember, &log);
    opj_set_warning_handler(r.codec, Ignore, nullptr);
    opj_set_info_handler(r.codec, Ignore, nullptr);
    if (!opj_setup_encoder(r.codec, &parameters, r.image))
        fail("openjpeg refuses the settings (" + log + ")");
    r.stream = opj_stream_create_default_file_stream(file, OPJ_FALSE);
    if (!r.stream)
        fail("cannot create the file");
    const bool written = opj_start_compress(r.codec, r.image, r.stream) && opj_encode(r.codec, r.stream) &&
                         opj_end_compress(r.codec, r.stream);
    // Closes the file before a possible removal, which Windows refuses for an open file. Clearing
    // the pointer stops Resources from destroying the stream twice.
    opj_stream_destroy(r.stream);
    r.stream = nullptr;
    if (!written) {
        std::remove(file);
        fail("openjpeg could not encode the picture (" + log + ")");
    }
}

} // namespace art
