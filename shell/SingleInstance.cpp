/*
 * Lets one launch be the running disk and sends later ones to it. TryClaim first offers an object
 * on the session bus and asks for the application's name: whoever finds the name taken calls
 * Activate on its owner and reports the outcome, while everyone else must also win a file lock. In
 * the winner, incoming calls wait in the bus's context until SessionBus::Dispatch runs them, then
 * reach Call and the function given to OnActivate. The bus must outlive this object, whose
 * destructor still uses the connection.
 */
#include "SingleInstance.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gio/gio.h>

namespace {

constexpr const char* kInterface = "org.freedesktop.Application";
// How long a later launch waits for the first to answer.
constexpr int kActivateTimeoutMs = 5000;

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Application">
    <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
    <method name="Open">
      <arg type="as" name="uris" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg type="s" name="action_name" direction="in"/>
      <arg type="av" name="parameter" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
  </interface>
</node>)";

void MethodCallback(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer self)
{
    static_cast<SingleInstance*>(self)->Call(invocation);
}

// No property handlers: the interface above declares methods only.
const GDBusInterfaceVTable kVTable = {MethodCallback, nullptr, nullptr, {}};

// The token a launcher gave this process for bringing a window forward:
// Wayland's, else the X11 startup notification's.
std::string LaunchToken(const char* name)
{
    const char* value = g_getenv(name);
    return value ? value : "";
}

} // namespace

SingleInstance::SingleInstance(SessionBus& bus) : bus_(bus) {}

SingleInstance::~SingleInstance()
{
    // The registration holds a bare pointer to this object, so it has to go before the object
    // does.
    if (registration_)
        g_dbus_connection_unregister_object(bus_.Connection(), registration_);
    if (introspection_)
        g_dbus_node_info_unref(introspection_);
    if (lockFd_ >= 0)
        close(lockFd_);
}

SingleInstance::Claim SingleInstance::TryClaim(std::string& message)
{
    if (bus_.IsConnected()) {
        g_autoptr(GError) error = nullptr;
        introspection_ = g_dbus_node_info_new_for_xml(kIntrospection, &error);
        if (introspection_) {
            // Registered before the name is taken, so that a launch right
            // after finds someone to answer.
            SessionBus::Scope scope(bus_);
            registration_ = g_dbus_connection_register_object(bus_.Connection(), kObjectPath,
                                                              introspection_->interfaces[0], &kVTable, this,
                                                              nullptr, &error);
        }
        // Without a registered object the name is not even requested, since its owner could not
        // answer a later launch. The owner of the name goes on to the lock as well, so that a
        // launch that cannot reach the bus still finds the disk running.
        switch (registration_ ? bus_.RequestName(kApplicationId) : SessionBus::Name::kFailed) {
        case SessionBus::Name::kOwned: break;
        case SessionBus::Name::kTaken: return HandOver(message);
        case SessionBus::Name::kFailed: break; // the lock alone keeps the rule
        }
    }
    return Lock(message) ? Claim::kFirst : Claim::kAlreadyRunning;
}

bool SingleInstance::Lock(std::string& message)
{
    g_autofree gchar* path = g_build_filename(g_get_user_runtime_dir(), "quillomere.lock", nullptr);
    // The lock belongs to the open descriptor, so lockFd_ stays open for as long as the claim
    // lasts. The kernel drops it when the process ends, even by a crash, so a leftover file blocks
    // nobody. O_CLOEXEC keeps a program started from here from holding on to it.
    lockFd_ = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return true; // nowhere to keep a lock: this launch runs
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    // Saved first, because close may overwrite errno.
    const int error = errno;
    close(lockFd_);
    lockFd_ = -1;
    // Only EWOULDBLOCK means that another holder exists; a file system that cannot lock, for one,
    // must not stop the player from starting.
    if (error != EWOULDBLOCK)
        return true;
    message = "Quillomere is already running (without a session bus its window cannot be brought forward)";
    return false;
}

SingleInstance::Claim SingleInstance::HandOver(std::string& message)
{
    // This launch is about to end, so it stops offering an object of its own before it calls the
    // owner's.
    if (registration_) {
        g_dbus_connection_unregister_object(bus_.Connection(), registration_);
        registration_ = 0;
    }
    GVariantBuilder data;
    g_variant_builder_init(&data, G_VARIANT_TYPE("a{sv}"));
    const std::string startup = LaunchToken("DESKTOP_STARTUP_ID");
    const std::string token = LaunchToken("XDG_ACTIVATION_TOKEN");
    // An unset variable and an empty one look alike here, and neither is sent.
    if (!startup.empty())
        g_variant_builder_add(&data, "{sv}", "desktop-startup-id", g_variant_new_string(startup.c_str()));
    if (!token.empty())
        g_variant_builder_add(&data, "{sv}", "activation-token", g_variant_new_string(token.c_str()));
    g_autoptr(GError) error = nullptr;
    // Blocks until the owner's main loop answers or the timeout passes. The call consumes the
    // floating parameters, and g_variant_new has already emptied the builder, so neither needs
    // freeing.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus_.Connection(), kApplicationId, kObjectPath, kInterface, "Activate", g_variant_new("(a{sv})", &data),
        nullptr, G_DBUS_CALL_FLAGS_NONE, kActivateTimeoutMs, nullptr, &error);
    if (!reply) {
        message = std::string("Quillomere is already running, but did not answer: ") +
                  (error ? error->message : "no reply");
        return Claim::kNoAnswer;
    }
    message = "Quillomere is already running: its window was brought forward";
    return Claim::kHandedOver;
}

void SingleInstance::OnActivate(std::function<void(const std::string& token)> activate)
{
    // An empty function detaches the handler; QuillomereMain does that before deleting the window
    // its handler points to.
    activate_ = std::move(activate);
}

void SingleInstance::Call(GDBusMethodInvocation* invocation)
{
    // The platform data is the last argument of all three methods, at index 0 for Activate, 1 for
    // Open and 2 for ActivateAction, so counting from the end serves them all.
    GVariant* parameters = g_dbus_method_invocation_get_parameters(invocation);
    // Every method brings the disk forward: it opens no files and has no
    // actions, and a launcher that asks for either means "show it".
    g_autoptr(GVariant) data = g_variant_get_child_value(parameters, g_variant_n_children(parameters) - 1);
    std::string token;
    const gchar* text = nullptr;
    // The activation token wins when both are present. "&s" lends a pointer into data, so the text
    // is copied into token.
    if (g_variant_lookup(data, "activation-token", "&s", &text) ||
        g_variant_lookup(data, "desktop-startup-id", "&s", &text))
        token = text;
    if (activate_)
        activate_(token);
    // Answers even when no handler is set, as the caller is blocked waiting. A null value stands
    // for an empty reply, and the call uses up the invocation, which must not be touched
    // afterwards.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}
