#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// Keeps requests from other nodes from filling the log window: a node that sends
// thousands a second would push out every line of the night within moments. Up to
// burstLines requests in any one second get their lines (the answer sent, and what the
// window says of a request it does not know); beyond that they are counted, and one line
// a summary interval tells how many were answered without lines of their own, for as
// long as they keep coming. A whole interval without one ends the counting. Every
// request is answered all the same.
class RequestLogThrottle : public QObject
{
    Q_OBJECT

public:
    static constexpr int BurstLines = 10; // requests logged one by one in a second
    static constexpr int BurstWindowMs = 1000;
    static constexpr int SummaryIntervalMs = 60000;
    struct Limits
    {
        int burstLines = BurstLines;
        int burstWindowMs = BurstWindowMs;
        int summaryIntervalMs = SummaryIntervalMs;
    };

    explicit RequestLogThrottle(QObject *parent = nullptr);
    void setLimits(const Limits &limits) { m_limits = limits; }

    // One more request: true when it gets a log line of its own.
    bool admit();
    bool counting() const { return m_counting; }

Q_SIGNALS:
    void log(const QString &msg, const QColor &color);

private:
    void intervalEnded();

    Limits m_limits;
    QElapsedTimer m_clock;
    qint64 m_windowStart = 0; // ms of m_clock
    int m_inWindow = 0; // requests logged in the window
    bool m_counting = false;
    int m_unlogged = 0; // since the interval began
    QTimer m_interval;
};
