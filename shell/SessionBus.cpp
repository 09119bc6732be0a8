#include "SessionBus.h"

#include <gio/gio.h>

namespace {

// How long a name request may take before the bus counts as not answering.
constexpr int kNameTimeoutMs = 5000;

} // namespace

SessionBus::SessionBus() : context_(g_main_context_new())
{
    g_autoptr(GError) error = nullptr;
    // A connection of our own: the process's shared one dispatches to
    // whichever context first used it, and its signals to other users.
    g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address) {
        Scope scope(*this);
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    }
    if (!connection_) {
        error_ = error ? error->message : "no address";
        return;
    }
    // The player outlives its bus: losing it must not end the program.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
}

SessionBus::~SessionBus()
{
    if (connection_) {
        Flush(200);
        // Closed without waiting: the worker thread ends it on its own.
        g_dbus_connection_close(connection_, nullptr, nullptr, nullptr);
        g_object_unref(connection_);
    }
    // What is still queued for the objects that used the bus is dropped with
    // the context; none of it is run after they are gone.
    g_main_context_unref(context_);
}

int SessionBus::Dispatch(int limit)
{
    int served = 0;
    while (served < limit && g_main_context_iteration(context_, FALSE))
        ++served;
    return served;
}

SessionBus::Name SessionBus::RequestName(const char* name)
{
    if (!connection_)
        return Name::kFailed;
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u /* DBUS_NAME_FLAG_DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, kNameTimeoutMs, nullptr, &error);
    if (!reply) {
        error_ = error ? error->message : "no reply";
        return Name::kFailed;
    }
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    // 1: the primary owner now; 4: it already was.
    return result == 1 || result == 4 ? Name::kOwned : Name::kTaken;
}

void SessionBus::Flush(int milliseconds)
{
    if (!connection_)
        return;
    // On the heap: a flush still running when the time is up reports later,
    // or never when the context goes first (a few bytes then stay behind).
    struct Wait {
        bool done = false;
        bool abandoned = false;
    };
    auto* wait = new Wait;
    Scope scope(*this);
    g_dbus_connection_flush(
        connection_, nullptr,
        [](GObject*, GAsyncResult*, gpointer data) {
            auto* w = static_cast<Wait*>(data);
            if (w->abandoned)
                delete w;
            else
                w->done = true;
        },
        wait);
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(milliseconds) * 1000;
    bool late = false;
    GSource* timeout = g_timeout_source_new(static_cast<guint>(milliseconds));
    g_source_set_callback(
        timeout, [](gpointer data) { *static_cast<bool*>(data) = true; return G_SOURCE_REMOVE; }, &late, nullptr);
    g_source_attach(timeout, context_);
    while (!wait->done && !late && g_get_monotonic_time() < deadline)
        g_main_context_iteration(context_, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
    if (wait->done)
        delete wait;
    else
        wait->abandoned = true;
}

SessionBus::Scope::Scope(const SessionBus& bus) : context_(bus.context_)
{
    g_main_context_push_thread_default(context_);
}

SessionBus::Scope::~Scope()
{
    g_main_context_pop_thread_default(context_);
}
