// The player's connection to the desktop's session bus, served from a GLib
// main context of its own. What GDBus hands over for the player (method
// calls, replies) waits there until the main loop asks for it, and then only
// a bounded amount per turn: no other GLib source of the process runs inside
// the player's frame, and a client that keeps calling cannot stall it.
#pragma once

#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

class SessionBus {
public:
    // Main-context iterations a turn runs at most (each may serve several
    // sources that became ready together; the users of the bus bound their
    // own work per turn).
    static constexpr int kDispatchesPerTurn = 8;

    // Connects; without a bus IsConnected is false and Error says why.
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool IsConnected() const { return connection_ != nullptr; }
    const std::string& Error() const { return error_; }
    GDBusConnection* Connection() const { return connection_; }
    GMainContext* Context() const { return context_; }

    // Runs at most `limit` iterations of the bus's context, never waiting;
    // returns how many dispatched something.
    int Dispatch(int limit = kDispatchesPerTurn);

    enum class Name { kOwned, kTaken, kFailed };
    // Asks the bus for `name`, never queueing for it; waits for the answer
    // (a bus that does not answer within a few seconds counts as kFailed).
    Name RequestName(const char* name);

    // Sends what is still queued, waiting at most `milliseconds`: a wedged
    // bus must not hold up the end of the program.
    void Flush(int milliseconds);

    // While it lives, what GDBus sets up (objects registered, calls made)
    // reports to this bus's context.
    class Scope {
    public:
        explicit Scope(const SessionBus& bus);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GMainContext* context_;
    };

private:
    GMainContext* context_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    std::string error_;
};
