#include "Mpris.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gio/gio.h>

#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"

namespace {

constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
// Paths under /org/mpris are the interface's own (NoTrack); a player's track
// ids must lie outside it, or clients take them for special values.
constexpr const char* kTrackPath = "/org/quillomere/Quillomere/track/";
constexpr const char* kEmblem = "res.pak/intro/emblem.png";
// A position further than this from where the clock would have taken it was
// a jump: clients hear of it through Seeked.
constexpr int64_t kJumpTolerance = 500000;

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

void MethodCallback(GDBusConnection*, const char*, const char*, const char* interface, const char* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    static_cast<Mpris*>(self)->Call(interface, method, parameters, invocation);
}

GVariant* PropertyCallback(GDBusConnection*, const char*, const char*, const char* interface, const char* property,
                           GError** error, gpointer self)
{
    GVariant* value = static_cast<const Mpris*>(self)->Property(interface, property);
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return value;
}

const GDBusInterfaceVTable kVTable = {MethodCallback, PropertyCallback, nullptr, {}};

// The emblem as a PNG file in the user's cache directory, written the first
// time; its file URI, or "" when it cannot be written.
std::string EmblemUrl()
{
    gchar* directory = g_build_filename(g_get_user_cache_dir(), "quillomere", nullptr);
    gchar* path = g_build_filename(directory, "emblem.png", nullptr);
    std::string url;
    bool ready = g_file_test(path, G_FILE_TEST_EXISTS);
    if (!ready && g_mkdir_with_parents(directory, 0755) == 0) {
        try {
            reride::FileStream in(kEmblem, reride::kFileRead);
            std::vector<char> bytes(in.GetSize());
            if (in.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size())
                ready = g_file_set_contents(path, bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
        } catch (const reride::Exception& error) {
            reride::dprintf("%s: %s", "Mpris", error.GetMessage());
        }
    }
    if (ready) {
        if (gchar* uri = g_filename_to_uri(path, nullptr, nullptr)) {
            url = uri;
            g_free(uri);
        }
    }
    g_free(path);
    g_free(directory);
    return url;
}

} // namespace

Mpris::Mpris(MediaControls& controls) : controls_(controls)
{
    GError* error = nullptr;
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection_) {
        reride::dprintf("%s: No session bus, media keys are off (%s)", "Mpris", error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    // The player outlives its bus: losing it must not end the program.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    introspection_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    for (int i = 0; i < 2; ++i) {
        registrations_[i] = g_dbus_connection_register_object(connection_, kObjectPath,
                                                              introspection_->interfaces[i], &kVTable, this,
                                                              nullptr, &error);
        if (!registrations_[i]) {
            reride::dprintf("%s: %s", "Mpris", error ? error->message : "object not registered");
            g_clear_error(&error);
        }
    }
    owner_ = g_bus_own_name_on_connection(connection_, kBusName, G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                          nullptr, nullptr);
    artUrl_ = EmblemUrl();
    seen_.status = controls_.GetStatus();
    seen_.song = controls_.GetSongNumber();
    seen_.active = controls_.IsActive();
    seen_.position = controls_.GetPosition();
    seen_.when = controls_.GetClock();
}

Mpris::~Mpris()
{
    if (owner_)
        g_bus_unown_name(owner_);
    for (unsigned registration : registrations_)
        if (registration)
            g_dbus_connection_unregister_object(connection_, registration);
    if (connection_) {
        g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    if (introspection_)
        g_dbus_node_info_unref(introspection_);
    // Calls still queued for this object would find it gone.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void Mpris::Poll()
{
    if (!connection_)
        return;
    while (g_main_context_iteration(nullptr, FALSE)) {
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
        for (const char* name : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanSeek"})
            changed.push_back(name);
    }
    if (!changed.empty()) {
        changed.push_back(nullptr);
        Announce(kPlayer, changed.data());
    }

    // The clock would have moved the position on by the time passed while
    // playing; a bigger difference in the same song is a jump. The controls'
    // own clock, not the time between two polls: a turn held up after the
    // frame clock was read is no jump.
    const int64_t expected =
        seen_.position + (seen_.status == MediaControls::Status::kPlaying ? now.when - seen_.when : 0);
    if (now.song == seen_.song && now.status == MediaControls::Status::kPlaying &&
        std::llabs(now.position - expected) > kJumpTolerance)
        g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, kPlayer, "Seeked",
                                      g_variant_new("(x)", static_cast<gint64>(now.position)), nullptr);
    seen_ = now;
}

void Mpris::Announce(const char* interface, const char* const* properties)
{
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
    for (const char* const* name = properties; *name; ++name)
        if (GVariant* value = Property(interface, *name))
            g_variant_builder_add(&values, "{sv}", *name, value);
    GVariantBuilder invalidated;
    g_variant_builder_init(&invalidated, G_VARIANT_TYPE("as"));
    g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged", g_variant_new("(sa{sv}as)", interface, &values, &invalidated),
                                  nullptr);
}

std::string Mpris::TrackId(int number) const
{
    return number > 0 ? kTrackPath + std::to_string(number) : "/org/mpris/MediaPlayer2/TrackList/NoTrack";
}

void Mpris::SeekBy(int64_t offset)
{
    const int64_t step = controls_.GetJumpLength();
    if (step <= 0)
        return;
    const int64_t position = controls_.GetPosition();
    int64_t target = position + offset;
    if (target >= controls_.GetSong().length) {
        controls_.Next(); // past the end, as the interface asks
        return;
    }
    if (target < 0)
        target = 0;
    // To the nearest pattern order: whole jumps, rounded.
    const long steps = std::lround(static_cast<double>(target - position) / static_cast<double>(step));
    if (steps != 0)
        controls_.Jump(static_cast<int>(steps));
}

void Mpris::Call(const char* interface, const char* method, GVariant* parameters, GDBusMethodInvocation* invocation)
{
    const bool player = std::strcmp(interface, kPlayer) == 0;
    const bool active = controls_.IsActive();
    if (!player) {
        // Neither Raise nor Quit is offered (CanRaise, CanQuit are false).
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
        g_variant_get(parameters, "(&ox)", &track, &position);
        const MediaControls::Song song = controls_.GetSong();
        // A position for another song, or outside this one, is ignored.
        if (TrackId(song.number) == track && position >= 0 && position < song.length)
            SeekBy(position - controls_.GetPosition());
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* Mpris::Metadata() const
{
    const MediaControls::Song song = controls_.GetSong();
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&values, "{sv}", "mpris:trackid", g_variant_new_object_path(TrackId(song.number).c_str()));
    if (song.number > 0) {
        g_variant_builder_add(&values, "{sv}", "mpris:length", g_variant_new_int64(song.length));
        g_variant_builder_add(&values, "{sv}", "xesam:title", g_variant_new_string(song.title.c_str()));
        const gchar* artists[] = {song.artist.c_str(), nullptr};
        g_variant_builder_add(&values, "{sv}", "xesam:artist", g_variant_new_strv(artists, -1));
        g_variant_builder_add(&values, "{sv}", "xesam:album", g_variant_new_string("Quillomere"));
        g_variant_builder_add(&values, "{sv}", "xesam:trackNumber", g_variant_new_int32(song.number));
        if (!artUrl_.empty())
            g_variant_builder_add(&values, "{sv}", "mpris:artUrl", g_variant_new_string(artUrl_.c_str()));
    }
    return g_variant_builder_end(&values);
}

GVariant* Mpris::Property(const char* interface, const char* property) const
{
    auto is = [property](const char* name) { return std::strcmp(property, name) == 0; };
    if (std::strcmp(interface, kRoot) == 0) {
        if (is("CanQuit") || is("CanRaise") || is("HasTrackList"))
            return g_variant_new_boolean(FALSE);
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
    if (is("Rate") || is("MinimumRate") || is("MaximumRate") || is("Volume"))
        return g_variant_new_double(1.0);
    if (is("Metadata"))
        return Metadata();
    if (is("Position"))
        return g_variant_new_int64(controls_.GetPosition());
    if (is("CanGoNext") || is("CanGoPrevious") || is("CanPlay"))
        return g_variant_new_boolean(active);
    if (is("CanSeek"))
        return g_variant_new_boolean(active && controls_.GetJumpLength() > 0);
    if (is("CanPause"))
        return g_variant_new_boolean(controls_.CanPause());
    if (is("CanControl"))
        return g_variant_new_boolean(TRUE);
    return nullptr;
}
