#include "ModuleChannel.h"

#include <algorithm>

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

namespace bass {

namespace {

// Songs are read in pieces this short (about 6 ms) and the position noted
// after each, so that when the song runs out the last row played has been
// seen, even with rows lasting only a few buffers' worth.
constexpr size_t kPositionFrames = 256;

openmpt_module* Plain(openmpt_module_ext* module)
{
    return openmpt_module_ext_get_module(module);
}

uint32_t Pack(int32_t order, int32_t row)
{
    return static_cast<uint32_t>(order & 0xFFFF) | static_cast<uint32_t>(row & 0xFFFF) << 16;
}

int32_t OrderOf(uint32_t position)
{
    return static_cast<int32_t>(position & 0xFFFF);
}

int32_t RowOf(uint32_t position)
{
    return static_cast<int32_t>(position >> 16);
}

// libopenmpt ignores a position it cannot reach instead of failing, so the
// jump is checked by where the module says it now is.
bool Seek(openmpt_module* module, uint32_t position)
{
    openmpt_module_set_position_order_row(module, OrderOf(position), RowOf(position));
    return openmpt_module_get_current_order(module) == OrderOf(position);
}

} // namespace

void ModuleChannel::ModuleDeleter::operator()(openmpt_module_ext* module) const
{
    openmpt_module_ext_destroy(module);
}

ModuleChannel::ModulePtr ModuleChannel::Open(const std::vector<uint8_t>& bytes, uint32_t flags)
{
    if (bytes.empty())
        return nullptr;
    // "stop": at the song's end reads return nothing, with no fade-out and
    // no jump back to the restart point, however often they are repeated.
    const openmpt_module_initial_ctl ctls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
    int error = 0;
    ModulePtr module(openmpt_module_ext_create_from_memory(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                           nullptr, openmpt_error_func_ignore, nullptr, &error,
                                                           nullptr, ctls));
    if (!module)
        return nullptr;
    openmpt_module_set_repeat_count(Plain(module.get()), 0);
    ApplyFlags(module.get(), flags);
    return module;
}

void ModuleChannel::ApplyFlags(openmpt_module_ext* module, uint32_t flags)
{
    // Without the flag, linear interpolation, which is what the trackers
    // these formats come from did; libopenmpt's own default is the sinc.
    int filterLength = (flags & kMusicSincInterpolation) ? 8 : 2;
    if (flags & kMusicNoInterpolation)
        filterLength = 1;
    openmpt_module_set_render_param(Plain(module), OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    filterLength);
    // -1 is libopenmpt's recommended ramping, 0 none at all.
    openmpt_module_set_render_param(Plain(module), OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (flags & kMusicVolumeRamping) ? -1 : 0);
}

std::unique_ptr<ModuleChannel> ModuleChannel::Load(std::vector<uint8_t> bytes, uint32_t flags)
{
    ModulePtr module = Open(bytes, flags);
    if (!module)
        return nullptr;
    return std::unique_ptr<ModuleChannel>(new ModuleChannel(std::move(bytes), std::move(module), flags));
}

ModuleChannel::ModuleChannel(std::vector<uint8_t> bytes, ModulePtr module, uint32_t flags)
    : bytes_(std::move(bytes)), module_(std::move(module)), flags_(flags),
      initialTempo_(openmpt_module_get_current_tempo(Plain(module_.get()))),
      initialSpeed_(openmpt_module_get_current_speed(Plain(module_.get())))
{
}

size_t ModuleChannel::Read(float* stereo, size_t frames, int rate)
{
    openmpt_module* module = Plain(module_.get());
    size_t done = 0;
    while (done < frames) {
        const size_t want = std::min(kPositionFrames, frames - done);
        const size_t got = openmpt_module_read_interleaved_float_stereo(module, rate, want, stereo + done * 2);
        done += got;
        if (got < want) {
            // The position libopenmpt reports now may already be the restart
            // point; the one from the last full read is kept.
            state_ = State::Ended;
            break;
        }
        position_ = Pack(openmpt_module_get_current_order(module), openmpt_module_get_current_row(module));
    }
    return done;
}

uint32_t ModuleChannel::Position() const
{
    return position_;
}

bool ModuleChannel::IsValidPosition(uint32_t position) const
{
    openmpt_module* module = Plain(module_.get());
    const int32_t order = OrderOf(position);
    if (order >= openmpt_module_get_num_orders(module))
        return false;
    const int32_t rows = openmpt_module_get_pattern_num_rows(module, openmpt_module_get_order_pattern(module, order));
    // An order entry without a real pattern can only be entered at its top.
    return RowOf(position) < (rows > 0 ? rows : 1);
}

double ModuleChannel::SeekSeconds(double seconds)
{
    openmpt_module* module = Plain(module_.get());
    // libopenmpt may pick the row nearest to the time, which can start after
    // it; then aim earlier until the row starts at or before it.
    double aim = seconds;
    double reached = openmpt_module_set_position_seconds(module, aim);
    while (reached > seconds && aim > 0.0) {
        aim = std::max(0.0, aim - (reached - seconds) - 0.01);
        reached = openmpt_module_set_position_seconds(module, aim);
    }
    position_ = Pack(openmpt_module_get_current_order(module), openmpt_module_get_current_row(module));
    if (state_ == State::Ended)
        state_ = State::Stopped;
    return reached;
}

double ModuleChannel::SeekOrderRow(uint32_t position)
{
    if (!IsValidPosition(position))
        return -1.0;
    openmpt_module* module = Plain(module_.get());
    const double reached = openmpt_module_set_position_order_row(module, OrderOf(position), RowOf(position));
    position_ = Pack(openmpt_module_get_current_order(module), openmpt_module_get_current_row(module));
    if (state_ == State::Ended)
        state_ = State::Stopped;
    return reached;
}

int ModuleChannel::OrderCount() const
{
    return openmpt_module_get_num_orders(Plain(module_.get()));
}

double ModuleChannel::Duration() const
{
    return openmpt_module_get_duration_seconds(Plain(module_.get()));
}

void ModuleChannel::SetTempoAndSpeed(openmpt_module_ext* module, int tempo, int speed) const
{
    openmpt_module_ext_interface_interactive interactive{};
    if (!openmpt_module_ext_get_interface(module, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                                          sizeof(interactive)))
        return;
    // Out-of-range values (odd formats) are refused by libopenmpt; the
    // module then keeps what the jump gave it.
    interactive.set_current_tempo(module, tempo);
    interactive.set_current_speed(module, speed);
}

bool ModuleChannel::SetPosition(uint32_t position)
{
    if (!IsValidPosition(position))
        return false;
    openmpt_module* module = Plain(module_.get());
    // libopenmpt's jump replays the song up to the target and takes the tempo
    // found there; a jump here keeps what was playing instead.
    const int tempo = openmpt_module_get_current_tempo(module);
    const int speed = openmpt_module_get_current_speed(module);
    if (!Seek(module, position))
        return false;
    SetTempoAndSpeed(module_.get(), tempo, speed);
    position_ = position;
    if (state_ == State::Ended)
        state_ = State::Stopped;
    return true;
}

void ModuleChannel::SetFlags(uint32_t flags)
{
    flags_ = flags;
    ApplyFlags(module_.get(), flags);
}

ModuleChannel::ModulePtr ModuleChannel::Fresh(uint32_t position) const
{
    ModulePtr module = Open(bytes_, flags_);
    if (!module || position == 0)
        return module;
    if (!Seek(Plain(module.get()), position))
        return nullptr;
    SetTempoAndSpeed(module.get(), initialTempo_, initialSpeed_);
    return module;
}

ModuleChannel::ModulePtr ModuleChannel::Adopt(ModulePtr module, uint32_t position)
{
    module_.swap(module);
    position_ = position;
    if (state_ == State::Ended)
        state_ = State::Stopped;
    return module;
}

} // namespace bass
