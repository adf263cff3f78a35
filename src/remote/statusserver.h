#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;
class RunStatusBuilder;
struct RunStatus;

// The read-only status page: a small HTTP server that serves the page, its style and
// script, the status as JSON and the timeline as SVG. Nothing it serves can start, stop
// or change anything: GET and HEAD only. On the loopback address it needs no token; on
// any other it needs a token file, and every request then carries the token (but those of
// the style and the script, which hold nothing of the run).
//
// What a client can make it do is bounded: MaxConnections open at once (more get 503),
// MaxRequestBytes a request (more get 413), IdleTimeout without a request (then closed).
class StatusServer : public QObject
{
    Q_OBJECT

public:
    // Configuration keys.
    static const QString PortKey; // REMOTE_VIEW_PORT: the server is off without it; 0 takes a free port
    static const QString AddressKey; // REMOTE_VIEW_ADDRESS, default 127.0.0.1
    static const QString TokenFileKey; // REMOTE_VIEW_TOKEN_FILE

    // The paths served.
    static inline const QString PagePath = QStringLiteral("/");
    static inline const QString StylePath = QStringLiteral("/status.css");
    static inline const QString ScriptPath = QStringLiteral("/status.js");
    static inline const QString JsonPath = QStringLiteral("/status.json");
    static inline const QString SvgPath = QStringLiteral("/timeline.svg");
    static inline const QString TokenQuery = QStringLiteral("token");

    static constexpr int MaxConnections = 64;
    static constexpr int MaxRequestBytes = 64 * 1024;
    static constexpr int IdleTimeoutMs = 15000;
    static constexpr int MinTokenLength = 16;

    struct Settings
    {
        bool enabled = false;
        QString address = QStringLiteral("127.0.0.1");
        QString port;
        QString tokenFile;
    };
    static Settings fromConfig();

    explicit StatusServer(RunStatusBuilder &status, QObject *parent = nullptr);
    ~StatusServer() override;

    // Starts listening; false, with the reason in errorString(), when it is refused.
    bool start(const Settings &settings);
    QString errorString() const { return m_error; }
    bool isListening() const;
    // The page's address, without the token.
    QUrl url() const;
    bool needsToken() const { return !m_tokenHash.isEmpty(); }
    // Requests answered, whatever the answer.
    quint64 requestsServed() const { return m_served; }

    // The JSON document of a status.
    static QByteArray json(const RunStatus &s);

private:
    struct Reply
    {
        int status = 200;
        QByteArray type;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    void serve(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    Reply replyTo(const QHttpServerRequest &request);
    bool tokenAccepted(const QHttpServerRequest &request) const;
    bool hostAccepted(const QHttpServerRequest &request) const;
    bool readToken(const QString &path);
    QByteArray page() const;
    static Reply text(int status, const QString &msg);

    RunStatusBuilder &m_status;
    std::unique_ptr<QHttpServer> m_http;
    QTcpServer *m_tcp = nullptr;
    QHostAddress m_address;
    QString m_error;
    QByteArray m_tokenHash; // SHA-256 of the token; empty when none is needed
    QByteArray m_page; // the page with its texts in the interface language
    quint64 m_served = 0;
    quint64 m_jsonGeneration = 0;
    QByteArray m_json;
    quint64 m_svgGeneration = 0;
    QByteArray m_svg;
};
