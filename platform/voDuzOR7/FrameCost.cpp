/*
 * Times frames through a ring of slots, so that a result can be collected some frames after its
 * drawing. Begin fills the slot at write_; Close, reached from End with timer queries or from
 * Swapped without, marks it pending and moves on. Next frees slots from read_ in the same order.
 * Init must come first, as it picks the clock.
 */
#include "FrameCost.h"

#include <SDL.h>

namespace vodu {

void FrameCost::Init(bool software)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "4.6" passes on its first character and "3.3" on its third; "3.2" needs the extension.
    const bool gl33 = version && (version[0] > '3' || (version[0] == '3' && version[1] == '.' && version[2] >= '3'));
    timerQueries_ = !software && (gl33 || SDL_GL_ExtensionSupported("GL_ARB_timer_query"));
    if (timerQueries_)
        for (Slot& slot : slots_)
            glGenQueries(1, &slot.query);
}

void FrameCost::Destroy()
{
    if (open_ && timerQueries_)
        glEndQuery(GL_TIME_ELAPSED);
    open_ = false;
    for (Slot& slot : slots_) {
        if (slot.query)
            glDeleteQueries(1, &slot.query);
        slot = Slot();
    }
    write_ = read_ = 0;
}

void FrameCost::Begin(double scale)
{
    if (open_)
        return;
    Slot& slot = slots_[write_];
    if (slot.pending)
        return; // every slot still waits for its result: this frame goes unmeasured
    slot.scale = scale;
    slot.cpuSeconds = -1;
    if (timerQueries_)
        glBeginQuery(GL_TIME_ELAPSED, slot.query);
    cpuStart_ = std::chrono::steady_clock::now();
    open_ = true;
}

void FrameCost::End()
{
    if (!open_)
        return;
    if (!timerQueries_)
        return; // measured on to the swap
    glEndQuery(GL_TIME_ELAPSED);
    Close();
}

void FrameCost::Swapped()
{
    if (!open_ || timerQueries_)
        return;
    slots_[write_].cpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - cpuStart_).count();
    Close();
}

void FrameCost::Close()
{
    slots_[write_].pending = true;
    // After slot 3 comes slot 0; if that is still pending, Begin skips frames until Next frees it.
    write_ = (write_ + 1) % kSlots;
    open_ = false;
}

bool FrameCost::Next(double& scale, double& seconds)
{
    Slot& slot = slots_[read_];
    if (!slot.pending)
        return false;
    if (timerQueries_) {
        GLint available = 0;
        glGetQueryObjectiv(slot.query, GL_QUERY_RESULT_AVAILABLE, &available);
        // The slot stays pending and is asked again next time; reading GL_QUERY_RESULT now would
        // wait for the GPU.
        if (!available)
            return false;
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(slot.query, GL_QUERY_RESULT, &nanoseconds);
        seconds = static_cast<double>(nanoseconds) * 1e-9;
    } else {
        seconds = slot.cpuSeconds;
    }
    scale = slot.scale;
    slot.pending = false;
    read_ = (read_ + 1) % kSlots;
    return true;
}

} // namespace vodu
