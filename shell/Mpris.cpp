/*
 * Puts the player on the session bus under the MPRIS interfaces, so that desktop panels and media
 * keys can show and steer it. Method calls are queued by Call() as they arrive and carried out by
 * Poll(), a few each turn, while property reads are answered at once from the controls. After
 * serving, Poll() compares the controls with what it saw the turn before and signals the
 * differences. The constructor needs a connected bus; without one, or without a readable interface
 * description, Poll() does nothing.
 */
#include "Mpris.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <gio/gio.h>

#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"

namespace {

// Serve() and Property() tell the two interfaces apart by these names, so they must match the
// names in the XML below.
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
// Paths under /org/mpris are the interface's own (NoTrack); a player's track
// ids must lie outside it, or clients take them for special values.
constexpr const char* kTrackPath = "/org/quillomere/Quillomere/track/";
constexpr const char* kEmblem = "res.pak/intro/emblem.png";
// A position further than this from where the clock would have taken it was
// a jump: clients hear of it through Seeked.
constexpr int64_t kJumpTolerance = 500000;

// GDBus checks calls against this description before they reach the callbacks, so argument types
// can be relied on there. The order of the interfaces matters too: the constructor registers them
// by index. Every property is read-only, which is why the table of callbacks has no setter.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

const char* StatusText(MediaControls::Status status)
{
    switch (status) {
    case MediaControls::Status::kPlaying: return "Playing";
    case MediaControls::Status::kPaused: return "Paused";
    default: return "Stopped";
    }
}

// The user data is the Mpris object given at registration. The call is only queued here; its reply
// follows when Poll() serves it.
void MethodCallback(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer self)
{
    static_cast<Mpris*>(self)->Call(invocation);
}

GVariant* PropertyCallback(GDBusConnection*, const char*, const char*, const char* interface, const char* property,
                           GError** error, gpointer self)
{
    // A null value must come with an error set, which GDBus then sends to the client as the reply.
    GVariant* value = static_cast<const Mpris*>(self)->Property(interface, property);
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return value;
}

const GDBusInterfaceVTable kVTable = {MethodCallback, PropertyCallback, nullptr, {}};

// The emblem as a PNG file in the user's cache directory, written again
// whenever what is there differs from the package's (a file left empty or
// half-written, an emblem from an older disk); its file URI, or "" when it
// cannot be written.
std::string EmblemUrl()
{
    std::vector<char> bytes;
    try {
        reride::FileStream in(kEmblem, reride::kFileRead);
        bytes.resize(in.GetSize());
        // A short read is treated like a failed one: half an emblem must not reach the cache.
        if (in.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
            bytes.clear();
    } catch (const reride::Exception& error) {
        reride::dprintf("%s: %s", "Mpris", error.GetMessage());
        bytes.clear();
    }
    if (bytes.empty())
        return "";
    g_autofree gchar* directory = g_build_filename(g_get_user_cache_dir(), "quillomere", nullptr);
    g_autofree gchar* path = g_build_filename(directory, "emblem.png", nullptr);
    g_autofree gchar* cached = nullptr;
    gsize cachedSize = 0;
    // A cache file that is missing or cannot be read simply counts as different. The sizes are
    // compared first, so memcmp never reads past the shorter of the two.
    const bool current = g_file_get_contents(path, &cached, &cachedSize, nullptr) && cachedSize == bytes.size() &&
                         std::memcmp(cached, bytes.data(), bytes.size()) == 0;
    if (!current) {
        g_autoptr(GError) error = nullptr;
        // g_file_set_contents writes a new file and renames it over the old.
        if (g_mkdir_with_parents(directory, 0755) != 0 ||
            !g_file_set_contents(path, bytes.data(), static_cast<gssize>(bytes.size()), &error)) {
            reride::dprintf("%s: the emblem cannot be written to %s (%s)", "Mpris", path,
                            error ? error->message : g_strerror(errno));
            return "";
        }
    }
    // The conversion escapes what a URI cannot hold, such as a space in the directory's name,
    // which becomes %20.
    g_autofree gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
    return uri ? uri : "";
}

} // namespace

// Registers the objects before asking for the name, so that a client which sees the name appear
// finds them already there. The first readings are taken last, as the starting point for Poll().
Mpris::Mpris(SessionBus& bus, MediaControls& controls, std::function<void()> raise)
    : bus_(bus), controls_(controls), raise_(std::move(raise))
{
    // introspection_ is left unset here, and that is what Poll() and the destructor test.
    if (!bus_.IsConnected())
        return;
    g_autoptr(GError) error = nullptr;
    introspection_ = g_dbus_node_info_new_for_xml(kIntrospection, &error);
    if (!introspection_) {
        reride::dprintf("%s: %s", "Mpris", error ? error->message : "the interface description does not read");
        return;
    }
    {
        // Calls for the objects wait in the bus's own context for Poll.
        SessionBus::Scope scope(bus_);
        // Index 0 is the root interface and 1 the player, as in the XML. Both share one path, one
        // callback table and this object; if one fails to register, the other is still tried.
        for (int i = 0; i < 2; ++i) {
            registrations_[i] = g_dbus_connection_register_object(bus_.Connection(), kObjectPath,
                                                                  introspection_->interfaces[i], &kVTable, this,
                                                                  nullptr, &error);
            if (!registrations_[i]) {
                reride::dprintf("%s: %s", "Mpris", error ? error->message : "object not registered");
                // GLib expects an empty error on the next registration, so a failure of the first
                // must be cleared.
                g_clear_error(&error);
            }
        }
    }
    // A disk started on purpose beside another (--new-instance) finds the
    // name taken: it is then one instance among several, as the interface
    // names them.
    busName_ = kBusName;
    if (bus_.RequestName(kBusName) != SessionBus::Name::kOwned) {
        // The process id tells the instances apart: process 4242 asks for the usual name followed
        // by .instance4242.
        busName_ = std::string(kBusName) + ".instance" + std::to_string(getpid());
        if (bus_.RequestName(busName_.c_str()) != SessionBus::Name::kOwned) {
            reride::dprintf("%s: the names %s and %s are taken", "Mpris", kBusName, busName_.c_str());
            busName_.clear();
        }
    }
    // Looked up once; when it is empty, Metadata() leaves the art out.
    artUrl_ = EmblemUrl();
    // Without these readings the first Poll() would compare with defaults and could announce
    // changes that did not happen.
    seen_.status = controls_.GetStatus();
    seen_.song = controls_.GetSongNumber();
    seen_.active = controls_.IsActive();
    seen_.position = controls_.GetPosition();
    seen_.when = controls_.GetClock();
}

Mpris::~Mpris()
{
    // Calls not served are answered, so that no client waits for a reply.
    for (GDBusMethodInvocation* call : waiting_)
        g_dbus_method_invocation_return_value(call, nullptr);
    // GDBus holds a plain pointer to this object for its callbacks, so the registrations must end
    // before the object is gone. An id of 0 marks one that failed.
    for (unsigned registration : registrations_)
        if (registration)
            g_dbus_connection_unregister_object(bus_.Connection(), registration);
    if (introspection_)
        g_dbus_node_info_unref(introspection_);
}

// One turn: serve waiting calls in the order they came, read the controls, signal what changed,
// and keep the readings for the next turn. A command the player carries out later is therefore
// announced by a later turn.
void Mpris::Poll()
{
    if (!introspection_)
        return;
    // The player acts on a few calls a turn; more wait for the next ones.
    for (int i = 0; i < kCallsPerTurn && !waiting_.empty(); ++i) {
        // Taken off the queue before it is served, because the reply gives up the call's reference
        // and the destructor answers whatever is still queued.
        GDBusMethodInvocation* call = waiting_.front();
        waiting_.pop_front();
        Serve(call);
    }

    Seen now;
    now.status = controls_.GetStatus();
    now.song = controls_.GetSongNumber();
    now.active = controls_.IsActive();
    now.position = controls_.GetPosition();
    now.when = controls_.GetClock();

    std::vector<const char*> changed;
    if (now.status != seen_.status)
        changed.push_back("PlaybackStatus");
    if (now.song != seen_.song)
        changed.push_back("Metadata");
    if (now.active != seen_.active) {
        // These are the properties that Property() works out from IsActive().
        for (const char* name : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanSeek"})
            changed.push_back(name);
    }
    if (!changed.empty()) {
        // Announce() walks the names up to a null pointer.
        changed.push_back(nullptr);
        Announce(kPlayer, changed.data());
    }

    // The clock would have moved the position on by the time passed while
    // playing; a bigger difference in the same song is a jump. The controls'
    // own clock, not the time between two polls: a turn held up after the
    // frame clock was read is no jump.
    const int64_t expected =
        seen_.position + (seen_.status == MediaControls::Status::kPlaying ? now.when - seen_.when : 0);
    // Example: seen playing at 10 s, with the clock 0.02 s further on, the song is expected at
    // 10.02 s. Found at 17.68 s, it is 7.66 s off and Seeked goes out. A new song or a stop also
    // moves the position, but clients learn of those from the changed properties.
    if (now.song == seen_.song && now.status == MediaControls::Status::kPlaying &&
        std::llabs(now.position - expected) > kJumpTolerance)
        g_dbus_connection_emit_signal(bus_.Connection(), nullptr, kObjectPath, kPlayer, "Seeked",
                                      g_variant_new("(x)", static_cast<gint64>(now.position)), nullptr);
    // Stored on every turn, signal or not, so the tolerance applies to one turn's difference and
    // small drifts do not add up to a jump.
    seen_ = now;
}

// Sends PropertiesChanged for a null-terminated list of names. The values are read afresh through
// Property(), so a client is told the same as if it had asked; a name without a value is left out.
void Mpris::Announce(const char* interface, const char* const* properties)
{
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
    for (const char* const* name = properties; *name; ++name)
        if (GVariant* value = Property(interface, *name))
            g_variant_builder_add(&values, "{sv}", *name, value);
    // Stays empty, since the new values themselves are sent. g_variant_new below uses up both
    // builders, so neither needs clearing.
    GVariantBuilder invalidated;
    g_variant_builder_init(&invalidated, G_VARIANT_TYPE("as"));
    g_dbus_connection_emit_signal(bus_.Connection(), nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged", g_variant_new("(sa{sv}as)", interface, &values, &invalidated),
                                  nullptr);
}

// The id depends on the song number alone, which lets SetPosition check that a client means the
// current song. With no song it is the interface's own NoTrack path.
std::string Mpris::TrackId(int number) const
{
    return number > 0 ? kTrackPath + std::to_string(number) : "/org/mpris/MediaPlayer2/TrackList/NoTrack";
}

// Moves by an offset in microseconds as nearly as whole jumps allow. With steps of 7.68 s, an
// offset of 5 s is 0.65 of a step and becomes one jump, while 3 s is 0.39 and does nothing.
void Mpris::SeekBy(int64_t offset)
{
    const int64_t step = controls_.GetJumpLength();
    // No jumps are possible; this also keeps the division below from dividing by zero.
    if (step <= 0)
        return;
    const int64_t position = controls_.GetPosition();
    int64_t target = position + offset;
    if (target >= controls_.GetSong().length) {
        controls_.Next(); // past the end, as the interface asks
        return;
    }
    // Going back past the start means the start: from 10 s, an offset of -30 s becomes -10 s,
    // which is one step of 7.68 s back.
    if (target < 0)
        target = 0;
    // To the nearest pattern order: whole jumps, rounded.
    const long steps = std::lround(static_cast<double>(target - position) / static_cast<double>(step));
    if (steps != 0)
        controls_.Jump(static_cast<int>(steps));
}

void Mpris::Call(GDBusMethodInvocation* invocation)
{
    // The queue holds the reference GDBus handed over; the reply gives it back.
    waiting_.push_back(invocation);
}

// Carries out one call and replies to it. Every branch runs on to the single reply at the end, so
// a call that is ignored is answered just like one that took effect.
void Mpris::Serve(GDBusMethodInvocation* invocation)
{
    const char* interface = g_dbus_method_invocation_get_interface_name(invocation);
    const char* method = g_dbus_method_invocation_get_method_name(invocation);
    GVariant* parameters = g_dbus_method_invocation_get_parameters(invocation);
    const bool player = std::strcmp(interface, kPlayer) == 0;
    const bool active = controls_.IsActive();
    if (!player) {
        // Quit is not offered (CanQuit is false); Raise is, in every state.
        if (std::strcmp(method, "Raise") == 0 && raise_)
            raise_();
    } else if (!active) {
        // The intro and the outro answer and ignore the controls.
    } else if (std::strcmp(method, "Next") == 0) {
        controls_.Next();
    } else if (std::strcmp(method, "Previous") == 0) {
        controls_.Previous();
    } else if (std::strcmp(method, "Pause") == 0) {
        if (controls_.CanPause())
            controls_.Pause();
    } else if (std::strcmp(method, "PlayPause") == 0) {
        // On a player that cannot pause, the key switches between playing and stopping.
        if (controls_.GetStatus() != MediaControls::Status::kPlaying)
            controls_.Play();
        else if (controls_.CanPause())
            controls_.Pause();
        else
            controls_.Stop();
    } else if (std::strcmp(method, "Stop") == 0) {
        controls_.Stop();
    } else if (std::strcmp(method, "Play") == 0) {
        controls_.Play();
    } else if (std::strcmp(method, "Seek") == 0) {
        gint64 offset = 0;
        g_variant_get(parameters, "(x)", &offset);
        SeekBy(offset);
    } else if (std::strcmp(method, "SetPosition") == 0) {
        const gchar* track = nullptr;
        gint64 position = 0;
        // The track id is borrowed from the parameters, not copied, so it must not be used after
        // the reply has given up the invocation.
        g_variant_get(parameters, "(&ox)", &track, &position);
        // With no song the length is 0, so no position passes the test below. SeekBy() takes an
        // offset, hence the current position is subtracted first.
        const MediaControls::Song song = controls_.GetSong();
        // A position for another song, or outside this one, is ignored.
        if (TrackId(song.number) == track && position >= 0 && position < song.length)
            SeekBy(position - controls_.GetPosition());
    }
    // None of the methods returns a value, so the reply is empty. It takes over the reference held
    // since Call(), and the invocation must not be touched afterwards.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* Mpris::Metadata() const
{
    const MediaControls::Song song = controls_.GetSong();
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
    // Given even when there is no song, as NoTrack; the other entries need a song.
    g_variant_builder_add(&values, "{sv}", "mpris:trackid", g_variant_new_object_path(TrackId(song.number).c_str()));
    if (song.number > 0) {
        g_variant_builder_add(&values, "{sv}", "mpris:length", g_variant_new_int64(song.length));
        g_variant_builder_add(&values, "{sv}", "xesam:title", g_variant_new_string(song.title.c_str()));
        // The interface wants a list of artists, so the one text is sent as a list of one.
        const gchar* artists[] = {song.artist.c_str(), nullptr};
        g_variant_builder_add(&values, "{sv}", "xesam:artist", g_variant_new_strv(artists, -1));
        g_variant_builder_add(&values, "{sv}", "xesam:album", g_variant_new_string("Quillomere"));
        g_variant_builder_add(&values, "{sv}", "xesam:trackNumber", g_variant_new_int32(song.number));
        if (!artUrl_.empty())
            g_variant_builder_add(&values, "{sv}", "mpris:artUrl", g_variant_new_string(artUrl_.c_str()));
    }
    return g_variant_builder_end(&values);
}

// Returns a new value for the caller to take over, or null for a name it does not know.
// PropertyCallback turns null into an error and Announce() skips it.
GVariant* Mpris::Property(const char* interface, const char* property) const
{
    auto is = [property](const char* name) { return std::strcmp(property, name) == 0; };
    if (std::strcmp(interface, kRoot) == 0) {
        if (is("CanQuit") || is("HasTrackList"))
            return g_variant_new_boolean(FALSE);
        // Offered only when the constructor was given something to call.
        if (is("CanRaise"))
            return g_variant_new_boolean(raise_ != nullptr);
        if (is("Identity"))
            return g_variant_new_string("Quillomere");
        if (is("DesktopEntry"))
            return g_variant_new_string("org.quillomere.Quillomere");
        if (is("SupportedUriSchemes") || is("SupportedMimeTypes"))
            return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }
    const bool active = controls_.IsActive();
    if (is("PlaybackStatus"))
        return g_variant_new_string(StatusText(controls_.GetStatus()));
    // Equal lowest and highest rates tell clients that the speed cannot be changed.
    if (is("Rate") || is("MinimumRate") || is("MaximumRate") || is("Volume"))
        return g_variant_new_double(1.0);
    if (is("Metadata"))
        return Metadata();
    if (is("Position"))
        return g_variant_new_int64(controls_.GetPosition());
    if (is("CanGoNext") || is("CanGoPrevious") || is("CanPlay"))
        return g_variant_new_boolean(active);
    // Seeking is done in jumps, so a song without a jump length cannot offer it.
    if (is("CanSeek"))
        return g_variant_new_boolean(active && controls_.GetJumpLength() > 0);
    if (is("CanPause"))
        return g_variant_new_boolean(controls_.CanPause());
    // Stays true in the intro and outro as well; there the flags that follow IsActive() tell
    // clients that the controls rest.
    if (is("CanControl"))
        return g_variant_new_boolean(TRUE);
    return nullptr;
}
