/*
 * Serves the run's status for reading over HTTP: a page with its style and script, a JSON document
 * and an SVG timeline. start() checks the address, port and token file before it listens, then
 * binds a TCP server with limits of its own to the HTTP server, which hands requests to serve().
 * replyTo() chooses the answer by host, token, method and path, in that order, and serve() writes
 * it. The JSON and the SVG are kept together with the generation of the builder's snapshot and
 * made anew when that number has moved on. An empty m_tokenHash means that no token is asked for,
 * and the check of the Host header then takes its place.
 */
#include "statusserver.h"

#include "app/config.h"
#include "remote/runstatus.h"
#include "remote/runstatusbuilder.h"
#include "remote/timelinesvg.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDevice>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

const QString StatusServer::PortKey = QStringLiteral("REMOTE_VIEW_PORT");
const QString StatusServer::AddressKey = QStringLiteral("REMOTE_VIEW_ADDRESS");
const QString StatusServer::TokenFileKey = QStringLiteral("REMOTE_VIEW_TOKEN_FILE");

namespace {

const QString PageResource = QStringLiteral(":/remote/page/index.html");
const QString StyleResource = QStringLiteral(":/remote/page/status.css");
const QString ScriptResource = QStringLiteral(":/remote/page/status.js");
constexpr int LingerMs = 2000; // a refused client's rest is read and dropped this long before the close

const QByteArray Html = "text/html; charset=utf-8";
const QByteArray Css = "text/css; charset=utf-8";
const QByteArray Js = "text/javascript; charset=utf-8";
const QByteArray Json = "application/json";
const QByteArray Svg = "image/svg+xml";
const QByteArray Text = "text/plain; charset=utf-8";

// Sent with every answer: nothing is cached, framed, sniffed or told where it came from,
// and the page runs only its own script.
const std::pair<const char *, const char *> CommonHeaders[] = {
    { "Cache-Control", "no-store" },
    { "X-Content-Type-Options", "nosniff" },
    { "X-Frame-Options", "DENY" },
    { "Referrer-Policy", "no-referrer" },
    { "Content-Security-Policy",
        "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:; "
        "base-uri 'none'; form-action 'none'; frame-ancestors 'none'" },
};

// Needed for the answers refuse() writes by hand; those that go through the HTTP responder get
// their phrase from Qt.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// A resource that cannot be opened gives an empty array, the same as an empty one; callers are not
// told the difference.
QByteArray readResource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The answer a client gets when the server will not read its request: written on the
// socket itself, then the connection is closed once the client had time to read it.
void refuse(QTcpSocket *socket, int status, const QByteArray &msg)
{
    // Takes away every reader of the socket, the guard's and the HTTP server's alike. Qt skips a
    // slot disconnected while the signal is still being delivered, so the HTTP server does not get
    // to parse the chunk that led to the refusal.
    QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    // What the client goes on sending is read and dropped, because closing a TCP socket with
    // unread data can reset the connection and lose the answer on its way.
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // The length counts the newline added after msg: the 24 characters of "This is no HTTP
    // request." go out as 25 bytes.
    out += "Content-Type: " + Text + "\r\nContent-Length: " + QByteArray::number(msg.size() + 1)
        + "\r\nConnection: close\r\n\r\n" + msg + '\n';
    socket->write(out);
    // With the socket as context the timer is dropped if the client leaves first.
    // disconnectFromHost() still sends what is waiting to be written, which abort() would throw
    // away.
    QTimer::singleShot(LingerMs, socket, [socket] { socket->disconnectFromHost(); });
}

// Keeps every connection within bounds: how many are open, how much one request may
// hold, and how long one may stay without a word.
class BoundedTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    // Stands in for Qt's own handling, which would queue each socket at once. A refused socket is
    // neither counted nor queued, so the HTTP server never hears of it; it goes away through the
    // disconnected signal like the others.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (m_open >= StatusServer::MaxConnections) {
            refuse(socket, 503, "Too many connections; try again later.");
            return;
        }
        ++m_open;
        // Tied to the end of the socket object, which comes once however the connection ends, so
        // each increment has exactly one decrement.
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        watch(socket);
        // Must come after watch(): handing the socket over lets the HTTP server connect its
        // reader, and the guard has to be connected ahead of it.
        addPendingConnection(socket);
    }

