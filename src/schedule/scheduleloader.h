#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QProgressDialog;
class ScheduleEdit;

// Builds the entries of schedule rows a few at a time, with the event loop
// running in between, so that a long schedule never freezes the window and
// its first entries can be used while the rest is still being built.
class ScheduleLoader : public QObject
{
    Q_OBJECT

public:
    // Time given to building per turn of the event loop.
    static constexpr int SliceMs = 20;
    // Built entries are handed over once they add a part of 1/HandOverDivisor to
    // those handed over already, or once there are MaxHandOver of them, in a turn of
    // their own after the first: the window shows each entry it gets (some ms apiece)
    // and then lays out its whole list once.
    static constexpr int HandOverDivisor = 4;
    static constexpr int MaxHandOver = 8;
    // A load still under way after this long shows its progress.
    static constexpr int ProgressDelayMs = 500;

    explicit ScheduleLoader(QObject *parent = nullptr);
    ~ScheduleLoader() override;

    // Starts building one entry per row; label names the load in the progress dialog.
    // Ignored while a load is under way.
    void start(const QList<QStringList> &rows, const QString &label);
    bool isLoading() const { return m_next < m_rows.size() || !m_pending.isEmpty(); }
    // Tests shorten the delay instead of loading for long.
    void setProgressDelayMs(int ms) { m_progressDelayMs = ms; }
    // Shown only for loads that last longer than the progress delay.
    QProgressDialog *progressDialog() const { return m_progress.get(); }

Q_SIGNALS:
    // New entries without parent, in row order; the receiver takes them over.
    // The first come after one turn of building, the rest in growing groups.
    void built(const QList<ScheduleEdit *> &entries);
    void finished();

private:
    void buildSlice();
    void showProgress();

    QList<QStringList> m_rows;
    int m_next = 0; // next row to build
    QList<ScheduleEdit *> m_pending; // built, not yet handed over; owned here
    int m_handedOver = 0;
    QString m_label;
    int m_progressDelayMs = ProgressDelayMs;
    QTimer m_turn;
    QElapsedTimer m_sinceStart;
    std::unique_ptr<QProgressDialog> m_progress;
};
