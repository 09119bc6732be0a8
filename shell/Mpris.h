// The player on the desktop's session bus as an MPRIS 2 media player
// (org.mpris.MediaPlayer2.quillomere), so that media keys and the desktop's
// "now playing" panel reach it. Built on GLib's GDBus. The bus is served from
// the main loop: Poll once per turn answers a few waiting calls and announces
// what changed. Without a session bus the player runs on without it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "MediaControls.h"
#include "SessionBus.h"

typedef struct _GDBusNodeInfo GDBusNodeInfo;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GVariant GVariant;

class Mpris {
public:
    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.quillomere";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // Calls the player acts on per turn; the rest wait for later turns.
    static constexpr int kCallsPerTurn = 4;

    // Takes the name on `bus` (or, when another disk holds it, the name of
    // one instance among several); stays idle when there is no bus. `raise`
    // brings the window to the front (Raise); none: CanRaise is false.
    Mpris(SessionBus& bus, MediaControls& controls, std::function<void()> raise = nullptr);
    ~Mpris();
    Mpris(const Mpris&) = delete;
    Mpris& operator=(const Mpris&) = delete;

    bool IsConnected() const { return introspection_ != nullptr; }
    // The name taken on the bus; empty when none.
    const std::string& BusName() const { return busName_; }
    // Serves the calls the bus's dispatch queued (a few a turn) and sends
    // PropertiesChanged (and Seeked) for what changed since the last turn.
    void Poll();

    // Where GDBus's callbacks hand over: a method call on one of the two
    // interfaces (queued for Poll, the reference handed over with it), and a
    // property's current value (a new floating reference).
    void Call(GDBusMethodInvocation* invocation);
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
    void Serve(GDBusMethodInvocation* invocation);
    void Announce(const char* interface, const char* const* properties);

    SessionBus& bus_;
    MediaControls& controls_;
    std::function<void()> raise_;
    GDBusNodeInfo* introspection_ = nullptr;
    unsigned registrations_[2] = {0, 0};
    std::string busName_;
    std::deque<GDBusMethodInvocation*> waiting_;
    std::string artUrl_;
    Seen seen_;
};
