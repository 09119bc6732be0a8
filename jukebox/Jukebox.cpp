/*
 * Keeps the list of songs and drives the shared player g_music, one module at a time. Play is the
 * one place that starts a song and resets its times; Step and the end of a song in Update go
 * through it. Elapsed time is not read from the player but measured from startTime, which Seek
 * shifts to match its jumps. Update is meant to be polled, as it finds the end of a song by asking
 * the library.
 */
#include "Jukebox.h"

#include <cstring>

#include "Globals.h"
#include "Music.h"
#include "SkinDescription.h"
#include "Timer.h"
#include "bass/bass.h"
#include "reride/Debug.h"
#include "reride/Exception.h"

namespace {

[[noreturn]] void Malformed()
{
    throw reride::Exception("CJukebox::Init", "Configuration file couldn't be parsed", "Jukebox");
}

// Moves to another order at the same row; when that order's pattern is too
// short for the row, to its first row instead.
void JumpTo(HMUSIC music, uint32_t order, uint32_t row)
{
    if (!BASS_ChannelSetPosition(music, order | row))
        BASS_ChannelSetPosition(music, order);
}

} // namespace

bool CJukebox::Init(const skinxml::MusicSection& music)
{
    if (!music.present)
        Malformed();
    if (!g_music)
        return false;
    tracks_.clear();
    if (!music.complete || music.number < 0)
        Malformed();
    current = 0;
    // Built aside and moved in at the end, so a malformed entry leaves an empty list and not half
    // of one.
    std::vector<std::unique_ptr<Track>> tracks;
    for (int i = 0; i < music.number; ++i) {
        const skinxml::SongFile* file = skinxml::Whole(music.files, i);
        if (!file)
            Malformed();
        auto track = std::make_unique<Track>();
        // At most 63 characters pass, which leaves room for the terminating zero that strcpy
        // writes.
        if (file->name.size() >= sizeof track->file)
            Malformed();
        track->length = file->len;
        track->skip = file->skip;
        std::strcpy(track->file, file->name.c_str());
        tracks.push_back(std::move(track));
    }
    tracks_ = std::move(tracks);
    stopped = true;
    return true;
}

bool CJukebox::Play(int index)
{
    if (index != -1 && (index < 0 || index >= GetTrackCount()))
        return false;
    if (index == -1)
        index = current;
    if (index < 0 || index >= GetTrackCount())
        return false; // an empty list has no current track
    if (!stopped) {
        // How the song being left played against the frame clock: the two
        // agree unless the sound output lost time (a device that went away)
        // or keeps another pace than the clock.
        reride::dprintf("%s: track %d played %.3f s of music in %.3f s on the frame clock", "Jukebox", current + 1,
                        BASS_ChannelGetPlayed(g_music->GetHandle()), FrameSecondsSince(playedFrom_));
    }
    g_music->Load(tracks_[index]->file);
    g_music->Play();
    current = index;
    startTime = playedFrom_ = FrameTicks();
    // Below any elapsed time of a new song, so the first Update reports a tick at once.
    nextTick = -1.0f;
    stopped = false;
    return true;
}

bool CJukebox::Step(int direction)
{
    // An empty list gives -1 here, and Play then refuses the index it gets. The result is true
    // even so.
    const int last = GetTrackCount() - 1;
    if (direction == 0)
        Play(current >= last ? 0 : current + 1);
    else if (direction == 1)
        Play(current <= 0 ? last : current - 1);
    else
        Play(direction);
    return true;
}

bool CJukebox::Seek(int direction)
{
    if ((direction != 0 && direction != 1) || current < 0 || current >= GetTrackCount())
        return false;
    const Track& track = *tracks_[current];
    // The position holds the order in the low 16 bits and the row in the high 16: 0x00100003 is
    // order 3, row 16. The row is kept in place, so it can be joined to a new order without
    // shifting.
    const uint32_t position = BASS_ChannelGetPosition(g_music->GetHandle());
    const uint32_t order = position & 0xFFFF;
    const uint32_t row = position & 0xFFFF0000u;
    if (direction == 0) {
        if (order >= static_cast<uint32_t>(track.length)) {
            Step(0);
            return true;
        }
        JumpTo(g_music->GetHandle(), order + 1, row);
        // An earlier start makes the elapsed time longer: at 30 s with a skip of 7.5, the next
        // Update finds 37.5.
        startTime -= CTimer::FromSeconds(track.skip);
        nextTick = 0.0f;
        return false;
    }
    if (order == 0)
        return false;
    JumpTo(g_music->GetHandle(), order - 1, row);
    startTime += CTimer::FromSeconds(track.skip);
    // Without this, going back from 30 s to 22.5 s would leave nextTick near 31 and no tick would
    // come for about 8 s.
    nextTick = 0.0f;
    return false;
}

void CJukebox::Stop()
{
    if (g_music)
        g_music->Stop();
    stopped = true;
}

int CJukebox::Update()
{
    // Also keeps Update away from g_music when Init found no player, since only Play clears
    // stopped.
    if (stopped)
        return 0;
    if (BASS_ChannelIsActive(g_music->GetHandle()) == BASS_ACTIVE_STOPPED) {
        Step(0);
        return -1;
    }
    elapsed = FrameSecondsSince(startTime);
    if (elapsed > nextTick) {
        // Counts from this report, not from whole seconds: one at 3.25 s puts the next just after
        // 4.25 s.
        nextTick = elapsed + 1.0f;
        return 1;
    }
    return 0;
}

void CJukebox::Clear()
{
    Stop();
    tracks_.clear();
}
