/*
 * Uses a self-pipe. The signal handler writes one byte to a non-blocking pipe, and a socket
 * notifier on the read end drains it and emits requested() from the event loop.
 */
#include "termination.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_writeFd = -1;

void onSignal(int)
{
    const char c = 1;
    // Only write() is called here, as it may be used in a handler. When the pipe is full the byte
    // is simply lost, since a pending byte already wakes the loop.
    if (g_writeFd >= 0)
        [[maybe_unused]] auto n = ::write(g_writeFd, &c, 1);
}

} // namespace

TerminationWatch::TerminationWatch(QObject *parent) : QObject(parent)
{
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    g_writeFd = m_fds[1];
    auto *notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Drains everything, so several signals arriving together produce one requested().
        while (::read(m_fds[0], buf, sizeof buf) > 0) {
        }
        emit requested();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

TerminationWatch::~TerminationWatch()
{
    if (m_fds[0] < 0)
        return;
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    g_writeFd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}