private:
    // State of one connection, shared by the lambdas connected to its socket and freed with the
    // last of them.
    struct Guard
    {
        qint64 received = 0; // bytes of the request under way
        qint64 leftUnread = 0; // what the HTTP server left in the socket after its last read
        bool following = false;
        QTimer idle;
    };

    // Connected before the HTTP server's own reader, so it sees every chunk first.
    void watch(QTcpSocket *socket)
    {
        auto g = std::make_shared<Guard>();
        g->idle.setSingleShot(true);
        g->idle.setInterval(StatusServer::IdleTimeoutMs);
        // Captures the socket and not g: a timer whose own connection held the guard would keep
        // itself alive for good. abort() closes at once, without waiting for unsent data.
        connect(&g->idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        g->idle.start();
        // Bytes going out mean that a request is being answered, so the count starts again at 0
        // for the next request on a connection kept open. A slow download also counts as activity.
        connect(socket, &QIODevice::bytesWritten, socket, [g] {
            g->received = 0;
            g->idle.start();
        });
        connect(socket, &QIODevice::readyRead, socket, [this, socket, g] {
            const qint64 available = socket->bytesAvailable();
            // True for the first chunk of a request; later chunks may begin anywhere in it and
            // cannot be judged by their first bytes.
            const bool starting = g->received == 0;
            // bytesAvailable() includes what was left from before, so that part is taken off: with
            // 200 bytes left unread and 500 available now, 300 are new. The lower bound of 0 keeps
            // the count from falling when less is there than was left.
            g->received += std::max<qint64>(0, available - g->leftUnread);
            g->idle.start();
            // Qt calls slots in the order they were connected, so this one, connected during the
            // first signal, comes last. It is first called with the next signal, and the flag
            // keeps later chunks from connecting it again.
            if (!g->following) {
                // After the HTTP server's reader, which was connected once this socket was handed over.
                g->following = true;
                connect(
                    socket, &QIODevice::readyRead, socket, [socket, g] { g->leftUnread = socket->bytesAvailable(); });
            }
            // A request of exactly MaxRequestBytes still passes. The return matters: without it a
            // first chunk that is too large could be refused a second time below.
            if (g->received > StatusServer::MaxRequestBytes) {
                refuse(socket, 413, "The request is too large.");
                return;
            }
            // peek() leaves the bytes in the socket, so the HTTP server still reads the request
            // from its start.
            if (starting && !looksLikeRequest(socket->peek(16)))
                refuse(socket, 400, "This is no HTTP request.");
        });
    }

    // A request line begins with its method in capitals and a blank (empty lines before it are allowed).
    static bool looksLikeRequest(QByteArray head)
    {
        while (head.startsWith("\r\n"))
            head.remove(0, 2);
        // Counts the capitals at the start: "GET / HTTP/1.1" stops at the blank with i = 3 and
        // passes, while "get /" or a binary first byte stops at i = 0 and is refused.
        int i = 0;
        while (i < head.size() && head[i] >= 'A' && head[i] <= 'Z')
            ++i;
        // A first chunk of "GE" ends here and is let through; the rest is left to the HTTP
        // server's parser, as later chunks are not looked at.
        if (i == head.size())
            return true; // too little yet to tell
        return i > 0 && head[i] == ' ';
    }

    // Sockets handed to the HTTP server and not yet destroyed.
    int m_open = 0;
};

} // namespace

// The port stays text, so that start() can quote what was written when it is no number. A port
// left out or blank leaves the server disabled; an address left out keeps the default of Settings.
StatusServer::Settings StatusServer::fromConfig()
{
    Settings s;
    s.port = Config::value(PortKey, QString()).trimmed();
    s.enabled = !s.port.isEmpty();
    s.address = Config::value(AddressKey, s.address).trimmed();
    s.tokenFile = Config::value(TokenFileKey, QString()).trimmed();
    return s;
}

