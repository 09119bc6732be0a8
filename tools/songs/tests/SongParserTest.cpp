// The score language: how phrases, holds, repeats, groups, defs and
// transposition lay cells into a pattern, and which faults it refuses, with
// the line that caused them.
#include <gtest/gtest.h>

#include "songs/SongParser.h"

namespace {

using songs::ParseSong;
using songs::SongError;

// Instruments are numbered from 1 in the order they appear here, so cells carry 1 for lead and 2
// for drum. Adding or removing a line shifts every line number expected in the refusal table
// below.
const char* kHeader = R"(title Test
channels 4
bar 4
instrument lead
  layer saw
end
instrument drum
  layer noise decay=0.1
end
)";

songs::Song Parse(const std::string& body)
{
    return ParseSong(std::string(kHeader) + body);
}

TEST(SongParser, ScoreNotationLaysOutCells)
{
    // The phrase fills eight rows: C-4 held for rows 0 and 1, E-4 on 2, an empty row 3, G-4 on 4,
    // two empty rows and an off on 7. Two calls therefore fill all 16 rows of channel 1, while
    // channel 2 stops after row 11, which is accepted. The body opens with a line break, which
    // does no harm because no line number is checked here.
    const songs::Song song = Parse(R"(
def k = C-4@drum:48
phrase up: C-4_2 E-4 . | G-4:20 . . off |   # comment after a bar
pattern a 16
  1 lead: $up+12 $up:30
  2: k . k!A04 . | (k .)*2 | ~65 . . D#4@lead
end
order a*2
)");
    ASSERT_EQ(1u, song.patterns.size());
    EXPECT_EQ((std::vector<int>{0, 0}), song.order);
    const songs::Pattern& p = song.patterns[0];
    const auto note = [&](int row, int ch) { return p.At(row, ch).note; };
    // Channel 1: the phrase an octave up, then as written with volume 30 where none is given.
    EXPECT_EQ(61, note(0, 0));
    EXPECT_EQ(0, note(1, 0));
    // E-4 is 53, since C-4 is 49, and the call's +12 makes it 65.
    EXPECT_EQ(65, note(2, 0));
    EXPECT_EQ(68, note(4, 0));
    EXPECT_EQ(0x10 + 20, p.At(4, 0).volume);
    EXPECT_EQ(songs::kNoteOff, note(7, 0));
    EXPECT_EQ(1, p.At(8, 0).instrument);
    EXPECT_EQ(49, note(8, 0));
    EXPECT_EQ(0x10 + 30, p.At(8, 0).volume);
    // The G-4 has its own volume of 20, and that wins over the 30 given at the call.
    EXPECT_EQ(0x10 + 20, p.At(12, 0).volume);
    EXPECT_EQ(0, p.At(15, 0).instrument);
    // Channel 2: a def with its own instrument and volume, an effect added at the call, a group, a raw volume column.
    EXPECT_EQ(2, p.At(0, 1).instrument);
    EXPECT_EQ(0x10 + 48, p.At(0, 1).volume);
    EXPECT_EQ(0xA, p.At(2, 1).effect);
    EXPECT_EQ(0x04, p.At(2, 1).param);
    EXPECT_EQ(49, note(4, 1));
    EXPECT_EQ(49, note(6, 1));
    EXPECT_EQ(0, note(7, 1));
    EXPECT_EQ(0x65, p.At(8, 1).volume);
    EXPECT_EQ(0, note(8, 1));
    EXPECT_EQ(52, note(11, 1));
    EXPECT_EQ(1, p.At(11, 1).instrument);
}

TEST(SongParser, RefusesMalformedScoresNamingTheLine)
{
    // The header above the body has 9 lines; the body's first line is line 10.
    struct Case {
        const char* body;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"pattern a 4\n  1 lead: C-4 X-4\nend\norder a\n", 11, "'X-4' is no note"},
        {"pattern a 4\n  5: C-4\nend\norder a\n", 11, "channel must be between 1 and 4"},
        {"pattern a 4\n  1 lead: C-4 . . . C-4\nend\norder a\n", 11, "has 5 rows but pattern a has 4"},
        {"pattern a 8\n  1 lead: C-4 . . |\nend\norder a\n", 11, "bar line after 3 rows"},
        {"pattern a 4\n  1 lead: C-4@piano\nend\norder a\n", 11, "unknown instrument 'piano'"},
        {"pattern a 4\n  1: $nothing\nend\norder a\n", 11, "unknown phrase 'nothing'"},
        {"phrase x: $x\npattern a 4\n  1: $x\nend\norder a\n", 10, "calls itself"},
        {"pattern a 4\n  1 lead: B-7 $y+2\nend\nphrase y: B-7\norder a\n", 13, "leaves the range"},
        {"pattern a 4\n  1 lead: C-4!B00\nend\norder a\n", 11, "position jumps are not allowed"},
        {"pattern a 4\n  1 lead: C-4:65\nend\norder a\n", 11, "volumes run from 0 to 64"},
        {"pattern a 4\n  1 lead: (C-4 .\nend\norder a\n", 11, "'(' is never closed"},
        {"pattern a 4\n  1 lead: C-4\nend\norder b\n", 13, "unknown pattern 'b'"},
        {"pattern a 4\n  1 lead: C-4\n", 10, "has no 'end'"},
        {"instrument pad\n  layer wobble\nend\n", 11, "unknown layer kind 'wobble'"},
        {"instrument pad\n  layer saw q=0\nend\n", 11, "q, ratio and glide must be positive"},
        {"instrument pad\n  layer saw\n  loop 0.5 2\nend\n", 10, "the loop must end after it starts and within the length"},
        {"instrument pad\n  layer saw\n  venv 0:64 0:10\nend\n", 12, "envelope ticks must rise"},
        {"instrument lead\n  layer saw\nend\n", 10, "'lead' is defined twice"},
        {"speed 40\n", 10, "speed must be between 1 and 31"},
        {"pattern a 4\nend\n", 11, "the song has no order"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.body);
            // A non-fatal failure, so the remaining cases still run when one score is wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const SongError& e) {
            EXPECT_EQ(c.line, e.Line()) << c.body << e.what();
            // Looks for a fragment, which leaves the wording around it free to change.
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << c.body << e.what();
        }
    }
}

} // namespace
