// Reads a song's text source into a Song. Every fault comes back as a
// SongError naming the line, because a miscounted bar in a long score is
// otherwise found only by ear, and nobody listens to the build.
//
// The format, in brief (FORMAT.md has it all):
//   title/speed/bpm/channels/restart/bar/peak VALUE     the song header
//   instrument NAME ... end    a synthesis recipe: rate, root, length, loop,
//                              layer KIND key=value..., filter, drive, XM
//                              envelopes, fadeout, auto-vibrato, volume, pan
//   def NAME = CELL            a named cell, e.g. def k = C-4@kick:48
//   phrase NAME: TOKENS        (or a block up to 'end') reusable rows
//   pattern NAME ROWS ... end  lines of 'CHANNEL [INSTRUMENT]: TOKENS'
//   order NAME NAME*2 ...      the play order
// A token is a row: a note (C-4, F#5), 'off', '.', or a def, followed by
// @instrument :volume ~volume-column-hex !effect _hold-rows *repeat; or
// $phrase / ( group ) with +/-transpose :volume @instrument *repeat >delay;
// or '|', a bar line that must fall on a bar boundary.
#pragma once

#include <string>

#include "songs/Song.h"

namespace songs {

Song ParseSong(const std::string& text);

} // namespace songs