StatusServer::StatusServer(RunStatusBuilder &status, QObject *parent)
    : QObject(parent)
    , m_status(status)
{ }

// Defined here, where QHttpServer is a complete type, as deleting what m_http holds requires.
StatusServer::~StatusServer() = default;

bool StatusServer::isListening() const
{
    return m_tcp && m_tcp->isListening();
}

QUrl StatusServer::url() const
{
    if (!isListening())
        return QUrl();
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(m_address.toString());
    // The port really bound: for a configured port of 0 the system picks a free one, which the
    // settings cannot tell.
    u.setPort(m_tcp->serverPort());
    u.setPath(PagePath);
    return u;
}

// Sets m_tokenHash as its last step, so a failure leaves it as start() cleared it and the reason
// in m_error. The hash is kept, not the token itself.
bool StatusServer::readToken(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = tr("The status page is not started: its token file [%1] cannot be read.").arg(path);
        return false;
    }
#ifdef Q_OS_UNIX
    // Like a key: a token that others can read is no secret.
    if (f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        m_error = tr("The status page is not started: its token file [%1] can be read by other users; make it "
                     "readable by you alone (chmod 600).")
                      .arg(path);
        return false;
    }
#endif
    // The token is the first line, read up to 4096 bytes; later lines are ignored. Trimming comes
    // before the length test, so blanks around the token and the line's end do not count towards
    // MinTokenLength.
    const QByteArray token = f.readLine(4096).trimmed();
    if (token.size() < MinTokenLength) {
        m_error = tr("The status page is not started: the token in [%1] is shorter than %2 characters.")
                      .arg(path)
                      .arg(MinTokenLength);
        return false;
    }
    m_tokenHash = QCryptographicHash::hash(token, QCryptographicHash::Sha256);
    return true;
}

// Returns false with the reason in m_error. The checks come before any server is made, so bad
// settings open no port.
bool StatusServer::start(const Settings &settings)
{
    m_error.clear();
    m_tokenHash.clear();
    // QHostAddress parses numeric addresses and looks up no names, so this one name is translated
    // by hand, to the IPv4 loopback address.
    if (settings.address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        m_address = QHostAddress(QHostAddress::LocalHost);
    } else if (!m_address.setAddress(settings.address)) {
        m_error = tr("The status page is not started: [%1] is no address (%2).").arg(settings.address, AddressKey);
        return false;
    }
    bool isNumber = false;
    const uint port = settings.port.toUInt(&isNumber, 10);
    // The upper bound keeps the later cast to quint16 from wrapping: 65616 would otherwise become
    // port 80. Negative numbers and an empty text already fail in toUInt().
    if (!isNumber || port > 65535) {
        m_error = tr("The status page is not started: [%1] is no port (%2).").arg(settings.port, PortKey);
        return false;
    }
    if (!settings.tokenFile.isEmpty()) {
        if (!readToken(settings.tokenFile))
            return false;
    } else if (!m_address.isLoopback()) {
        m_error = tr("The status page is not started: it would listen on %1, which is not the loopback address, and "
                     "that needs a token file (%2).")
                      .arg(m_address.toString(), TokenFileKey);
        return false;
    }

    m_http = std::make_unique<QHttpServer>();
    // No routes are registered, so requests of any path and method end up here and replyTo() alone
    // decides about them.
    m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        serve(request, std::move(responder));
    });
    m_tcp = new BoundedTcpServer(m_http.get());
    if (!m_tcp->listen(m_address, quint16(port))) {
        m_error = tr("The status page is not started: cannot listen on %1 port %2: %3.")
                      .arg(m_address.toString())
                      .arg(port)
                      .arg(m_tcp->errorString());
        // Deletes the TCP server as well, since it is a child of m_http. The message above has to
        // take its errorString() first, and m_tcp must be cleared so that isListening() does not
        // follow a dangling pointer.
        m_http.reset();
        m_tcp = nullptr;
        return false;
    }
    m_http->bind(m_tcp);
    // Built once for each start, so the page keeps the interface language of that moment.
    m_page = page();
    return true;
}

