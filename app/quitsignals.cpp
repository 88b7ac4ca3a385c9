#include "quitsignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace rovi {

namespace {

// The handler only writes a byte; the event loop does the rest.
int g_quit_pipe[2] = {-1, -1};
bool g_quitting = false;

void OnQuitSignal(int)
{
    const char byte = 1;
    (void)!::write(g_quit_pipe[1], &byte, 1);
}

// A box may be waiting for an answer when the signal comes, the start's
// open-failure box even before the main loop runs: each is answered as its
// Escape key would answer it, so the code that asked goes on, and the
// window is closed. Quitting is said here too, as closing the last window
// ends nothing before the main loop has started.
void Quit(QWidget *window)
{
    g_quitting = true;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            dialog->reject();
    }
    // A window that waits to close (a sweep setting the power back) closes
    // itself when it is done, and the program ends with it.
    if (window->close())
        QCoreApplication::quit();
}

} // namespace

bool QuitSignalled()
{
    return g_quitting;
}

void QuitOnSignals(QWidget *window)
{
    if (g_quit_pipe[0] < 0 && ::pipe(g_quit_pipe) != 0)
        return;
    ::fcntl(g_quit_pipe[0], F_SETFL, ::fcntl(g_quit_pipe[0], F_GETFL) | O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_quit_pipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        // The bytes are taken, or the notifier would fire again at once.
        char bytes[16];
        while (::read(g_quit_pipe[0], bytes, sizeof bytes) > 0) {
        }
        Quit(window);
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // One ignored (nohup, a background job) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

} // namespace rovi
