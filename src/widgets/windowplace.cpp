#include "windowplace.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// px added to a window's size for the frame the window manager draws, which is
// known only once the window is shown
constexpr int FrameWidthAllowance = 16;
constexpr int FrameHeightAllowance = 40;
// ms: a window dragged or resized is written once it has come to rest, not at every step
constexpr int SaveDelayMs = 500;

} // namespace

WindowPlace::WindowPlace(QWidget *window, const QString &key, const QWidget *beside, Side first)
    : QObject(window)
    , m_window(window)
    , m_key(key)
    , m_beside(beside)
    , m_first(first)
{
    window->installEventFilter(this);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(SaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowPlace::save);
}

void WindowPlace::save()
{
    QSettings(QLatin1String(SettingsOrganisation), QLatin1String(SettingsFile))
        .setValue(settingsKey(), m_window->saveGeometry());
}

QString WindowPlace::settingsKey() const
{
    return m_key + QStringLiteral("/geometry");
}

bool WindowPlace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!m_placed) {
            const QByteArray kept = QSettings(QLatin1String(SettingsOrganisation), QLatin1String(SettingsFile))
                                        .value(settingsKey())
                                        .toByteArray();
            if (kept.isEmpty() || !m_window->restoreGeometry(kept)) {
                placeBeside();
                // A window that fits its size to its content as it opens is placed again
                // with the size it took.
                QTimer::singleShot(0, this, [this, shown = m_window->size()] {
                    if (m_window->isVisible() && m_window->size() != shown)
                        placeBeside();
                });
            }
            m_placed = true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_placed && m_window->isVisible())
            m_saveTimer.start();
        break;
    case QEvent::Hide:
        if (m_saveTimer.isActive()) {
            m_saveTimer.stop();
            save();
        }
        break;
    default:
        break;
    }
    return false;
}

void WindowPlace::placeBeside()
{
    if (!m_beside || !m_beside->screen())
        return;
    const QRect room = m_beside->screen()->availableGeometry();
    const QRect main = m_beside->frameGeometry();
    const QSize size = m_window->size() + QSize(FrameWidthAllowance, FrameHeightAllowance);
    const bool roomRight = main.right() + 1 + size.width() <= room.right() + 1;
    const bool roomLeft = main.left() - size.width() >= room.left();
    const int top = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    QPoint at;
    if (roomRight && (m_first == Side::Right || !roomLeft)) {
        at = QPoint(main.right() + 1, top);
    } else if (roomLeft) {
        at = QPoint(main.left() - size.width(), top);
    } else {
        // No room beside it: at the screen's edge, half way down the main window, where
        // it leaves the bars at its top and bottom free.
        const int x = m_first == Side::Right ? room.right() + 1 - size.width() : room.left();
        const int y = std::clamp(
            main.center().y() - size.height() / 2, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
        at = QPoint(std::max(room.left(), x), y);
    }
    m_window->move(at);
}