// A Bearer header takes precedence: when there is one, the query is not looked at, even if the
// header's token is wrong. The query serves a browser that opens the page by its address.
bool StatusServer::tokenAccepted(const QHttpServerRequest &request) const
{
    if (m_tokenHash.isEmpty())
        return true;
    QByteArray given;
    const QByteArray auth = request.value("Authorization").trimmed();
    if (auth.startsWith("Bearer "))
        given = auth.mid(7).trimmed();
    else
        given = request.query().queryItemValue(TokenQuery, QUrl::FullyDecoded).toUtf8();
    // Hashes of equal length compared in full, so the time taken tells nothing of the token.
    const QByteArray hash = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    // SHA-256 gives 32 bytes on both sides, so i stays within m_tokenHash. A bit that differs
    // anywhere stays set in diff, and there is no early way out of the loop.
    unsigned char diff = 0;
    for (int i = 0; i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(hash[i] ^ m_tokenHash[i]);
    return diff == 0;
}

StatusServer::Reply StatusServer::text(int status, const QString &msg)
{
    return Reply { status, Text, msg.toUtf8() + '\n', {} };
}

// Without a token the page is for this computer alone: a request must name it as its host,
// so that a web page elsewhere cannot read it through a name of its own that points here.
bool StatusServer::hostAccepted(const QHttpServerRequest &request) const
{
    if (!m_tokenHash.isEmpty())
        return true;
    // Cuts the header down to the bare host: "localhost:8080" gives "localhost" and "[::1]:8080"
    // gives "::1", whose own colons are why brackets are handled first. A missing header, or a
    // name that is no address, is not loopback and is turned down.
    QString host = QString::fromLatin1(request.value("Host")).trimmed().toLower();
    if (host.startsWith(QLatin1Char('['))) {
        host = host.mid(1, host.indexOf(QLatin1Char(']')) - 1);
    } else {
        const int colon = int(host.lastIndexOf(QLatin1Char(':')));
        if (colon >= 0)
            host.truncate(colon);
    }
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The token is tested before the method and the path, so a client without it gets 401 for an
// unknown path too and cannot find out which paths exist. The host test comes before even the
// style and the script.
StatusServer::Reply StatusServer::replyTo(const QHttpServerRequest &request)
{
    if (!hostAccepted(request))
        return text(403, tr("This status page answers only to requests for this computer (localhost)."));
    const QString path = request.url().path();
    // The style and the script are the same for everyone and tell nothing of the run; the
    // browser asks for them without the token, which it has only in the page's address.
    const bool asset = path == StylePath || path == ScriptPath;
    if (!asset && !tokenAccepted(request)) {
        Reply r = text(401, tr("This status page needs its token."));
        // HTTP requires a 401 to name the scheme it expects, just as a 405 must list the allowed
        // methods in Allow.
        r.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Bearer"));
        return r;
    }
    const auto method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        Reply r = text(405, tr("The status page can only be read (GET or HEAD)."));
        r.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET, HEAD"));
        return r;
    }
    if (path == PagePath || path == QLatin1String("/index.html"))
        return Reply { 200, Html, m_page, {} };
    if (path == StylePath)
        return Reply { 200, Css, readResource(StyleResource), {} };
    if (path == ScriptPath)
        return Reply { 200, Js, readResource(ScriptResource), {} };
    // Made once for each snapshot, however many clients ask.
    if (path == JsonPath) {
        // status() has to run before generation() is read, as it may take a new snapshot and raise
        // the number. Ten requests served from one snapshot find the same generation and share one
        // document.
        const RunStatus &s = m_status.status();
        if (m_json.isEmpty() || m_jsonGeneration != m_status.generation()) {
            m_json = json(s);
            m_jsonGeneration = m_status.generation();
        }
        return Reply { 200, Json, m_json, {} };
    }
    if (path == SvgPath) {
        // Called for its effect, not its result: it renews an outdated snapshot and so moves the
        // generation on. The drawing is then made from the timeline model itself.
        m_status.status();
        if (m_svg.isEmpty() || m_svgGeneration != m_status.generation()) {
            m_svg = TimelineSvg::draw(m_status.timeline());
            m_svgGeneration = m_status.generation();
        }
        return Reply { 200, Svg, m_svg, {} };
    }
    return text(404, tr("Nothing here; the status page is at %1 and its data at %2.").arg(PagePath, JsonPath));
}

void StatusServer::serve(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const Reply r = replyTo(request);
    ++m_served;
    // The responder writes as it is called, so the order is fixed: status line, headers, body.
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(r.status));
    responder.writeHeader("Content-Type", r.type);
    // Taken from r.body for HEAD as well, where the length is the one a GET would have.
    responder.writeHeader("Content-Length", QByteArray::number(r.body.size()));
    for (const auto &[key, value] : CommonHeaders)
        responder.writeHeader(key, value);
    for (const auto &[key, value] : r.headers)
        responder.writeHeader(key, value);
    // A HEAD request gets the headers of the GET alone.
    if (request.method() == QHttpServerRequest::Method::Head)
        responder.writeBody(QByteArray());
    else
        responder.writeBody(r.body);
}

