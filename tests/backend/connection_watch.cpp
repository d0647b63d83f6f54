/*
 * Gives each HTTP connection a deadline and cuts its socket once it passes. An interposed accept
 * records the socket just accepted on this thread, and WatchedPool::enqueue ties the job it queues
 * to that socket. A worker runs the job through ConnectionWatch::serve, which registers a Conn
 * holding a duplicate descriptor and points a thread-local at it. During the request the static
 * hooks readingBody, handling and answered rearm or disarm the deadline through that thread-local.
 * A watcher thread checks every 50 ms and shuts down sockets that are due, and stopping() makes
 * every armed deadline due at once.
 */
#include "connection_watch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <vector>

namespace {

// Per thread: on the accepting thread the socket it last accepted; on a worker the Conn it is
// serving.
thread_local int tl_accepted = -1;
thread_local standin::ConnectionWatch::Conn *tl_conn = nullptr;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The server library accepts on one thread and queues the socket right after: keeping the
// last accepted socket here lets the queue tie each connection to its socket.
extern "C" int accept(int fd, struct sockaddr *__restrict addr, socklen_t *__restrict len)
{
    // accept4 with no flags acts like accept; calling accept here would re-enter this same
    // function.
    int s = ::accept4(fd, addr, len, 0);
    tl_accepted = s;
    return s;
}

namespace standin {

namespace {

class WatchedPool : public httplib::TaskQueue {
public:
    WatchedPool(ConnectionWatch &watch, size_t workers) : watch_(watch)
    {
        for (size_t i = 0; i < workers; ++i)
            threads_.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> fn) override
    {
        // The socket is taken and reset to -1, so a job queued without a fresh accept gets -1 and
        // is served with no socket to cut.
        int socket = tl_accepted;
        tl_accepted = -1;
        {
            std::lock_guard<std::mutex> lock(mu_);
            jobs_.push_back({socket, std::move(fn)});
        }
        ready_.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mu_);
            done_ = true;
        }
        ready_.notify_all();
        for (auto &t : threads_)
            t.join();
        threads_.clear();
    }

private:
    struct Job {
        int socket;
        std::function<void()> fn;
    };

    // After done_ is set workers still drain queued jobs and exit only once the queue is empty.
    void work()
    {
        while (true) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mu_);
                ready_.wait(lock, [this] { return done_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            watch_.serve(job.socket, job.fn);
        }
    }

    ConnectionWatch &watch_;
    std::mutex mu_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool done_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

ConnectionWatch::ConnectionWatch(int64_t headSeconds, int64_t bodySeconds)
    : headMs_(headSeconds * 1000), bodyMs_(bodySeconds * 1000), watcher_([this] { run(); })
{
}

// quit_ is set under the lock and the watcher woken, so join does not wait for the 50 ms poll.
ConnectionWatch::~ConnectionWatch()
{
    {
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
    }
    wake_.notify_all();
    watcher_.join();
}

// The caller owns the returned queue.
httplib::TaskQueue *ConnectionWatch::newQueue(size_t workers)
{
    return new WatchedPool(*this, workers);
}

void ConnectionWatch::serve(int socket, const std::function<void()> &work)
{
    Conn c;
    c.watch = this;
    // The duplicate descriptor lets the watcher shut the socket down, and closing it afterwards
    // does not close the server library's own descriptor.
    c.fd = socket >= 0 ? ::dup(socket) : -1;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // While stopping, the deadline is already due, so the watcher cuts the connection on its
        // next pass.
        c.deadline = nowMs() + (stopping_ ? 0 : headMs_);
        conns_.insert(&c);
    }
    // c lives on this stack frame; it is removed from conns_ under the lock before the frame ends,
    // so the watcher never sees it afterwards.
    tl_conn = &c;
    work();
    tl_conn = nullptr;
    {
        std::lock_guard<std::mutex> lock(mu_);
        conns_.erase(&c);
    }
    if (c.fd >= 0)
        ::close(c.fd);
}

void ConnectionWatch::arm(Conn &c, int64_t fromNowMs)
{
    std::lock_guard<std::mutex> lock(mu_);
    // A negative time stores 0, which the watcher treats as unarmed: handling uses this so a
    // running handler is never cut.
    c.deadline = fromNowMs < 0 ? 0 : nowMs() + fromNowMs;
}

void ConnectionWatch::handling()
{
    if (tl_conn)
        tl_conn->watch->arm(*tl_conn, -1);
}

void ConnectionWatch::readingBody()
{
    if (tl_conn)
        tl_conn->watch->arm(*tl_conn, tl_conn->watch->bodyMs_);
}

void ConnectionWatch::answered()
{
    if (!tl_conn)
        return;
    ConnectionWatch *w = tl_conn->watch;
    bool stopping;
    {
        std::lock_guard<std::mutex> lock(w->mu_);
        stopping = w->stopping_;
    }
    // While stopping, a moment to send the answer, then the connection goes.
    w->arm(*tl_conn, stopping ? 1000 : w->headMs_);
}

// Only armed connections are made due; one whose handler is running keeps going until answered
// gives it one second.
void ConnectionWatch::stopping()
{
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
        for (Conn *c : conns_) {
            if (c->deadline != 0)
                c->deadline = nowMs();
        }
    }
    wake_.notify_all();
}

void ConnectionWatch::run()
{
    std::unique_lock<std::mutex> lock(mu_);
    while (!quit_) {
        int64_t now = nowMs();
        for (Conn *c : conns_) {
            // The deadline is reset to 0 after shutdown, so each socket is cut only once.
            if (c->deadline != 0 && c->deadline <= now) {
                if (c->fd >= 0)
                    ::shutdown(c->fd, SHUT_RDWR);
                c->deadline = 0;
            }
        }
        // A notify wakes the loop early; otherwise deadlines are checked every 50 ms, so a cut may
        // come up to about 50 ms late.
        wake_.wait_for(lock, std::chrono::milliseconds(50));
    }
}

}  // namespace standin
