// tarnombi-webview: the web view of the librarian's Twitter page.
//
// One WebKit view in a GtkPlug, embedded by the librarian. Commands arrive one a line on
// standard input, events leave one a line on standard output:
//
//   commands: go ADDRESS | back | forward | reload | stop
//   events:   ready WINDOW-ID | allowed ADDRESS | refused ADDRESS | finished ADDRESS
//             | failed ADDRESS TEXT | ended
//
// Every navigation (typed, clicked, redirected, scripted, new windows) passes the same rule;
// new windows load in this view. Nothing is downloaded and no website data is kept on disk.
// The program ends when its input closes, when its parent dies, and after its web process ended
// for a reason other than a refused redirect (below).
//
// WebKit ends its web process, without asking the view, when a server redirects a page to a local
// file: the redirect never reaches the navigation rule. The view then asks the server itself where
// the page led; when that is an address the rule refuses, it reports the refusal and goes on (the
// next command starts a new web process). Anything else that ends the web process ends the program.

#include "ui/twitter/TwitterBrowserNavigationRule.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace
{
struct ViewState
{
    WebKitWebView* view = nullptr;
    // The address of the page that started loading and has not finished or failed yet: the one
    // that a redirect may have taken elsewhere.
    std::string loadingAddress;
    SoupSession* probeSession = nullptr;
    // After a refused redirect, the view loads the page it showed before again, unreported.
    bool restoring = false;
    std::string input;
    int commandInput = -1;
    int eventOutput = -1;
    bool loadFailed = false;
    bool quitting = false;
};

ViewState state;

// One event a line: addresses and texts never carry a line break or a tab into the protocol.
std::string oneLine (const char* text)
{
    std::string line (text != nullptr ? text : "");
    for (auto& c : line)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return line;
}

void sendEvent (const std::string& name, const std::string& argument = {}, const std::string& text = {})
{
    std::string line = name;
    if (!argument.empty())
        line += " " + argument;
    if (!text.empty())
        line += " " + text;
    line += "\n";
    std::size_t written = 0;
    while (written < line.size())
    {
        const auto count = ::write (state.eventOutput, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += (std::size_t) count;
    }
}

void quit()
{
    if (state.quitting)
        return;
    state.quitting = true;
    if (state.view != nullptr)
        webkit_web_view_terminate_web_process (state.view);
    gtk_main_quit();
}

void runCommand (const std::string& line)
{
    // What the user asks for next is reported, even while the page before a refusal comes back.
    state.restoring = false;
    const auto space = line.find (' ');
    const auto command = line.substr (0, space);
    const auto argument = space == std::string::npos ? std::string() : line.substr (space + 1);

    if (command == "go")
    {
        if (x38200_twitter_browser::isAllowedNavigation (argument))
            webkit_web_view_load_uri (state.view, argument.c_str());
        else
            sendEvent ("refused", oneLine (argument.c_str()));
    }
    else if (command == "back")
        webkit_web_view_go_back (state.view);
    else if (command == "forward")
        webkit_web_view_go_forward (state.view);
    else if (command == "reload")
        webkit_web_view_reload (state.view);
    else if (command == "stop")
        webkit_web_view_stop_loading (state.view);
}

gboolean inputReady (gint fd, GIOCondition, gpointer)
{
    char buffer[4096];
    const auto count = ::read (fd, buffer, sizeof (buffer));
    if (count <= 0)
    {
        quit();
        return G_SOURCE_REMOVE;
    }
    state.input.append (buffer, (std::size_t) count);
    for (auto end = state.input.find ('\n'); end != std::string::npos; end = state.input.find ('\n'))
    {
        auto line = state.input.substr (0, end);
        state.input.erase (0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        runCommand (line);
    }
    // A line longer than any address is garbage: drop it rather than grow without end.
    if (state.input.size() > 1 << 20)
        state.input.clear();
    return G_SOURCE_CONTINUE;
}

gboolean decidePolicy (WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    {
        // Whatever the view cannot show would become a download: refuse it.
        if (!webkit_response_policy_decision_is_mime_type_supported (WEBKIT_RESPONSE_POLICY_DECISION (decision)))
        {
            webkit_policy_decision_ignore (decision);
            return TRUE;
        }
        return FALSE;
    }

    auto* action =
        webkit_navigation_policy_decision_get_navigation_action (WEBKIT_NAVIGATION_POLICY_DECISION (decision));
    const char* uri = webkit_uri_request_get_uri (webkit_navigation_action_get_request (action));
    const std::string address (uri != nullptr ? uri : "");

    if (!x38200_twitter_browser::isAllowedNavigation (address))
    {
        webkit_policy_decision_ignore (decision);
        sendEvent ("refused", oneLine (address.c_str()));
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    {
        // No second window: the page opens here, and passes the rule again as it does.
        webkit_policy_decision_ignore (decision);
        webkit_web_view_load_uri (view, address.c_str());
        return TRUE;
    }
    if (!state.restoring)
        sendEvent ("allowed", oneLine (address.c_str()));
    webkit_policy_decision_use (decision);
    return TRUE;
}

GtkWidget* createWebView (WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

void loadChanged (WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_STARTED)
    {
        state.loadFailed = false;
        const char* address = webkit_web_view_get_uri (view);
        state.loadingAddress = address != nullptr ? address : "";
    }
    else if (event == WEBKIT_LOAD_FINISHED)
    {
        state.loadingAddress.clear();
        if (std::exchange (state.restoring, false))
            return;
        if (!state.loadFailed)
            sendEvent ("finished", oneLine (webkit_web_view_get_uri (view)));
    }
}

gboolean loadFailed (WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer)
{
    state.loadFailed = true;
    state.loadingAddress.clear();
    if (state.restoring)
        return TRUE;
    // A load that the user stopped or that the rules cut short is no failure of the page.
    const bool cancelled =
        g_error_matches (error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches (error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (!cancelled)
        sendEvent ("failed", oneLine (failingUri), oneLine (error != nullptr ? error->message : ""));
    // The librarian shows its own text in place of WebKit's error page.
    return TRUE;
}

void webProcessEnded()
{
    sendEvent ("ended");
    quit();
}

// Where the server sends the first request of ADDRESS, when it redirects it (empty otherwise).
std::string redirectTarget (SoupMessage* message)
{
    if (!SOUP_STATUS_IS_REDIRECTION (message->status_code))
        return {};
    const char* location = soup_message_headers_get_one (message->response_headers, "Location");
    if (location == nullptr)
        return {};
    auto* target = soup_uri_new_with_base (soup_message_get_uri (message), location);
    if (target == nullptr)
        return location;
    auto* text = soup_uri_to_string (target, FALSE);
    std::string address (text != nullptr ? text : location);
    g_free (text);
    soup_uri_free (target);
    return address;
}

// The headers are all the probe needs: it keeps where they lead and reads no body.
void probeGotHeaders (SoupMessage* message, gpointer)
{
    g_object_set_data_full (G_OBJECT (message), "target", g_strdup (redirectTarget (message).c_str()), g_free);
    soup_session_cancel_message (state.probeSession, message, SOUP_STATUS_CANCELLED);
}

void probeAnswered (SoupSession*, SoupMessage* message, gpointer)
{
    if (state.quitting)
        return;
    const auto* target = static_cast<const char*> (g_object_get_data (G_OBJECT (message), "target"));
    if (target == nullptr || *target == 0 || x38200_twitter_browser::isAllowedNavigation (target))
    {
        webProcessEnded();
        return;
    }
    sendEvent ("refused", oneLine (target));

    // A new web process shows the page that was there before, at once and without a report: the
    // history stays as it was, and the librarian says that the page could not be loaded.
    state.restoring = true;
    if (auto* shown = webkit_back_forward_list_get_current_item (webkit_web_view_get_back_forward_list (state.view)))
        webkit_web_view_go_to_back_forward_list_item (state.view, shown);
    else
        webkit_web_view_load_uri (state.view, x38200_twitter_browser::BlankAddress);
}

void webProcessTerminated (WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer)
{
    if (state.quitting)
        return;
    const auto address = std::move (state.loadingAddress);
    state.loadingAddress.clear();
    if (reason != WEBKIT_WEB_PROCESS_CRASHED || address.empty())
    {
        webProcessEnded();
        return;
    }
    // Ask the server where the page that was loading led, without following it and without
    // cookies: a redirect to a refused address is reported as a refusal.
    if (state.probeSession == nullptr)
        state.probeSession = soup_session_new_with_options (
            SOUP_SESSION_TIMEOUT, 10, SOUP_SESSION_IDLE_TIMEOUT, 10, SOUP_SESSION_USER_AGENT,
            webkit_settings_get_user_agent (webkit_web_view_get_settings (state.view)), nullptr);
    auto* message = soup_message_new ("GET", address.c_str());
    if (message == nullptr)
    {
        webProcessEnded();
        return;
    }
    soup_message_set_flags (message, SOUP_MESSAGE_NO_REDIRECT);
    g_signal_connect (message, "got-headers", G_CALLBACK (probeGotHeaders), nullptr);
    soup_session_queue_message (state.probeSession, message, probeAnswered, nullptr);
}

void downloadStarted (WebKitWebContext*, WebKitDownload* download, gpointer)
{
    webkit_download_cancel (download);
}

gboolean terminateRequested (gpointer)
{
    quit();
    return G_SOURCE_REMOVE;
}
} // namespace

int main (int argc, char** argv)
{
    // The parent's death ends this program (and so WebKit's processes) as if it had been asked to.
    const auto parent = ::getppid();
    ::prctl (PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        return 0;
    std::signal (SIGPIPE, SIG_IGN);

    // The protocol moves to descriptors of its own that WebKit's processes do not inherit; their
    // standard input and output become /dev/null and standard error.
    state.commandInput = ::fcntl (STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    state.eventOutput = ::fcntl (STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (state.commandInput < 0 || state.eventOutput < 0)
        return 1;
    const int nothing = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0)
        ::dup2 (nothing, STDIN_FILENO);
    ::dup2 (STDERR_FILENO, STDOUT_FILENO);

    // Embedding is X11's: use GDK's X11 back end also on a Wayland desktop.
    gdk_set_allowed_backends ("x11");
    if (!gtk_init_check (&argc, &argv))
    {
        std::fputs ("tarnombi-webview: no display\n", stderr);
        return 2;
    }

    auto* context = webkit_web_context_new_ephemeral();
    g_signal_connect (context, "download-started", G_CALLBACK (downloadStarted), nullptr);

    auto* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy (settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically (settings, FALSE);

    auto* view =
        WEBKIT_WEB_VIEW (g_object_new (WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    state.view = view;
    g_signal_connect (view, "decide-policy", G_CALLBACK (decidePolicy), nullptr);
    g_signal_connect (view, "create", G_CALLBACK (createWebView), nullptr);
    g_signal_connect (view, "load-changed", G_CALLBACK (loadChanged), nullptr);
    g_signal_connect (view, "load-failed", G_CALLBACK (loadFailed), nullptr);
    g_signal_connect (view, "web-process-terminated", G_CALLBACK (webProcessTerminated), nullptr);

    auto* plug = gtk_plug_new (0);
    gtk_container_add (GTK_CONTAINER (plug), GTK_WIDGET (view));
    gtk_widget_show_all (plug);
    g_signal_connect (plug, "destroy", G_CALLBACK (+[] (GtkWidget*, gpointer) { quit(); }), nullptr);

    g_unix_fd_add (state.commandInput, (GIOCondition) (G_IO_IN | G_IO_HUP | G_IO_ERR), inputReady, nullptr);
    g_unix_signal_add (SIGTERM, terminateRequested, nullptr);
    g_unix_signal_add (SIGINT, terminateRequested, nullptr);

    sendEvent ("ready", std::to_string ((unsigned long) gtk_plug_get_id (GTK_PLUG (plug))));
    gtk_main();

    if (state.probeSession != nullptr)
        soup_session_abort (state.probeSession);
    g_clear_object (&state.probeSession);
    g_object_unref (settings);
    g_object_unref (context);
    return 0;
}
