#pragma once

#include <QObject>

// Turns SIGTERM and SIGINT into a normal end of the event loop: the handler only
// writes to a pipe, and the loop then emits requested() on the main thread, where
// the window is closed and the application shuts down as after a user's close.
class TerminationWatch : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatch(QObject *parent = nullptr);
    ~TerminationWatch() override;
    bool isWatching() const { return m_fds[0] >= 0; }

signals:
    void requested();

private:
    int m_fds[2] = {-1, -1};
};
