// The player on the desktop's session bus as an MPRIS 2 media player
// (org.mpris.MediaPlayer2.quillomere), so that media keys and the desktop's
// "now playing" panel reach it. Built on GLib's GDBus. The bus is served from
// the main loop: Poll once per turn answers waiting calls and announces
// what changed. Without a session bus the player runs on without it.
#pragma once

#include <cstdint>
#include <string>

#include "MediaControls.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusNodeInfo GDBusNodeInfo;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GVariant GVariant;

class Mpris {
public:
    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.quillomere";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // Connects to the session bus and takes the name; writes one line to the
    // log and stays idle when there is no bus.
    explicit Mpris(MediaControls& controls);
    ~Mpris();
    Mpris(const Mpris&) = delete;
    Mpris& operator=(const Mpris&) = delete;

    bool IsConnected() const { return connection_ != nullptr; }
    // Serves the calls that arrived and sends PropertiesChanged (and Seeked)
    // for what changed since the last turn.
    void Poll();

    // Where GDBus's callbacks hand over: a method call on one of the two
    // interfaces, and a property's current value (a new floating reference).
    void Call(const char* interface, const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);
    GVariant* Property(const char* interface, const char* property) const;

private:
    // What clients are told about when it changes.
    struct Seen {
        MediaControls::Status status = MediaControls::Status::kStopped;
        int song = -1;
        bool active = false;
        int64_t position = 0;
        int64_t when = 0; // the controls' clock when the position was read
    };

    GVariant* Metadata() const;
    std::string TrackId(int number) const;
    void SeekBy(int64_t offset);
    void Announce(const char* interface, const char* const* properties);

    MediaControls& controls_;
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    unsigned registrations_[2] = {0, 0};
    unsigned owner_ = 0;
    std::string artUrl_;
    Seen seen_;
};
