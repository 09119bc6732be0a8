/*
 * Turns the text of a song into a Song, or throws SongError with the line at fault. The text is
 * first cut into lines without comments, and one pass over them stores settings, instruments,
 * phrases and defs while pattern tracks are kept as unexpanded tokens. Only then are the tracks
 * expanded into rows of cells, so a track may use phrases and defs written further down. Expansion
 * is recursive: groups and phrase calls pass a context of transposition, instrument and volume
 * down to the single cells. The order list is resolved last, when every pattern name is known,
 * together with the checks that concern the whole song.
 */
#include "songs/SongParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace songs {

namespace {

// A word of the score with the line it was written on, so that an error inside a phrase points at
// the phrase's text and not at the call.
struct Token {
    std::string text;
    int line = 0;
};

// Load drops blank lines, so words has at least one entry and words[0] can be read without a
// check.
struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::string rest; // everything after the first word, for titles
};

// Names hold letters and digits only, which lets a modifier sign end a name: kick_4 is kick held
// for 4 rows, not a name of its own.
bool IsIdentifier(const std::string& s)
{
    // The cast matters because isalpha is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string Trim(const std::string& s)
{
    // '\r' counts as blank so that files with Windows line ends leave no stray character on the
    // last word.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Splits a line of score into tokens; '(' and ')' may be written against
// the cells they enclose, as in "(C-4 E-4)*2".
void AppendTokens(std::vector<Token>& tokens, const std::string& text, int line)
{
    // Taken by value because the loop below cuts pieces off the front of the word.
    for (std::string w : Split(text)) {
        // "((C-4" becomes "(", "(" and "C-4". A word that is just "(" skips this loop and is
        // pushed whole at the end.
        while (w.size() > 1 && w[0] == '(') {
            tokens.push_back({"(", line});
            w.erase(0, 1);
        }
        // "E-4)*2" becomes "E-4" and ")*2": the closing token keeps its modifiers, and Sequence
        // reads them from there. Everything after the ')' counts as that group's modifiers, so
        // nested groups need a blank between their closing parentheses.
        const size_t close = w.find(')');
        if (close != std::string::npos && close > 0) {
            tokens.push_back({w.substr(0, close), line});
            w.erase(0, close);
        }
        tokens.push_back({w, line});
    }
}

// Accepts `s` only if strtod consumes all of it, so "1.5s" fails. The isfinite test also turns
// away "inf", "nan" and numbers too large for a double. `what` names the setting in the message.
double Number(const std::string& s, int line, const std::string& what)
{
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v))
        throw SongError(line, what + " needs a number, not '" + s + "'");
    return v;
}

// Both limits are inclusive. If hi is below lo, every value fails, which the envelope settings use
// to refuse a point index while there are no points.
int Integer(const std::string& s, int line, const std::string& what, int lo, int hi)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0')
        throw SongError(line, what + " needs a whole number, not '" + s + "'");
    // A number too long for strtol is clamped to the limits of long and then fails this test, so
    // the cast below does not cut off digits.
    if (v < lo || v > hi)
        throw SongError(line, what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", not " + s);
    return static_cast<int>(v);
}

// Tracker spelling: C-4, C#4 ... B-7; C-4 is middle C. Returns -1 if `s` is no note.
int NoteNumber(const std::string& s)
{
    // Octaves start at C, so A and B are the highest notes of the octave their digit names,
    // although they come first in this table.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    if (s.size() != 3 || s[0] < 'A' || s[0] > 'G' || (s[1] != '-' && s[1] != '#') || !std::isdigit(static_cast<unsigned char>(s[2])))
        return -1;
    const int semitone = kSemitone[s[0] - 'A'] + (s[1] == '#' ? 1 : 0);
    // E# and B# are refused, so each pitch has a single spelling: F and the next octave's C.
    if (s[1] == '#' && (s[0] == 'E' || s[0] == 'B'))
        return -1;
    // C-4 gives 4 * 12 + 0 = 48 and B-7 gives 7 * 12 + 11 = 95, the last note allowed; C-8 would
    // be 96 and yields -1.
    const int n = (s[2] - '0') * 12 + semitone;
    return n < 96 ? n : -1;
}

// Value of one hex digit in either case, or -1, which callers test before they combine two digits.
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The modifiers after a cell, phrase call or group: @instrument :volume
// ~volume-column !effect _hold *repeat, and for calls +transpose -transpose >delay.
struct Modifiers {
    // -1 means the modifier was not written, so that volume 0 differs from no volume at all. It
    // cannot be confused with a real value, as the parsed ones are 0 or more.
    int instrument = -1;
    int volume = -1;
    int volumeColumn = -1;
    // Effect 0 is a real effect, as in !037, so absence needs -1 here too; param counts only when
    // effect is set.
    int effect = -1, param = 0;
    int hold = 1, repeat = 1;
    int transpose = 0;
    int delay = 0; // rows of silence before a call, whose tail may run past the pattern's end
    // Set by the first modifier found. ParseCell uses it to tell a cell such as ":32", which has
    // no head, from an empty token.
    bool any = false;
};

// What a cell inherits from its track and from the groups and phrase calls around it. Instrument 0
// and volume -1 mean that nothing is inherited.
struct Context {
    int transpose = 0;
    int instrument = 0;
    int volume = -1;
};

// Holds the state of one parse and serves for a single Read, which moves the finished song out of
// it.
class Reader {
public:
    explicit Reader(const std::string& text) { Load(text); }

