#pragma once

#include <QCoreApplication>
#include <QString>

// One watch over a value another Stars node reports (a ring current, a shutter's 1 or 0):
// the watch is down while the value is below its low limit, while the node is not
// connected, has sent no value yet or has been silent too long; once down it is up again
// when the value has stayed at or above its resume limit for the settle time. A state
// holder: it changes only when fed, and keeps no clock of its own (times are ms since the
// epoch, given by the caller).
class BeamWatch
{
    Q_DECLARE_TR_FUNCTIONS(BeamWatch)

public:
    struct Settings
    {
        QString name; // shown to the user ("ring current")
        QString node; // the Stars node that reports the value
        QString event; // its event, without the mark ("ChangedValue")
        double low = 0; // down below this
        double resume = 0; // up again at or above this, for settleMs
        qint64 settleMs = 0;
        QString unit; // shown after values; may be empty
        QString ask; // the request the node answers with its value now
        qint64 silenceMs = 0; // silent longer than this counts as down; 0: never
    };
    enum class Why { Up, NotConnected, NoValue, Silent, Low, Settling };

    explicit BeamWatch(const Settings &s);

    const Settings &settings() const { return m_s; }
    bool up() const { return m_why == Why::Up; }
    Why why() const { return m_why; }
    bool hasValue() const { return m_hasValue; }
    double value() const { return m_value; }
    // Since when the watch is down (0 while up).
    qint64 downSince() const { return m_downSince; }
    // When a settling watch will be up, or a silent node count as silent; 0: no such time.
    qint64 nextDue() const;

    // Each returns whether up() changed.
    bool setConnected(bool connected, qint64 now);
    bool feed(double value, qint64 now);
    // Time passing: settle times and silences end.
    bool tick(qint64 now);

    // The node is connected, has sent a value and has not been silent too long.
    bool answers() const { return m_why != Why::NotConnected && m_why != Why::NoValue && m_why != Why::Silent; }
    // "ring current 12.3 mA, waits for ≥ 300 mA for 60 s" and the like.
    QString stateText() const;
    // What a rehearsal reports of the watch: its node and event, whether the node answers, its state.
    QString checkText() const;
    QString valueText(double v) const;

private:
    bool update(qint64 now);
    Why judge(qint64 now) const;

    Settings m_s;
    Why m_why = Why::NotConnected;
    bool m_connected = false;
    bool m_hasValue = false;
    bool m_fresh = true; // no value read since start-up
    double m_value = 0;
    qint64 m_heardAt = 0; // last value
    bool m_above = false; // the value is at or above resume
    qint64 m_aboveSince = 0; // since then
    qint64 m_downSince = 0;
};
