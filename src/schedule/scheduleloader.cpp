#include "scheduleloader.h"

#include "schedule/csv.h"
#include "schedule/scheduleedit.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <utility>

ScheduleLoader::ScheduleLoader(QObject *parent)
    : QObject(parent)
{
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &ScheduleLoader::buildSlice);
}

ScheduleLoader::~ScheduleLoader()
{
    qDeleteAll(m_pending);
}

void ScheduleLoader::start(const QList<QStringList> &rows, const QString &label)
{
    if (isLoading())
        return;
    m_rows = rows;
    m_next = 0;
    m_label = label;
    m_sinceStart.start();
    m_turn.start();
}

void ScheduleLoader::buildSlice()
{
    // Every hand-over costs the window a layout of its whole list, and each entry
    // handed over costs it a first showing. The first slice goes at once; later ones
    // wait until they add a good part to what the list got from this load, so that
    // layouts do not grow with the square of the length, but never for more than
    // MaxHandOver entries, so that showing them keeps the window responsive. Those
    // later hand-overs take a turn of their own, without building.
    const auto handOverDue = [this](bool done) {
        const qsizetype pending = m_pending.size();
        return pending > 0
            && (done || m_handedOver == 0 || pending * HandOverDivisor >= m_handedOver || pending >= MaxHandOver);
    };
    bool handedOver = false;
    const auto handOver = [this, &handedOver] {
        handedOver = true;
        const QList<ScheduleEdit *> entries = std::exchange(m_pending, {});
        m_handedOver += int(entries.size());
        emit built(entries);
    };

    bool done = m_next == m_rows.size();
    if (m_handedOver > 0 && handOverDue(done)) {
        handOver();
    } else if (!done) {
        QElapsedTimer slice;
        slice.start();
        // At least one entry per turn, however slow building is; never more than one hand-over's worth.
        do {
            QList<QStringList> one { m_rows.at(m_next) };
            m_rows[m_next] = QStringList(); // each row is freed once its entry exists
            ++m_next;
            Csv::appendEntries(one, m_pending);
        } while (m_next < m_rows.size() && slice.elapsed() < SliceMs && m_pending.size() < MaxHandOver);
        done = m_next == m_rows.size();
        if (m_handedOver == 0 && handOverDue(done))
            handOver();
    }

    // The end of the load, with the window's checks of every entry, takes a turn of its own too.
    if (!done || !m_pending.isEmpty() || handedOver) {
        if (m_sinceStart.elapsed() >= m_progressDelayMs)
            showProgress();
        m_turn.start();
        return;
    }
    m_rows.clear();
    m_next = 0;
    m_handedOver = 0;
    m_progress.reset();
    emit finished();
}

void ScheduleLoader::showProgress()
{
    if (!m_progress) {
        // Not modal: the entries built so far can be used while the rest follows.
        m_progress = std::make_unique<QProgressDialog>();
        m_progress->setWindowModality(Qt::NonModal);
        m_progress->setWindowTitle(QStringLiteral("Zentrel"));
        m_progress->setLabelText(m_label);
        m_progress->setCancelButton(nullptr);
        auto *bar = new QProgressBar;
        bar->setFormat(QStringLiteral("%v / %m")); // a count needs no translation
        m_progress->setBar(bar);
        m_progress->setMinimumDuration(0);
        m_progress->setRange(0, int(m_rows.size()));
    }
    m_progress->setValue(m_next);
}