    Song Read()
    {
        // TopLevel takes `i` by reference and moves it to the `end` of a block, so the ++i here
        // goes on with the line after the block.
        for (size_t i = 0; i < lines_.size(); ++i)
            TopLevel(i);
        for (PendingPattern& p : pending_)
            Expand(p);
        Finish();
        return std::move(song_);
    }

private:
    // A pattern that has been read but not expanded. `index` is its place in song_.patterns, and
    // both maps are keyed by the channel number as written, which starts at 1.
    struct PendingPattern {
        size_t index = 0;
        int line = 0;
        // per channel: the default instrument and the tokens, in line order
        std::map<int, std::pair<int, std::vector<Token>>> tracks;
        // Doubles as the record of which channels have been seen, and gives Expand a line to blame
        // when a track is too long.
        std::map<int, int> firstLine;
    };

    // Must not change after Load, because Block hands out pointers into it and TopLevel keeps a
    // reference to the current line.
    std::vector<Line> lines_;
    Song song_;
    // Instrument numbers start at 1, since 0 in a cell means no instrument; the vector position is
    // the number minus 1.
    std::map<std::string, int> instrumentIndex_;
    std::map<std::string, std::vector<Token>> phrases_;
    // The cell of a def is kept as text and parsed at each use, because its note depends on the
    // transposition in force there.
    std::map<std::string, Token> defs_;
    // Unlike instruments, patterns are numbered from 0, as the order list stores them.
    std::map<std::string, int> patternIndex_;
    std::vector<PendingPattern> pending_;
    // Names of the phrases being expanded at the moment, outermost first; a name that turns up
    // twice would recurse without end.
    std::vector<std::string> callStack_;
    // Several `order` lines add up to one list. It stays as names until Finish, so the order may
    // stand above the patterns.
    std::vector<Token> orderTokens_;
    // Read only during expansion, after all lines are in, so the last `bar` line holds for every
    // pattern, earlier ones included.
    int bar_ = 16;
    int restartLine_ = 0;
    int overflow_ = 0; // rows a track may run past its pattern, from delayed calls

