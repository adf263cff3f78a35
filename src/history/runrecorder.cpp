/*
 * Keeps the disk work of a run's history off the caller's thread by turning each call into a
 * lambda queued to a RunHistory that lives on a writer thread. The flags m_open and m_runOpen
 * belong to the recorder's thread and decide at the call whether anything is queued; the queue's
 * order does the rest. A background open hands its answer back through the m_opened fields, which
 * the recorder's thread reads only after the queued answer or a blocking wait. Starting and
 * stopping the thread go through one pair of methods, so a second open first drains the first.
 */
#include "runrecorder.h"

#include <QDateTime>
#include <QThread>

RunRecorder::RunRecorder(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{ }

RunRecorder::~RunRecorder()
{
    stopThread();
}

bool RunRecorder::open(const QString &path)
{
    startThread(path);
    bool ok = false;
    QString error;
    // The locals can be captured by reference because waitFor() returns only after the work has
    // run.
    waitFor([&](RunHistory &h) {
        ok = h.open(path);
        error = h.errorString();
    });
    m_open = ok;
    m_error = error;
    // Leaves m_error as it is, so errorString() still gives the reason once the thread is gone.
    if (!ok)
        stopThread();
    return ok;
}

void RunRecorder::openInBackground(const QString &path)
{
    startThread(path);
    m_opening = true;
    // An answer of an earlier open may still be in this thread's event queue when a new one
    // starts. If attempt 1's answer arrives while m_openAttempt is 2, it is dropped, though
    // m_opening is true again.
    const int attempt = ++m_openAttempt;
    post([this, path, attempt](RunHistory &h) {
        m_openedOk = h.open(path);
        m_openedError = h.errorString();
        m_openedUnfinished = m_openedOk ? h.unfinishedRun() : std::nullopt;
        QMetaObject::invokeMethod(
            this,
            [this, attempt] {
                if (m_opening && attempt == m_openAttempt)
                    adoptOpened();
            },
            Qt::QueuedConnection);
    });
}

void RunRecorder::waitOpened()
{
    if (!m_opening)
        return;
    waitFor([](RunHistory &) {}); // after the open
    // The queued answer still arrives later, finds m_opening false and does nothing, so opened()
    // is emitted once for the attempt.
    adoptOpened();
}

void RunRecorder::adoptOpened()
{
    m_opening = false;
    m_open = m_openedOk;
    m_error = m_openedError;
    m_unfinishedAtOpen = std::exchange(m_openedUnfinished, std::nullopt);
    if (!m_open)
        stopThread();
    emit opened(m_open);
}

void RunRecorder::startThread(const QString &path)
{
    stopThread();
    m_path = path;
    m_error.clear();
    m_open = m_runOpen = false;

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("RunHistory"));
    // Has no parent, since Qt does not move an object with a parent to another thread.
    m_history = new RunHistory;
    // The history reads the time of the call it writes, not the time it writes it.
    m_history->setClock([this] { return m_stamp; });
    m_history->moveToThread(m_thread);
    // Once the thread's loop has ended; the file is closed on that thread.
    connect(m_thread, &QThread::finished, m_history, &QObject::deleteLater);
    connect(m_history, &RunHistory::failed, this, &RunRecorder::failed, Qt::QueuedConnection);
    connect(m_history, &RunHistory::recovered, this, &RunRecorder::recovered, Qt::QueuedConnection);
    m_thread->start();
}

void RunRecorder::stopThread()
{
    if (!m_thread)
        return;
    // After every call queued before it.
    QMetaObject::invokeMethod(
        m_history, [t = m_thread] { t->quit(); }, Qt::QueuedConnection);
    // Must come before the delete: destroying a QThread that still runs aborts the program. The
    // history deletes itself on its own thread, so its pointer is only cleared below.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_history = nullptr;
    m_open = m_runOpen = m_opening = false;
}

void RunRecorder::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

void RunRecorder::post(std::function<void(RunHistory &)> work)
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_history, [h = m_history, w = std::move(work)] { w(*h); }, Qt::QueuedConnection);
}

// The clock is read on the caller's thread, while m_stamp is set on the writer's just before the
// work. Calls made at 1000 and 1005 keep those times even if both are written at 1200.
void RunRecorder::postStamped(std::function<void(RunHistory &)> work)
{
    if (!m_open)
        return;
    const qint64 t = m_clock();
    post([this, t, w = std::move(work)](RunHistory &h) {
        m_stamp = t;
        w(h);
    });
}

// Must not be called from the writer thread, which would then wait for itself forever.
void RunRecorder::waitFor(std::function<void(RunHistory &)> work)
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_history, [h = m_history, w = std::move(work)] { w(*h); }, Qt::BlockingQueuedConnection);
}

void RunRecorder::beginRun(const RunHistory::RunStart &start)
{
    if (!m_open)
        return;
    // Set at once, without waiting for the writer, so that a beginEntry() right after this passes
    // its check and is queued behind the run's start.
    m_runOpen = true;
    postStamped([start](RunHistory &h) { h.beginRun(start); });
}

void RunRecorder::beginEntry(const EntryRecord &e, int pass, int scan)
{
    if (m_runOpen)
        postStamped([e, pass, scan](RunHistory &h) { h.beginEntry(e, pass, scan); });
}

void RunRecorder::beginStage(int stage, const QString &name)
{
    if (m_runOpen)
        postStamped([stage, name](RunHistory &h) { h.beginStage(stage, name); });
}

void RunRecorder::recordMessage(RunHistory::Kind kind, const QString &peer, const QString &text)
{
    if (m_runOpen)
        postStamped([kind, peer, text](RunHistory &h) { h.recordMessage(kind, peer, text); });
}

void RunRecorder::endEntry(RunHistory::Result r)
{
    if (m_runOpen)
        postStamped([r](RunHistory &h) { h.endEntry(r); });
}

void RunRecorder::entryMeasuredAfterStop()
{
    // The check is the reverse of the others: this is accepted only while no run is open.
    if (!m_runOpen)
        postStamped([](RunHistory &h) { h.entryMeasuredAfterStop(); });
}

void RunRecorder::endRun(RunHistory::Result r)
{
    if (!m_runOpen)
        return;
    m_runOpen = false;
    postStamped([r](RunHistory &h) { h.endRun(r); });
}

void RunRecorder::flush()
{
    waitFor([](RunHistory &) {});
}

std::optional<RunHistory::Unfinished> RunRecorder::unfinishedRun()
{
    std::optional<RunHistory::Unfinished> u;
    waitFor([&u](RunHistory &h) { u = h.unfinishedRun(); });
    return u;
}

void RunRecorder::closeUnfinished(qint64 runId)
{
    post([runId](RunHistory &h) { h.closeUnfinished(runId); });
}

void RunRecorder::learn()
{
    post([this](RunHistory &h) {
        // Reading and fitting hold up the calls queued behind them, but not the caller. The result
        // travels as a copy, so m_model changes only on the recorder's thread.
        const DurationModel m = DurationModel::learn(DurationModel::samplesFrom(h));
        // Dropped with the recorder when it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, m] {
                m_model = m;
                emit modelLearnt();
            },
            Qt::QueuedConnection);
    });
}
