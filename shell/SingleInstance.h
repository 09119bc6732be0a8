// One disk at a time. The first launch takes the application's name on the
// session bus (org.quillomere.Quillomere) and serves
// org.freedesktop.Application there, as GApplication does and as launchers
// expect; a later launch finds the name taken, asks the first to Activate,
// passing on the launcher's activation token, and ends. Without a session
// bus, a lock file in $XDG_RUNTIME_DIR keeps the rule (the later launch then
// cannot raise the first, and says so).
#pragma once

#include <functional>
#include <string>

#include "SessionBus.h"

typedef struct _GDBusNodeInfo GDBusNodeInfo;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;

class SingleInstance {
public:
    static constexpr const char* kApplicationId = "org.quillomere.Quillomere";
    static constexpr const char* kObjectPath = "/org/quillomere/Quillomere";

    enum class Claim {
        kFirst,          // this process is the disk; it serves Activate from now on
        kHandedOver,     // another disk runs and was asked to come forward
        kAlreadyRunning, // another disk runs where it cannot be asked (no session bus)
        kNoAnswer,       // another disk holds the name but did not answer
    };

    explicit SingleInstance(SessionBus& bus);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Decides whether this launch is the disk. `message` says what happened
    // otherwise, for the terminal.
    Claim TryClaim(std::string& message);

    // What Activate does, with the token the later launch passed on (empty
    // when it had none). Requests wait in the bus's context until the main
    // loop dispatches it, so none comes before there is a window to raise.
    void OnActivate(std::function<void(const std::string& token)> activate);

    // Where GDBus hands over a call on the application's object.
    void Call(GDBusMethodInvocation* invocation);

private:
    bool Lock(std::string& message);
    Claim HandOver(std::string& message);

    SessionBus& bus_;
    GDBusNodeInfo* introspection_ = nullptr;
    unsigned registration_ = 0;
    int lockFd_ = -1;
    std::function<void(const std::string&)> activate_;
};
