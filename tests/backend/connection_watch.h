// Bounds the time a connection may take to send a request's head and body, so that slow
// senders cannot hold every worker: a connection past its time is shut down.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace standin {

class ConnectionWatch {
public:
    ConnectionWatch(int64_t headSeconds, int64_t bodySeconds);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // A pool of workers for the server (which owns it); each connection is watched while
    // a worker serves it.
    httplib::TaskQueue *newQueue(size_t workers);

    // Called on the worker that serves the request.
    static void handling();     // the request is read: no bound while its answer is made
    static void readingBody();  // the body is being read
    static void answered();     // the next request's head is due

    // Cuts every connection that is not making an answer.
    void stopping();

    struct Conn {
        ConnectionWatch *watch = nullptr;
        int fd = -1;           // a duplicate of the socket, closed when the connection ends
        int64_t deadline = 0;  // steady milliseconds; 0: no bound
    };
    void serve(int socket, const std::function<void()> &work);

private:
    void arm(Conn &c, int64_t fromNowMs);
    void run();

    const int64_t headMs_, bodyMs_;
    std::mutex mu_;
    std::condition_variable wake_;
    std::set<Conn *> conns_;
    bool stopping_ = false;
    bool quit_ = false;
    std::thread watcher_;
};

}  // namespace standin
