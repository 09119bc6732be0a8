/*
 * Answers the media controls from the jukebox's shared state and turns their commands into key
 * presses on the engine's panel. Commands go through Jukebox(), which yields the engine only while
 * the jukebox state is current and the engine is running; at other times they do nothing. Readings
 * come from g_jukebox and the clocks, in microseconds, with 0 standing for nothing to tell. The
 * song texts are cached on the first request after loading.
 */
#include "JukeboxControls.h"

#include <cmath>

#include "Engine.h"
#include "Globals.h"
#include "Jukebox.h"
#include "Timer.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

namespace {

constexpr const char* kSettings = "res.pak/settings.xml"; // for messages

int64_t Microseconds(float seconds)
{
    // Rounded, not cut off: 7.68 s is held in a float as slightly less, and cutting would give
    // 7679999 instead of 7680000.
    return static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
}

} // namespace

const std::vector<ExportSong>& JukeboxControls::Songs() const
{
    if (songsTaken_)
        return songs_;
    if (engine_.GetState() == CEngine::kLoading)
        return songs_; // not read yet: asked again later
    // Set before the attempt, so a play list that throws is reported once and the list then stays
    // empty.
    songsTaken_ = true;
    try {
        songs_ = ExportSongsOf(engine_.GetSkin().music, kSettings).songs;
    } catch (const reride::Exception& error) {
        reride::dprintf("%s: %s", "JukeboxControls", error.GetMessage());
    }
    return songs_;
}

CEngine* JukeboxControls::Jukebox() const
{
    if (g_stateIndex != kStateJukebox || !g_jukebox)
        return nullptr;
    return engine_.GetState() == CEngine::kRunning ? &engine_ : nullptr;
}

bool JukeboxControls::IsActive() const
{
    return Jukebox() != nullptr;
}

MediaControls::Status JukeboxControls::GetStatus() const
{
    return g_jukebox && !g_jukebox->stopped ? Status::kPlaying : Status::kStopped;
}

int JukeboxControls::GetSongNumber() const
{
    if (!g_jukebox || g_jukebox->current < 0 || g_jukebox->current >= g_jukebox->GetTrackCount())
        return 0;
    return g_jukebox->current + 1;
}

MediaControls::Song JukeboxControls::GetSong() const
{
    Song song;
    song.number = GetSongNumber();
    if (song.number == 0)
        return song;
    const int index = song.number - 1;
    const Track& track = g_jukebox->GetTrack(index);
    // A song lasts length + 1 steps of skip seconds: length 5 and skip 7.68 give 46.08 s.
    song.length = Microseconds(static_cast<float>(track.length + 1) * track.skip);
    const std::vector<ExportSong>& songs = Songs();
    // With no texts for this index, the song still has its number and length.
    if (index < static_cast<int>(songs.size())) {
        song.title = songs[static_cast<size_t>(index)].title;
        song.artist = songs[static_cast<size_t>(index)].artist;
    }
    return song;
}

int64_t JukeboxControls::GetPosition() const
{
    if (!g_jukebox || g_jukebox->stopped || !g_timer)
        return 0;
    const int64_t elapsed = g_timer->Ticks() - g_jukebox->startTime;
    // Ticks are divided by 1000 to give microseconds; a start time still ahead counts as 0.
    return elapsed > 0 ? elapsed / 1000 : 0;
}

int64_t JukeboxControls::GetClock() const
{
    return FrameTicks() / 1000;
}

int64_t JukeboxControls::GetJumpLength() const
{
    if (!g_jukebox || g_jukebox->current < 0 || g_jukebox->current >= g_jukebox->GetTrackCount())
        return 0;
    return Microseconds(g_jukebox->GetTrack(g_jukebox->current).skip);
}

void JukeboxControls::Play()
{
    if (CEngine* engine = Jukebox())
        engine->Press(CEngine::kPlay);
}

void JukeboxControls::Stop()
{
    if (CEngine* engine = Jukebox())
        engine->Press(CEngine::kStop);
}

void JukeboxControls::Next()
{
    if (CEngine* engine = Jukebox())
        engine->Press(CEngine::kNext);
}

void JukeboxControls::Previous()
{
    if (CEngine* engine = Jukebox())
        engine->Press(CEngine::kPrevious);
}

void JukeboxControls::Jump(int steps)
{
    // The sign picks the key and the size becomes the count: -3 is kBackward with 3.
    if (CEngine* engine = Jukebox())
        engine->Press(steps > 0 ? CEngine::kForward : CEngine::kBackward, steps > 0 ? steps : -steps);
}
