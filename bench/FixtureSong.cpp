/*
 * Computes a song's notes by formula and writes them out as XM bytes, and opens module bytes in
 * libopenmpt with fixed playback settings. The two functions share no state.
 */
#include "FixtureSong.h"

#include "XmWriter.h"

namespace qmbench {

std::vector<uint8_t> FixtureSong(int orderStep, int channelStep)
{
    qmtest::XmSong song;
    song.channels = 8;
    song.sample = qmtest::SineSample(32, 12000);
    for (int order = 0; order < 16; ++order) {
        song.orders.push_back(static_cast<uint8_t>(order));
        qmtest::XmPattern pattern;
        pattern.rows = 64;
        // Two of the eight channels start a note on each even row: 0 and 4 on row 0, 3 and 7 on
        // row 2. A channel's notes are thus eight rows apart.
        for (int row = 0; row < 64; row += 2)
            for (int channel = 0; channel < song.channels; ++channel)
                if ((row / 2 + channel) % 4 == 0) {
                    qmtest::XmCell& cell = pattern.At(row, channel, song.channels);
                    // Notes stay within 37 to 72 for steps that are not negative. With the default
                    // steps, order 1, row 2, channel 3 gives 37 + 28 = 65.
                    cell.note = static_cast<uint8_t>(37 + (order * orderStep + row + channel * channelStep) % 36);
                    cell.instrument = 1;
                    // In XM's volume column 0x10 stands for volume 0, so this sets 32 to 62 of 64.
                    cell.volume = static_cast<uint8_t>(0x10 + 0x20 + (row % 32));
                }
        song.patterns.push_back(pattern);
    }
    return qmtest::WriteXm(song);
}

openmpt_module* OpenAsThePlayer(const std::vector<uint8_t>& bytes)
{
    const openmpt_module_initial_ctl ctls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, ctls);
    if (!module)
        return nullptr;
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, -1);
    return module;
}

} // namespace qmbench
