#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port) served from its own thread, plus a gate that
// holds requests until the test lets them go.
#include <httplib.h>

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace testing {

class LoopbackServer {
public:
    LoopbackServer()
    {
        server.set_keep_alive_max_count(100);
        server.set_keep_alive_timeout(1); // stop() waits for idle connections this long
    }
    ~LoopbackServer() { stop(); }

    bool start()
    {
        m_port = server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 200 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return server.is_running();
    }

    void stop()
    {
        releaseAll();
        if (m_thread.joinable()) {
            server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    QUrl url(const QString& pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
    }

    // Held requests: a handler calls hold(tag) and waits until the test releases that tag (a
    // release may come before the request does). Tags keep one test's releases from another's.
    void hold(int tag)
    {
        std::unique_lock lock(m_mutex);
        m_arrivals.push_back(tag);
        ++m_inFlight;
        m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
        m_cv.wait_for(lock, std::chrono::seconds(20), [this, tag] { return m_all || m_released.count(tag) > 0; });
        --m_inFlight;
    }
    void release(int tag)
    {
        std::lock_guard lock(m_mutex);
        m_released.insert(tag);
        m_cv.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard lock(m_mutex);
        m_all = true;
        m_cv.notify_all();
    }
    std::vector<int> arrivals() const
    {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    int arrivalCount() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_arrivals.size());
    }
    int maxInFlight() const
    {
        std::lock_guard lock(m_mutex);
        return m_maxInFlight;
    }

    std::atomic<int> hits {0};
    httplib::Server server;

private:
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int> m_arrivals;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    std::set<int> m_released;
    bool m_all = false;
};

// A body without end, counted as the server's thread hands it to its socket; that thread may go
// on writing after a test has ended, so each test stops the streams it started.
struct EndlessStream {
    std::atomic<bool> stop {false};
    std::atomic<int> streams {0};
    std::atomic<qint64> sent {0}; // bytes the peer has handed to its socket

    // Keeps the calling (main) thread busy until the peer has sent `flood` bytes more, or has
    // been stuck for ten looks in a row (its socket full because nobody takes more); returns
    // the bytes sent meanwhile.
    qint64 sentWhileBusy(qint64 flood) const
    {
        const qint64 before = sent;
        qint64 last = -1;
        for (int still = 0; still < 10 && sent - before < flood;) {
            const qint64 now = sent;
            still = now == last ? still + 1 : 0;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return sent - before;
    }
};

} // namespace testing
