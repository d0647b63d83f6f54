/*
 * Runs a small HTTP/1.1 responder that tests script and inspect. The constructor listens on a free
 * port. Each accepted socket collects bytes until its head and declared body are complete. The
 * parsed request is then appended to the log and answered with the answer scripted for its exact
 * path, or else the general one. The answer is chosen when a request completes, so a setAnswer
 * between calls affects only later requests. Partial bytes are kept per socket across readyRead
 * signals and dropped when that socket disconnects.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A small HTTP/1.1 server on a loopback address (127.0.0.1 unless told) that answers every request with the answer
// its owner scripted (status, content type, body) and records what it received.
// One request per connection; the answer closes it.
class ScriptedHttpServer
{
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Names match without case, and every repeat is kept in arrival order, so a test can tell
        // a replaced header from one that was sent twice.
        QList<QByteArray> headerValues(const QByteArray &name) const
        {
            QList<QByteArray> out;
            for (const auto &h : headers)
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    out.append(h.second);
            return out;
        }
        // Gives the first value only; an absent header gives an empty array.
        QByteArray header(const QByteArray &name) const { return headerValues(name).value(0); }
    };

    struct Answer {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
    };

    // Port 0 lets the system pick a free port, which port() and url() then report; a failure to
    // listen shows only through isListening().
    explicit ScriptedHttpServer(const QHostAddress &address = QHostAddress::LocalHost)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // A loop drains all pending connections, since one newConnection signal can stand for
            // several.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(address, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(m_server.serverAddress().toString()).arg(port()).arg(path);
    }

    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    void setAnswer(int status, const QByteArray &contentType, const QByteArray &body)
    {
        m_answer = Answer{status, contentType, body, {}};
    }

    // An answer for one path only, ahead of the general one.
    void setAnswerFor(const QByteArray &path, Answer answer) { m_byPath.insert(path, std::move(answer)); }

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void serve(QTcpSocket *socket)
    {
        // When the client goes away its buffer is dropped and the socket deleted later, so an
        // early close leaves no state behind.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive over several readyRead signals, so the bytes gather in this
            // socket's buffer until they form a whole request.
            QByteArray *buffer = &m_buffers[socket];
            buffer->append(socket->readAll());
            // The head ends at the first blank line; until that has arrived nothing is parsed.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            // Lines are split on LF alone and then trimmed, which also removes the CR of each
            // CRLF.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            // "GET /api/x?a=1 HTTP/1.1" gives the method GET and the path "/api/x?a=1", with the
            // query kept.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            // Without a Content-Length header the body counts as empty.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                // Lines with no colon, or with one in first place, have no name and are skipped.
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                r.headers.append({name, value});
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // Waits for the whole body: if the head ends at offset 100 and Content-Length is 20,
            // then 124 bytes must be buffered.
            if (buffer->size() < end + 4 + length)
                return;
            r.body = buffer->mid(end + 4, length);
            // Any bytes past the declared body go with the rest of the buffer.
            buffer->clear();
            m_requests.append(r);
            // An answer set for this exact raw path, query included, wins over the general one.
            respond(socket, m_byPath.value(r.path, m_answer));
        });
    }

    void respond(QTcpSocket *socket, const Answer &a)
    {
        // The reason phrase is always "Scripted"; only the number carries meaning.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Scripted\r\n";
        if (!a.contentType.isEmpty())
            head += "Content-Type: " + a.contentType + "\r\n";
        for (const auto &h : a.extraHeaders)
            head += h.first + ": " + h.second + "\r\n";
        // Content-Length always equals the body's size, and Connection: close is always sent, so
        // the client reads exactly one answer.
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        socket->write(a.body);
        // Qt's disconnectFromHost sends any pending bytes before it closes the connection.
        socket->disconnectFromHost();
    }

    // Used for every path that has no answer of its own; by default it is 200 with a JSON type and
    // an empty body.
    Answer m_answer;
    // These exact-path answers stay set for the server's lifetime, because nothing here removes
    // them.
    QHash<QByteArray, Answer> m_byPath;
    // Requests are listed in the order they completed, and the list is kept until clearRequests.
    QList<Request> m_requests;
    // Holds the partial request bytes of each open socket.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QTcpServer m_server; // last, so its sockets go before the state they use
};