QByteArray StatusServer::page() const
{
    // The page's texts in the interface language; %%NAME%% in the page stands for each.
    const std::pair<const char *, QString> texts[] = {
        { "LANG", tr("en", "the language code of the status page") },
        { "TITLE", tr("Zentrel run status") },
        { "ENTRY", tr("Entry") },
        { "HOLDER", tr("holder") },
        { "STAGE", tr("Stage") },
        { "WAITS", tr("Waits for") },
        { "PROGRESS", tr("Progress") },
        { "ENDS", tr("Ends about") },
        { "ALERTS", tr("Alerts") },
        { "NOALERTS", tr("None") },
        { "TIMELINE", tr("Timeline") },
        { "MARKS", tr("a set-up change by hand before the entry") },
        { "NOW", tr("now") },
        { "LOG", tr("Last lines of the log") },
        { "UPDATED", tr("Updated") },
        { "OFFLINE", tr("No answer from the program") },
        { "READONLY", tr("This page only shows the run; nothing here can change it.") },
    };
    // If the resource cannot be read the page is empty and the replacements below find nothing.
    QByteArray html = readResource(PageResource);
    for (const auto &[key, value] : texts)
        html.replace(QByteArray("%%") + key + "%%", value.toHtmlEscaped().toUtf8());
    return html;
}

