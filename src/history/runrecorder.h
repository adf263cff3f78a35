#pragma once

#include "history/durationmodel.h"
#include "history/entryrecord.h"
#include "history/runhistory.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;

// The run history written on a thread of its own, so that the engine's thread never
// waits for the disk: each call is stamped with the time it was made and queued, and
// the writer thread makes it one transaction of its own (WAL, synchronous FULL) in the
// order the calls came. A crash or a kill loses what was still queued, which is the
// calls of the last few milliseconds (the writer keeps up with hundreds of events a
// second), never the file or a call already written.
//
// Recording never stops a run: when the file cannot be used the calls do nothing and
// failed() says why, once per trouble, as RunHistory does.
class RunRecorder : public QObject
{
    Q_OBJECT

public:
    explicit RunRecorder(QObject *parent = nullptr);
    // Writes what is queued, then closes the file.
    ~RunRecorder() override;

    // Opens the file on the writer thread and waits for the answer. False, with
    // errorString(), when it cannot be used.
    bool open(const QString &path);
    // Opens the file on the writer thread and returns at once; opened() follows with the
    // answer, and the last run when it did not end (unfinishedAtOpen()). Until it comes,
    // isOpen() is false and recording calls do nothing.
    void openInBackground(const QString &path);
    // Waits for the answer to openInBackground(), emitting opened() here when it has not
    // come yet; returns at once when no open is under way.
    void waitOpened();
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Milliseconds since the epoch that calls are stamped with; the system clock unless a test sets another.
    void setClock(std::function<qint64()> clock);

    // Queued; each returns at once. See RunHistory for what each records.
    void beginRun(const RunHistory::RunStart &start);
    void beginEntry(const EntryRecord &e, int pass = 1, int scan = 1);
    void beginStage(int stage, const QString &name);
    void recordMessage(RunHistory::Kind kind, const QString &peer, const QString &text);
    void endEntry(RunHistory::Result r);
    void endRun(RunHistory::Result r);
    // After endRun: the entry it closed as Stopped was measured after all.
    void entryMeasuredAfterStop();
    // A run was begun and not yet ended through this recorder.
    bool runOpen() const { return m_runOpen; }

    // Waits until every call queued so far is written.
    void flush();
    // After what is queued: the last run, when it did not end and its program is gone.
    std::optional<RunHistory::Unfinished> unfinishedRun();
    // The last run that did not end as the background open found it, read on the writer
    // thread with the open.
    const std::optional<RunHistory::Unfinished> &unfinishedAtOpen() const { return m_unfinishedAtOpen; }
    void closeUnfinished(qint64 runId);

    // Fits a model to the recorded entries on the writer thread; modelLearnt() follows.
    void learn();
    // The last model learnt; the defaults until then.
    const DurationModel &model() const { return m_model; }

Q_SIGNALS:
    // The answer to openInBackground(): errorString() says why when the file cannot be used.
    void opened(bool ok);
    void failed(const QString &reason);
    // Writing works again; a run open meanwhile has a gap from fromMs to toMs (both 0 for none).
    void recovered(qint64 fromMs, qint64 toMs);
    void modelLearnt();

private:
    // Runs work with the history on the writer thread, after every call queued before.
    void post(std::function<void(RunHistory &)> work);
    void postStamped(std::function<void(RunHistory &)> work);
    void waitFor(std::function<void(RunHistory &)> work);
    void startThread(const QString &path);
    void adoptOpened();
    void stopThread();

    QThread *m_thread = nullptr;
    RunHistory *m_history = nullptr; // lives on m_thread
    qint64 m_stamp = 0; // the time of the call being written; touched on the writer thread only
    std::function<qint64()> m_clock;
    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_runOpen = false;
    bool m_opening = false; // openInBackground() has not been answered yet
    int m_openAttempt = 0; // which background open a late answer belongs to
    bool m_openedOk = false; // the writer thread's answer to the background open
    QString m_openedError;
    std::optional<RunHistory::Unfinished> m_openedUnfinished;
    std::optional<RunHistory::Unfinished> m_unfinishedAtOpen;
    DurationModel m_model;
};