    void Load(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            const size_t hash = raw.find('#');
            // '#' also spells sharps (C#4), so a comment starts only at a '#' after blank space or at the line's start.
            size_t cut = std::string::npos;
            // In "C#4 # lead" the first '#' follows a letter and is passed over; the second
            // follows a blank and starts the comment.
            for (size_t p = hash; p != std::string::npos; p = raw.find('#', p + 1))
                if (p == 0 || raw[p - 1] == ' ' || raw[p - 1] == '\t') {
                    cut = p;
                    break;
                }
            // With no comment, cut is npos and substr returns the whole line.
            const std::string body = Trim(raw.substr(0, cut));
            if (body.empty())
                continue;
            Line line;
            // Blank and comment lines are counted as well, so error messages match the line
            // numbers of an editor.
            line.number = number;
            line.words = Split(body);
            // rest keeps the spacing inside the text, which words would lose.
            const size_t space = body.find_first_of(" \t");
            line.rest = space == std::string::npos ? "" : Trim(body.substr(space));
            lines_.push_back(line);
        }
    }

    // Lines of a block up to its `end`; `i` is left on the `end`.
    std::vector<const Line*> Block(size_t& i, const std::string& kind)
    {
        // Saved before `i` moves on, so that a missing `end` is reported at the line that opened
        // the block. Blocks do not nest: the first `end` closes.
        const int start = lines_[i].number;
        std::vector<const Line*> body;
        for (++i; i < lines_.size(); ++i) {
            if (lines_[i].words[0] == "end")
                return body;
            body.push_back(&lines_[i]);
        }
        throw SongError(start, kind + " has no 'end'");
    }

    // Patterns are named only in the order, so they have names of their own;
    // instruments, phrases and defs all meet inside the score and must differ.
    void Unique(const std::string& name, int line, bool pattern = false)
    {
        // "off" is reserved because ParseCell reads it as a note off before it looks at the defs.
        if (!IsIdentifier(name) || NoteNumber(name) >= 0 || name == "off")
            throw SongError(line, "'" + name + "' is not a usable name (letters and digits, starting with a letter)");
        if (pattern ? patternIndex_.count(name) > 0
                    : instrumentIndex_.count(name) || phrases_.count(name) || defs_.count(name))
            throw SongError(line, "'" + name + "' is defined twice");
    }

    void TopLevel(size_t& i)
    {
        // `l` stays on the line that opened the statement even after Block has moved `i`.
        const Line& l = lines_[i];
        const std::string& key = l.words[0];
        // Returns a reference into lines_, and throws instead of reading past the last word. The
        // explicit return type keeps the lambda from copying the string.
        const auto arg = [&](size_t n) -> const std::string& {
            if (l.words.size() <= n)
                throw SongError(l.number, "'" + key + "' is missing a value");
            return l.words[n];
        };
        if (key == "title") {
            if (l.rest.empty() || l.rest.size() > 20)
                throw SongError(l.number, "the title must have 1 to 20 characters");
            song_.title = l.rest;
        } else if (key == "speed") {
            // Speed ends at 31 and bpm starts at 32, the same split by which the XM effect F tells
            // the two apart.
            song_.speed = Integer(arg(1), l.number, "speed", 1, 31);
        } else if (key == "bpm") {
            song_.bpm = Integer(arg(1), l.number, "bpm", 32, 255);
        } else if (key == "channels") {
            song_.channels = Integer(arg(1), l.number, "channels", 2, 32);
            if (song_.channels % 2)
                throw SongError(l.number, "XM players expect an even channel count");
            // TrackLine checks channel numbers against the count at the time it reads them. A
            // smaller count set afterwards would let Expand write beyond the cells of a row.
            if (!pending_.empty())
                throw SongError(l.number, "'channels' must come before the patterns");
        } else if (key == "restart") {
            // Only the general range is tested here; Finish compares it with the length of the
            // order, which is not known yet.
            song_.restart = Integer(arg(1), l.number, "restart", 0, 255);
            restartLine_ = l.number;
        } else if (key == "bar") {
            bar_ = Integer(arg(1), l.number, "bar", 1, 256);
        } else if (key == "peak") {
            song_.peak = Number(arg(1), l.number, "peak");
            if (song_.peak <= 0.05 || song_.peak >= 1.0)
                throw SongError(l.number, "peak must lie between 0.05 and 1 (full scale)");
        } else if (key == "instrument") {
            Unique(arg(1), l.number);
            if (song_.instruments.size() >= 128)
                throw SongError(l.number, "an XM module holds at most 128 instruments");
            Instrument ins;
            ins.name = arg(1);
            ins.line = l.number;
            if (ins.name.size() > 22)
                throw SongError(l.number, "instrument names have at most 22 characters");
            for (const Line* b : Block(i, "instrument " + ins.name))
                InstrumentLine(ins, *b);
            // Runs after the whole block because the settings may come in any order, and some
            // limits, such as the loop end, depend on others.
            CheckInstrument(ins);
            // The first instrument gets 0 + 1 = 1. The name is entered only after its block is
            // read, so `like` cannot name the instrument being defined.
            instrumentIndex_[ins.name] = static_cast<int>(song_.instruments.size()) + 1;
            song_.instruments.push_back(ins);
        } else if (key == "phrase") {
            std::string name = arg(1);
            std::vector<Token> tokens;
            // The colon chooses the form: "phrase bass: C-4 E-4" is complete on one line, while
            // "phrase bass" takes its tokens from the lines up to `end`.
            const size_t colon = l.rest.find(':');
            if (colon != std::string::npos) {
                // Replaces the first guess from arg(1), which would still carry the colon, as in
                // "bass:".
                name = Trim(l.rest.substr(0, colon));
                Unique(name, l.number);
                AppendTokens(tokens, l.rest.substr(colon + 1), l.number);
            } else {
                Unique(name, l.number);
                if (l.words.size() > 2)
                    throw SongError(l.number, "write 'phrase NAME: tokens' or 'phrase NAME' and the tokens on the lines up to 'end'");
                for (const Line* b : Block(i, "phrase " + name))
                    AppendTokens(tokens, b->rest.empty() ? b->words[0] : b->words[0] + " " + b->rest, b->number);
            }
            phrases_[name] = tokens;
        } else if (key == "def") {
            // The '=' must stand between blanks, and the cell must be a single word, since the
            // line has to split into exactly four.
            if (l.words.size() != 4 || l.words[2] != "=")
                throw SongError(l.number, "write 'def NAME = CELL'");
            Unique(l.words[1], l.number);
            // The cell is not checked here. A mistake in it shows up when a track uses the def,
            // and is then reported with this line number.
            defs_[l.words[1]] = {l.words[3], l.number};
        } else if (key == "pattern") {
            Unique(arg(1), l.number, true);
            if (l.words.size() != 3)
                throw SongError(l.number, "write 'pattern NAME ROWS'");
            if (song_.patterns.size() >= 256)
                throw SongError(l.number, "an XM module holds at most 256 patterns");
            Pattern p;
            p.name = l.words[1];
            p.rows = Integer(l.words[2], l.number, "pattern rows", 1, 256);
            PendingPattern pending;
            // Taken before the push below, so it is the index the pattern is about to get.
            pending.index = song_.patterns.size();
            pending.line = l.number;
            // Instruments in a track's head are looked up at once and must be defined above the
            // pattern, whereas an @instrument inside the score is looked up during expansion.
            for (const Line* b : Block(i, "pattern " + p.name))
                TrackLine(pending, *b);
            patternIndex_[p.name] = static_cast<int>(song_.patterns.size());
            song_.patterns.push_back(p);
            pending_.push_back(pending);
        } else if (key == "order") {
            if (l.words.size() < 2)
                throw SongError(l.number, "'order' lists pattern names");
            for (size_t w = 1; w < l.words.size(); ++w)
                orderTokens_.push_back({l.words[w], l.number});
        } else if (key == "end") {
            throw SongError(l.number, "'end' without a block to close");
        } else {
            throw SongError(l.number, "unknown keyword '" + key + "'");
        }
    }

    void TrackLine(PendingPattern& p, const Line& l)
    {
        const std::string& first = l.words[0];
        // Joining the words again handles both "1 bass: C-4" and "1:C-4". The first colon ends the
        // head; later ones, as in "C-4:32", are volumes.
        const std::string joined = first + " " + l.rest;
        const size_t colon = joined.find(':');
        if (colon == std::string::npos)
            throw SongError(l.number, "a pattern line starts 'CHANNEL [INSTRUMENT]:'");
        const std::vector<std::string> head = Split(joined.substr(0, colon));
        if (head.empty() || head.size() > 2)
            throw SongError(l.number, "a pattern line starts 'CHANNEL [INSTRUMENT]:'");
        const int channel = Integer(head[0], l.number, "channel", 1, song_.channels);
        int instrument = 0;
        if (head.size() == 2)
            instrument = InstrumentNumber(head[1], l.number);
        auto& track = p.tracks[channel];
        // The first line of a channel settles its instrument. Later lines may repeat it or leave
        // it out, but cannot name one the first line lacked.
        if (!p.firstLine.count(channel)) {
            p.firstLine[channel] = l.number;
            track.first = instrument;
        } else if (instrument && instrument != track.first) {
            throw SongError(l.number, "channel " + head[0] + " already has another instrument in this pattern");
        }
        // Lines of the same channel are strung together, so a line break in a track has no meaning
        // of its own.
        AppendTokens(track.second, joined.substr(colon + 1), l.number);
    }

    // Returns the number counted from 1, or throws, so a result of 0 never occurs and callers can
    // keep 0 for "none given".
    int InstrumentNumber(const std::string& name, int line) const
    {
        const auto it = instrumentIndex_.find(name);
        if (it == instrumentIndex_.end())
            throw SongError(line, "unknown instrument '" + name + "'");
        return it->second;
    }

    // --- instruments ---------------------------------------------------

    static std::map<std::string, double Layer::*> LayerFields()
    {
        // Pointers to members let one assignment in InstrumentLine serve all of these keys; a new
        // setting of type double needs only an entry here. Keys of another type (voices, seed,
        // amps) are handled there first.
        return {{"level", &Layer::level}, {"ratio", &Layer::ratio}, {"hz", &Layer::hz}, {"detune", &Layer::detune},
                {"spread", &Layer::spread}, {"pw", &Layer::pw}, {"attack", &Layer::attack}, {"hold", &Layer::hold},
                {"decay", &Layer::decay}, {"pitch", &Layer::pitch}, {"glide", &Layer::glide}, {"lp", &Layer::lp},
                {"hp", &Layer::hp}, {"q", &Layer::q}, {"index", &Layer::index}, {"mratio", &Layer::mratio},
                {"idecay", &Layer::idecay}, {"damp", &Layer::damp}, {"pick", &Layer::pick}, {"stretch", &Layer::stretch}};
    }

    static Wave WaveNamed(const std::string& s, int line)
    {
        // The error text below lists the kinds by hand, so a new entry here has to be added there
        // too.
        static const std::map<std::string, Wave> kWaves = {
            {"sine", Wave::Sine}, {"saw", Wave::Saw}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
            {"noise", Wave::Noise}, {"fm", Wave::Fm}, {"pluck", Wave::Pluck}, {"metal", Wave::Metal},
            {"additive", Wave::Additive}};
        const auto it = kWaves.find(s);
        if (it == kWaves.end())
            throw SongError(line, "unknown layer kind '" + s + "' (sine saw square triangle noise fm pluck metal additive)");
        return it->second;
    }

    // Reads a line such as "venv 0:64 10:32 40:0". The result is a fresh Envelope that replaces
    // the old one whole, including sustain and loop, so those settings have to follow the points.
    Envelope ParseEnvelope(const Line& l)
    {
        Envelope env;
        for (size_t w = 1; w < l.words.size(); ++w) {
            const std::string& p = l.words[w];
            const size_t colon = p.find(':');
            if (colon == std::string::npos)
                throw SongError(l.number, "envelope points are TICK:VALUE, not '" + p + "'");
            EnvelopePoint pt;
            pt.tick = Integer(p.substr(0, colon), l.number, "envelope tick", 0, 65535);
            pt.value = Integer(p.substr(colon + 1), l.number, "envelope value", 0, 64);
            // Equal ticks are refused as well: each point must come later than the one before it.
            if (!env.points.empty() && pt.tick <= env.points.back().tick)
                throw SongError(l.number, "envelope ticks must rise");
            env.points.push_back(pt);
        }
        if (env.points.empty() || env.points.size() > 12)
            throw SongError(l.number, "an envelope has 1 to 12 points");
        return env;
    }

    // Applies one line of an instrument block. Limits that concern a single value are checked
    // here, those between settings in CheckInstrument.
    void InstrumentLine(Instrument& ins, const Line& l)
    {
        const std::string& key = l.words[0];
        const auto arg = [&](size_t n) -> const std::string& {
            if (l.words.size() <= n)
                throw SongError(l.number, "'" + key + "' is missing a value");
            return l.words[n];
        };
        if (key == "like") {
            // A copy with its own settings after this line, such as an echo's panning.
            if (!ins.layers.empty())
                throw SongError(l.number, "'like' comes before the instrument's own settings");
            // The number counts from 1, hence the - 1. `ins` is not in song_.instruments yet, so
            // the model is a different object.
            const Instrument& model = song_.instruments[static_cast<size_t>(InstrumentNumber(arg(1), l.number) - 1)];
            // Name and line are set aside because the assignment overwrites every field. Layers
            // given afterwards are added to the copied ones, while a `root` line replaces the
            // copied roots.
            const std::string name = ins.name;
            const int line = ins.line;
            ins = model;
            ins.name = name;
            ins.line = line;
        } else if (key == "rate") {
            ins.rate = Integer(arg(1), l.number, "rate", 4000, 96000);
        } else if (key == "root") {
            // The line sets the complete list, so roots held so far, such as those copied by
            // `like`, are dropped.
            ins.roots.clear();
            for (size_t w = 1; w < l.words.size(); ++w) {
                const int n = NoteNumber(l.words[w]);
                if (n < 0)
                    throw SongError(l.number, "'" + l.words[w] + "' is not a note like C-4 or F#3");
                if (!ins.roots.empty() && n <= ins.roots.back())
                    throw SongError(l.number, "roots must rise");
                ins.roots.push_back(n);
            }
            if (ins.roots.empty() || ins.roots.size() > 16)
                throw SongError(l.number, "an instrument has 1 to 16 roots");
        } else if (key == "length") {
            ins.length = Number(arg(1), l.number, "length");
        } else if (key == "loop") {
            // The loop is not compared with the length here, because `length` may follow further
            // down.
            ins.loopStart = Number(arg(1), l.number, "loop start");
            ins.loopEnd = Number(arg(2), l.number, "loop end");
            for (size_t w = 3; w < l.words.size(); ++w) {
                // rfind with position 0 only tests whether the word begins with "xfade=";
                // substr(6) then skips those six characters.
                if (l.words[w].rfind("xfade=", 0) != 0)
                    throw SongError(l.number, "loop takes START END [xfade=SECONDS]");
                ins.xfade = Number(l.words[w].substr(6), l.number, "xfade");
            }
        } else if (key == "layer") {
            Layer layer;
            layer.wave = WaveNamed(arg(1), l.number);
            layer.seed = static_cast<unsigned>(ins.layers.size() * 7919 + ins.line);
            const auto fields = LayerFields();
            for (size_t w = 2; w < l.words.size(); ++w) {
                const std::string& kv = l.words[w];
                const size_t eq = kv.find('=');
                if (eq == std::string::npos)
                    throw SongError(l.number, "layer settings are KEY=VALUE, not '" + kv + "'");
                const std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
                if (k == "voices") {
                    layer.voices = Integer(v, l.number, "voices", 1, 16);
                } else if (k == "seed") {
                    layer.seed = static_cast<unsigned>(Integer(v, l.number, "seed", 0, 1 << 30));
                } else if (k == "amps") {
                    std::stringstream list(v);
                    std::string item;
                    // amps=1,0.5,0.25 adds three values in that order; an empty item between two
                    // commas fails in Number.
                    while (std::getline(list, item, ','))
                        layer.amps.push_back(Number(item, l.number, "amps"));
                } else if (fields.count(k)) {
                    // at(k) binds before .*, so this looks up the member pointer first and then
                    // assigns through it.
                    layer.*fields.at(k) = Number(v, l.number, k);
                } else {
                    throw SongError(l.number, "unknown layer setting '" + k + "'");
                }
            }
            if (layer.wave == Wave::Additive && layer.amps.empty())
                throw SongError(l.number, "an additive layer needs amps=A1,A2,...");
            if (layer.q <= 0.05 || layer.ratio <= 0 || layer.hz < 0 || layer.glide <= 0)
                throw SongError(l.number, "q, ratio and glide must be positive");
            if (layer.pw <= 0.01 || layer.pw >= 0.99)
                throw SongError(l.number, "pw lies between 0.01 and 0.99");
            ins.layers.push_back(layer);
        } else if (key == "filter") {
            static const std::map<std::string, FilterType> kTypes = {
                {"low", FilterType::Low}, {"high", FilterType::High}, {"band", FilterType::Band}};
            if (!kTypes.count(arg(1)))
                throw SongError(l.number, "filter is low, high or band");
            ins.filter.type = kTypes.at(arg(1));
            ins.filter.cutoff = Number(arg(2), l.number, "cutoff");
            for (size_t w = 3; w < l.words.size(); ++w) {
                const std::string& kv = l.words[w];
                const size_t eq = kv.find('=');
                // Without '=' eq is npos and k is the whole word. The next test must refuse that
                // before eq + 1 is used, which would wrap around to 0.
                const std::string k = kv.substr(0, eq);
                if (eq == std::string::npos || (k != "q" && k != "env" && k != "edecay"))
                    throw SongError(l.number, "filter settings are q=, env= and edecay=");
                const double v = Number(kv.substr(eq + 1), l.number, k);
                (k == "q" ? ins.filter.q : k == "env" ? ins.filter.env : ins.filter.edecay) = v;
            }
            if (ins.filter.cutoff <= 0 || ins.filter.q <= 0.05)
                throw SongError(l.number, "cutoff and q must be positive");
        } else if (key == "drive") {
            ins.drive = Number(arg(1), l.number, "drive");
        } else if (key == "volume") {
            ins.volume = Integer(arg(1), l.number, "volume", 0, 64);
        } else if (key == "pan") {
            ins.pan = Integer(arg(1), l.number, "pan", 0, 255);
        } else if (key == "venv" || key == "penv") {
            (key == "venv" ? ins.volumeEnvelope : ins.panEnvelope) = ParseEnvelope(l);
        } else if (key == "vsustain" || key == "psustain") {
            Envelope& env = key == "vsustain" ? ins.volumeEnvelope : ins.panEnvelope;
            // Sustain is an index into the points, not a tick. With no points yet the upper limit
            // is -1, so `vsustain` ahead of `venv` is an error.
            env.sustain = Integer(arg(1), l.number, key, 0, static_cast<int>(env.points.size()) - 1);
        } else if (key == "vloop" || key == "ploop") {
            Envelope& env = key == "vloop" ? ins.volumeEnvelope : ins.panEnvelope;
            const int last = static_cast<int>(env.points.size()) - 1;
            env.loopStart = Integer(arg(1), l.number, "loop start point", 0, last);
            // The lower limit is the start just read, so the loop may be a single point but cannot
            // run backwards.
            env.loopEnd = Integer(arg(2), l.number, "loop end point", env.loopStart, last);
        } else if (key == "fadeout") {
            ins.fadeout = Integer(arg(1), l.number, "fadeout", 0, 4095);
        } else if (key == "vibrato") {
            static const std::map<std::string, int> kTypes = {{"sine", 0}, {"square", 1}, {"rampdown", 2}, {"rampup", 3}};
            if (!kTypes.count(arg(1)))
                throw SongError(l.number, "vibrato is sine, square, rampdown or rampup, then SWEEP DEPTH RATE");
            ins.vibratoType = kTypes.at(arg(1));
            ins.vibratoSweep = Integer(arg(2), l.number, "vibrato sweep", 0, 255);
            ins.vibratoDepth = Integer(arg(3), l.number, "vibrato depth", 0, 15);
            ins.vibratoRate = Integer(arg(4), l.number, "vibrato rate", 0, 63);
        } else {
            throw SongError(l.number, "unknown instrument setting '" + key + "'");
        }
    }

    static void CheckInstrument(const Instrument& ins)
    {
        const int line = ins.line;
        if (ins.layers.empty())
            throw SongError(line, "instrument " + ins.name + " has no layer");
        if (ins.length <= 0.001 || ins.length > 10)
            throw SongError(line, "instrument " + ins.name + ": length lies between 0.001 and 10 seconds");
        // A start below 0 means no loop, and then loopEnd and xfade are not looked at.
        if (ins.loopStart >= 0) {
            if (ins.loopEnd <= ins.loopStart || ins.loopEnd > ins.length)
                throw SongError(line, "instrument " + ins.name + ": the loop must end after it starts and within the length");
            // With a loop from 0.5 to 2.0 the fade may last up to 0.5: the loop has 1.5 to give,
            // but the part before it only 0.5.
            if (ins.xfade < 0 || ins.xfade > ins.loopStart || ins.xfade > ins.loopEnd - ins.loopStart)
                throw SongError(line, "instrument " + ins.name + ": xfade cannot be longer than the loop or the part before it");
        }
    }

    // --- patterns ------------------------------------------------------

    Modifiers ParseModifiers(const std::string& text, size_t pos, int line, bool call)
    {
        // Reads signs from `pos` to the end of `text`. `call` is true for groups, phrase calls and
        // order entries, which may transpose and delay but not hold or fill the volume column or
        // effect. A sign written twice takes its last value, except for transposition.
        Modifiers m;
        // Reads digits at p and leaves p behind them. text[start - 1] in the message is the
        // modifier's sign, which exists because the loop has already stepped over it.
        const auto number = [&](size_t& p) {
            const size_t start = p;
            while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])))
                ++p;
            if (p == start)
                throw SongError(line, "'" + text + "': a number must follow '" + text[start - 1] + "'");
            return std::atoi(text.substr(start, p - start).c_str());
        };
        while (pos < text.size()) {
            const char c = text[pos++];
            m.any = true;
            if (c == '@') {
                const size_t start = pos;
                // The name runs on to the next sign, so "@bass:32" splits into bass and volume 32.
                while (pos < text.size() && std::isalnum(static_cast<unsigned char>(text[pos])))
                    ++pos;
                m.instrument = InstrumentNumber(text.substr(start, pos - start), line);
            } else if (c == ':') {
                m.volume = number(pos);
                if (m.volume > 64)
                    throw SongError(line, "'" + text + "': volumes run from 0 to 64");
            } else if (c == '~' && !call) {
                // The length is tested first, so the two digits are read only if they are there.
                if (pos + 2 > text.size() || Hex(text[pos]) < 0 || Hex(text[pos + 1]) < 0)
                    throw SongError(line, "'" + text + "': '~' takes a volume column byte in two hex digits");
                m.volumeColumn = Hex(text[pos]) * 16 + Hex(text[pos + 1]);
                if (m.volumeColumn < 0x10)
                    throw SongError(line, "'" + text + "': volume column bytes start at 10");
                pos += 2;
            } else if (c == '!' && !call) {
                // Only the two parameter digits must be hex; the effect letter goes beyond F and
                // is checked against kEffects below.
                if (pos + 3 > text.size() || Hex(text[pos + 1]) < 0 || Hex(text[pos + 2]) < 0)
                    throw SongError(line, "'" + text + "': '!' takes an effect letter and two hex digits, like !A04");
                const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
                static const std::string kEffects = "0123456789ABCDEFGHKLPRTX";
                if (kEffects.find(e) == std::string::npos)
                    throw SongError(line, "'" + text + "': no XM effect is called " + e);
                if (e == 'B')
                    throw SongError(line, "'" + text + "': position jumps are not allowed, a song plays through once and ends");
                // Digits give 0 to 9 and letters go on from 10, so A is 10 and X is 33; !A04
                // becomes effect 10 with parameter 4.
                m.effect = e <= '9' ? e - '0' : e - 'A' + 10;
                m.param = Hex(text[pos + 1]) * 16 + Hex(text[pos + 2]);
                if (e == 'F' && m.param == 0)
                    throw SongError(line, "'" + text + "': F00 would stop the song");
                pos += 3;
            } else if (c == '_' && !call) {
                // The hold includes the note's own row: _4 is the note and three empty rows.
                m.hold = number(pos);
                if (m.hold < 1)
                    throw SongError(line, "'" + text + "': a note holds for at least 1 row");
            } else if (c == '*') {
                m.repeat = number(pos);
                if (m.repeat < 1)
                    throw SongError(line, "'" + text + "': repeat at least once");
            } else if (c == '>' && call) {
                m.delay = number(pos);
            } else if ((c == '+' || c == '-') && call) {
                // Signs add up, so +12-5 transposes by 7.
                m.transpose += (c == '+' ? 1 : -1) * number(pos);
            } else {
                throw SongError(line, "'" + text + "': unexpected '" + std::string(1, c) + "'");
            }
        }
        return m;
    }

    // A cell's head (note, '.', 'off', '==' or a def) ends where its modifiers begin.
    static size_t HeadLength(const std::string& text)
    {
        // '-' is absent because it is part of notes such as C-4; '+' and '>' are absent because
        // only calls take them, so in a cell they stay in the head, which then matches nothing.
        const size_t p = text.find_first_of("@:~!_*");
        return p == std::string::npos ? text.size() : p;
    }

    // Transpositions add up through the levels, while an inner instrument or volume replaces the
    // outer one. A call $riff+12 in a group closed by ")-5" plays 7 semitones up.
    Context Apply(const Context& outer, const Modifiers& m) const
    {
        Context c = outer;
        c.transpose += m.transpose;
        if (m.instrument >= 0)
            c.instrument = m.instrument;
        if (m.volume >= 0)
            c.volume = m.volume;
        return c;
    }

    // One cell written as a token (a note, '.', 'off' or a def), before holds and repeats.
    Cell ParseCell(const std::string& text, int line, const Context& ctx, Modifiers& m, int depth)
    {
        // depth is 0 for a token in the score and grows by one for each def opened, so a chain of
        // eight defs passes and a ninth counts as a circle.
        if (depth > 8)
            throw SongError(line, "defs refer to each other in a circle");
        const size_t headLen = HeadLength(text);
        const std::string head = text.substr(0, headLen);
        // `m` is handed back to the caller, because holds and repeats produce rows and this method
        // makes just one cell.
        m = ParseModifiers(text, headLen, line, false);
        Cell cell;
        bool hasInstrument = false, hasVolume = false;
        const int note = NoteNumber(head);
        // A cell without a note can still carry a volume or effect: ".!A04" and "!A04" mean the
        // same.
        if (head == "." || head == "") {
            if (head.empty() && !m.any)
                throw SongError(line, "empty token");
        } else if (head == "off" || head == "==") {
            cell.note = kNoteOff;
        } else if (note >= 0) {
            // The range is tested after transposing, since a valid note may be moved out of it:
            // B-7 raised by 1 gives 96.
            const int n = note + ctx.transpose;
            if (n < 0 || n >= 96)
                throw SongError(line, "'" + text + "' transposed by " + std::to_string(ctx.transpose) + " leaves the range C-0 to B-7");
            // XM counts notes from 1 and uses 0 for an empty cell, so C-0 is stored as 1 and C-4
            // as 49.
            cell.note = static_cast<uint8_t>(n + 1);
        } else if (defs_.count(head)) {
            const Token& def = defs_.at(head);
            Modifiers inner;
            // The def gets the same context, so its note is transposed and takes the inherited
            // instrument and volume. Modifiers written after the def's name are applied on top
            // below.
            cell = ParseCell(def.text, def.line, ctx, inner, depth + 1);
            if (inner.hold != 1 || inner.repeat != 1)
                throw SongError(def.line, "a def is one cell: no holds or repeats");
            hasInstrument = cell.instrument != 0;
            hasVolume = cell.volume != 0;
        } else {
            throw SongError(line, "'" + text + "' is no note, '.', 'off' or def");
        }
        if (m.instrument >= 0) {
            cell.instrument = static_cast<uint8_t>(m.instrument);
            hasInstrument = true;
        }
        if (m.volume >= 0) {
            // The XM volume column stores a set volume as 0x10 to 0x50, so 32 becomes 0x30, and
            // volume 0 becomes 0x10, distinct from an empty column.
            cell.volume = static_cast<uint8_t>(0x10 + m.volume);
            hasVolume = true;
        }
        if (m.volumeColumn >= 0) {
            // The clash concerns ':' and '~' on this very cell; a volume that came from a def may
            // be replaced by '~'.
            if (hasVolume && m.volume >= 0)
                throw SongError(line, "'" + text + "': ':' and '~' both fill the volume column");
            cell.volume = static_cast<uint8_t>(m.volumeColumn);
            hasVolume = true;
        }
        if (m.effect >= 0) {
            cell.effect = static_cast<uint8_t>(m.effect);
            cell.param = static_cast<uint8_t>(m.param);
        }
        // Only real notes inherit. An instrument number or volume on a row without a note would
        // act on the note still sounding, so '.' and cells with just an effect are left as
        // written.
        if (cell.note >= 1 && cell.note <= 96) {
            if (!hasInstrument && ctx.instrument)
                cell.instrument = static_cast<uint8_t>(ctx.instrument);
            if (!hasVolume && ctx.volume >= 0)
                cell.volume = static_cast<uint8_t>(0x10 + ctx.volume);
        }
        return cell;
    }

    // Returns the index of the ')' that belongs to the '(' at `open`. In "(", "C-4", "(", "E-4",
    // ")*2", ")" the depth goes 1, 2, 1, 0 and the result is 5. Only the first character of a
    // closing token is compared, as modifiers may follow it. The search stays within one token
    // list, so a group must close in the phrase or track that opened it.
    static size_t MatchingClose(const std::vector<Token>& tokens, size_t open)
    {
        int depth = 0;
        for (size_t j = open; j < tokens.size(); ++j) {
            if (tokens[j].text == "(")
                ++depth;
            else if (tokens[j].text[0] == ')' && --depth == 0)
                return j;
        }
        throw SongError(tokens[open].line, "'(' is never closed");
    }

    // Appends one cell per row for the tokens from `from` up to but not including `to`. It calls
    // itself for groups and phrases, so all levels write into the same `out`.
    void Sequence(const std::vector<Token>& tokens, size_t from, size_t to, const Context& ctx, std::vector<Cell>& out)
    {
        // Bars are counted from the start of this group or phrase, so a bar line in a phrase gives
        // the same verdict wherever the phrase is called.
        const size_t start = out.size();
        for (size_t i = from; i < to; ++i) {
            const Token& t = tokens[i];
            if (t.text == "|") {
                // With 16-row bars, a bar line after 32 rows passes, and one after 24 rows fails
                // because 8 are left over.
                const size_t at = out.size() - start;
                if (at % bar_)
                    throw SongError(t.line, "bar line after " + std::to_string(at) + " rows, which is not a whole number of " +
                                                std::to_string(bar_) + "-row bars");
            } else if (t.text == "(") {
                const size_t close = MatchingClose(tokens, i);
                // Position 1 skips the ')' itself.
                const Modifiers m = ParseModifiers(tokens[close].text, 1, tokens[close].line, true);
                // The delay is written once, ahead of all repeats: two cells closed by ")*2>4"
                // fill 4 + 2 * 2 = 8 rows.
                out.insert(out.end(), static_cast<size_t>(m.delay), Cell{});
                overflow_ += m.delay;
                // Each round starts from the same ctx, so the transposition does not climb from
                // one repeat to the next.
                for (int r = 0; r < m.repeat; ++r)
                    Sequence(tokens, i + 1, close, Apply(ctx, m), out);
                // Goes on behind the group, whose tokens the recursive calls have already handled.
                i = close;
            } else if (t.text[0] == ')') {
                throw SongError(t.line, "')' without '('");
            } else if (t.text[0] == '$') {
                // The name ends at the first character that is no letter or digit, so "$bass+12*2"
                // calls bass with the modifiers "+12*2".
                size_t p = 1;
                while (p < t.text.size() && std::isalnum(static_cast<unsigned char>(t.text[p])))
                    ++p;
                const std::string name = t.text.substr(1, p - 1);
                const auto it = phrases_.find(name);
                if (it == phrases_.end())
                    throw SongError(t.line, "unknown phrase '" + name + "'");
                // Checking the whole stack also catches circles through other phrases, such as a
                // calling b and b calling a.
                for (const std::string& open : callStack_)
                    if (open == name)
                        throw SongError(t.line, "phrase '" + name + "' calls itself");
                const Modifiers m = ParseModifiers(t.text, p, t.line, true);
                // An echo starts late and may be cut at the pattern's end.
                out.insert(out.end(), static_cast<size_t>(m.delay), Cell{});
                overflow_ += m.delay;
                callStack_.push_back(name);
                for (int r = 0; r < m.repeat; ++r)
                    Sequence(it->second, 0, it->second.size(), Apply(ctx, m), out);
                // Taken off again so that the same phrase can be called later in the track.
                callStack_.pop_back();
            } else {
                Modifiers m;
                const Cell cell = ParseCell(t.text, t.line, ctx, m, 0);
                // The hold belongs to each repeat: "C-4_4*2" is a note, three empty rows, the note
                // again and three more, 8 rows in all.
                for (int r = 0; r < m.repeat; ++r) {
                    out.push_back(cell);
                    out.insert(out.end(), static_cast<size_t>(m.hold - 1), Cell{});
                }
            }
            // Nested repeats multiply quickly. This test runs after each token on every level, so
            // the expansion stops soon after passing 4096 rows.
            if (out.size() > 4096)
                throw SongError(t.line, "this track runs far past any pattern's end");
        }
    }

    // Fills the cells of one pattern from its tracks. It needs the final channel count and all
    // phrases and defs, and so runs after the last line has been read.
    void Expand(PendingPattern& pending)
    {
        Pattern& p = song_.patterns[pending.index];
        p.channels = song_.channels;
        p.cells.assign(static_cast<size_t>(p.rows) * p.channels, Cell{});
        for (auto& [channel, track] : pending.tracks) {
            Context ctx;
            ctx.instrument = track.first;
            std::vector<Cell> cells;
            // Counted per track, so a delay on one channel grants no extra rows to the next.
            overflow_ = 0;
            Sequence(track.second, 0, track.second.size(), ctx, cells);
            // Only delays excuse extra rows. In a 64-row pattern, a 64-row phrase called with >6
            // gives 70 cells, which 64 + 6 allows; without the delay, 70 cells are an error.
            if (static_cast<int>(cells.size()) > p.rows + overflow_)
                throw SongError(pending.firstLine[channel], "channel " + std::to_string(channel) + " has " + std::to_string(cells.size()) +
                                                                " rows but pattern " + p.name + " has " + std::to_string(p.rows));
            // Rows beyond the pattern are dropped and a short track leaves its remaining rows
            // empty. Channels are written from 1 but stored from 0.
            for (size_t r = 0; r < cells.size() && static_cast<int>(r) < p.rows; ++r)
                p.At(static_cast<int>(r), channel - 1) = cells[r];
        }
    }

    void Finish()
    {
        for (const Token& t : orderTokens_) {
            Modifiers m;
            // An order entry is a pattern name with an optional repeat, as in "verse*2"; without
            // '*' the whole word is the name.
            const size_t headLen = t.text.find('*');
            const std::string name = t.text.substr(0, headLen);
            if (headLen != std::string::npos)
                m = ParseModifiers(t.text, headLen, t.line, true);
            const auto it = patternIndex_.find(name);
            if (it == patternIndex_.end())
                throw SongError(t.line, "unknown pattern '" + name + "' in the order");
            for (int r = 0; r < m.repeat; ++r)
                song_.order.push_back(it->second);
        }
        const int lastLine = lines_.empty() ? 1 : lines_.back().number;
        if (song_.title.empty())
            throw SongError(lastLine, "the song has no title");
        if (song_.order.empty())
            throw SongError(lastLine, "the song has no order");
        // Counted after the repeats are written out, so "verse*4" takes four entries. The order is
        // not empty at this point, so orderTokens_ has a last element.
        if (song_.order.size() > 256)
            throw SongError(orderTokens_.back().line, "an XM order list holds at most 256 entries");
        // restart is a position in the order counted from 0, so with 10 entries the highest
        // allowed is 9.
        if (song_.restart >= static_cast<int>(song_.order.size()))
            throw SongError(restartLine_, "restart lies past the order's end");
        if (song_.instruments.empty())
            throw SongError(lastLine, "the song has no instrument");
    }
};

} // namespace

// Each call has its own Reader, so nothing carries over between songs, and an error leaves by
// exception without a half-filled Song.
Song ParseSong(const std::string& text)
{
    return Reader(text).Read();
}

} // namespace songs