namespace {

// There is no default, so that a compiler can warn when a new state is left out; Finished leaves
// the switch to reach the return that ends the function.
QString stateText(RunStatus::State s)
{
    switch (s) {
    case RunStatus::State::Idle:
        return StatusServer::tr("Idle");
    case RunStatus::State::Running:
        return StatusServer::tr("Running");
    case RunStatus::State::Prompt:
        return StatusServer::tr("Waiting for a set-up change");
    case RunStatus::State::LostLink:
        return StatusServer::tr("Waiting: the link is lost");
    case RunStatus::State::Held:
        return StatusServer::tr("Held");
    case RunStatus::State::Stopped:
        return StatusServer::tr("Stopped");
    case RunStatus::State::Failed:
        return StatusServer::tr("Failed");
    case RunStatus::State::Finished:
        break;
    }
    return StatusServer::tr("Finished");
}

// Takes the words made by RunStatusBuilder::waitsNow(). The last return is meant for "watch" but
// catches any unknown word, so a wait added there needs its own line here.
QString waitText(const QString &word)
{
    if (word == QLatin1String("holder"))
        return StatusServer::tr("the sample holder to stop");
    if (word == QLatin1String("mono"))
        return StatusServer::tr("the monochromator to stop");
    if (word == QLatin1String("prompt"))
        return StatusServer::tr("a set-up change to be confirmed");
    if (word == QLatin1String("dark"))
        return StatusServer::tr("the dark measurement");
    if (word == QLatin1String("measurement"))
        return StatusServer::tr("the measurement");
    if (word == QLatin1String("blocknum"))
        return StatusServer::tr("the number of blocks");
    if (word == QLatin1String("link"))
        return StatusServer::tr("the link to the target");
    return StatusServer::tr("a watch to let the run go on");
}

QString isoTime(const QDateTime &t)
{
    // Converted to a fixed offset because Qt writes a local time in ISO form without one: half
    // past six in the evening, nine hours ahead of UTC, ends in "18:30:00+09:00" and is clear to a
    // browser in another zone.
    return t.isValid() ? t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

// The time alone on the day of the snapshot; an end on another day (a night's run seen in
// the evening) tells its date too.
QString endText(const QDateTime &ends, const QDateTime &taken)
{
    if (!ends.isValid())
        return QString();
    const QDateTime local = ends.toLocalTime();
    const QString time = local.toString(QStringLiteral("HH:mm"));
    // For a snapshot taken at 22:00, an end at 23:10 is told as "23:10", while one at 06:30 the
    // next morning gets its date. Without a valid snapshot time the date is added too.
    if (taken.isValid() && local.date() == taken.toLocalTime().date())
        return time;
    return StatusServer::tr("%1 on %2").arg(time, QLocale().toString(local.date(), QLocale::ShortFormat));
}

} // namespace

// Words for programs stand beside texts for people: state and waits hold the fixed words,
// stateText and waitsText their translations.
QByteArray StatusServer::json(const RunStatus &s)
{
    QJsonObject o;
    o[QStringLiteral("state")] = RunStatus::word(s.state);
    o[QStringLiteral("stateText")] = stateText(s.state);
    o[QStringLiteral("reason")] = s.reason;
    if (s.current.position > 0) {
        const RunStatus::Entry &e = s.current;
        o[QStringLiteral("entry")] = QJsonObject { { QStringLiteral("position"), e.position },
            { QStringLiteral("holder"), e.holder }, { QStringLiteral("sample"), e.sample },
            { QStringLiteral("element"), e.element }, { QStringLiteral("edge"), e.edge },
            { QStringLiteral("file"), e.dataFile }, { QStringLiteral("state"), RunStatus::word(e.state) } };
    } else {
        o[QStringLiteral("entry")] = QJsonValue::Null;
    }
    // The number of entries, not the list; s.entries is not put into the document.
    o[QStringLiteral("entries")] = s.count;
    // Null stands for no running stage, since 0 is a valid stage number. Both branches are wrapped
    // because the conditional operator needs one common type.
    o[QStringLiteral("stage")] = s.stage >= 0 ? QJsonValue(s.stage) : QJsonValue(QJsonValue::Null);
    o[QStringLiteral("stageName")] = s.stageName;
    o[QStringLiteral("step")] = s.step;
    QStringList waitTexts;
    for (const QString &w : s.waits)
        waitTexts << waitText(w);
    o[QStringLiteral("waits")] = QJsonArray::fromStringList(s.waits);
    o[QStringLiteral("waitsText")] = waitTexts.join(QStringLiteral(", "));
    // Both progress values are fractions from 0 to 1, not percentages.
    o[QStringLiteral("progress")] = s.runFraction;
    o[QStringLiteral("entryProgress")] = s.entryFraction;
    o[QStringLiteral("ends")] = isoTime(s.ends);
    // Compared with the day the snapshot was taken, not the day of the request.
    o[QStringLiteral("endsText")] = endText(s.ends, s.taken);
    QJsonArray alerts;
    for (const RunStatus::Alert &a : s.alerts)
        alerts.append(QJsonObject { { QStringLiteral("cause"), a.cause }, { QStringLiteral("text"), a.text } });
    o[QStringLiteral("alerts")] = alerts;
    o[QStringLiteral("log")] = QJsonArray::fromStringList(s.log);
    o[QStringLiteral("taken")] = isoTime(s.taken);
    // The path to fetch the drawing from, not the drawing itself.
    o[QStringLiteral("timeline")] = SvgPath;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
