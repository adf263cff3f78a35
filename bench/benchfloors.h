#pragma once

// The floors of the window benchmarks: a bare widget tree with an entry's nesting and
// contents, and a meter of the longest time the event loop did not turn.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace BenchFloors {

// A widget of the nearest Qt class of a widget of class `kind` that has a plain constructor.
inline QWidget *bareLike(const QMetaObject *kind)
{
    static const QList<std::pair<const char *, std::function<QWidget *()>>> makers {
        { "QLineEdit", [] { return new QLineEdit; } },
        { "QComboBox", [] { return new QComboBox; } },
        { "QDoubleSpinBox", [] { return new QDoubleSpinBox; } },
        { "QSpinBox", [] { return new QSpinBox; } },
        { "QCheckBox", [] { return new QCheckBox; } },
        { "QRadioButton", [] { return new QRadioButton; } },
        { "QPushButton", [] { return new QPushButton; } },
        { "QToolButton", [] { return new QToolButton; } },
        { "QLabel", [] { return new QLabel; } },
        { "QGroupBox", [] { return new QGroupBox; } },
        { "QScrollArea", [] { return new QScrollArea; } },
        { "QFrame", [] { return new QFrame; } },
    };
    for (const QMetaObject *mo = kind; mo; mo = mo->superClass()) {
        for (const auto &[name, make] : makers) {
            if (qstrcmp(mo->className(), name) == 0)
                return make();
        }
    }
    return new QWidget;
}

QWidget *mirror(const QWidget *w);

// A layout of the same kind as `l`, holding mirrors of its widgets, layouts and spacers at
// the same places.
inline QLayout *mirrorLayout(const QLayout *l)
{
    QLayout *copy = nullptr;
    const auto *grid = qobject_cast<const QGridLayout *>(l);
    if (grid)
        copy = new QGridLayout;
    else if (const auto *box = qobject_cast<const QBoxLayout *>(l))
        copy = new QBoxLayout(box->direction());
    else
        copy = new QVBoxLayout;
    copy->setContentsMargins(l->contentsMargins());
    copy->setSpacing(l->spacing());
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        QLayoutItem *made = nullptr;
        if (QWidget *w = item->widget())
            made = new QWidgetItem(mirror(w));
        else if (QLayout *inner = item->layout())
            made = mirrorLayout(inner);
        else if (QSpacerItem *s = item->spacerItem())
            made = new QSpacerItem(s->sizeHint().width(), s->sizeHint().height(), s->sizePolicy().horizontalPolicy(),
                s->sizePolicy().verticalPolicy());
        if (!made)
            continue;
        if (grid) {
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            static_cast<QGridLayout *>(copy)->addItem(made, row, column, rows, columns, item->alignment());
        } else {
            copy->addItem(made);
        }
    }
    return copy;
}

// A bare copy of w: the nearest plain Qt class, its texts, items, checks, sizes (those of w
// as shown) and visibility, its layout with the same nesting; nothing of the program's behaviour.
inline QWidget *mirror(const QWidget *w)
{
    QWidget *copy = bareLike(w->metaObject());
    if (const auto *l = qobject_cast<const QLabel *>(w))
        static_cast<QLabel *>(copy)->setText(l->text());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        auto *c = static_cast<QAbstractButton *>(copy);
        c->setText(b->text());
        c->setCheckable(b->isCheckable());
        c->setChecked(b->isChecked());
    }
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        static_cast<QLineEdit *>(copy)->setText(e->text());
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        for (int i = 0; i < c->count(); ++i)
            static_cast<QComboBox *>(copy)->addItem(c->itemText(i));
        static_cast<QComboBox *>(copy)->setCurrentIndex(c->currentIndex());
    }
    if (const auto *f = qobject_cast<const QFrame *>(w); f && qobject_cast<QFrame *>(copy))
        static_cast<QFrame *>(copy)->setFrameStyle(f->frameStyle());
    // The size the entry's form gives each widget, shown in place: no size of a bare copy
    // has to be worked out from its contents.
    if (w->isVisible())
        copy->setFixedSize(w->size());
    else {
        copy->setMinimumSize(w->minimumSize());
        copy->setMaximumSize(w->maximumSize());
    }
    copy->setSizePolicy(w->sizePolicy());
    copy->setEnabled(w->isEnabled());
    if (w->layout() && !qobject_cast<const QComboBox *>(w) && !qobject_cast<const QAbstractSpinBox *>(w)
        && !qobject_cast<const QAbstractScrollArea *>(w))
        copy->setLayout(mirrorLayout(w->layout()));
    copy->setHidden(w->isHidden());
    return copy;
}

// Adds n bare copies of of(0) .. of(n - 1) to column and shows them, laid out once: the
// column's widget is hidden while they are added (in a column on screen each new widget
// would be laid out, shown and painted on its own, at a cost that grows with the column).
inline void addMirrors(QBoxLayout *column, int n, const std::function<const QWidget *(int)> &of)
{
    QWidget *place = column->parentWidget();
    const bool shown = place && place->isVisible();
    if (shown)
        place->hide();
    for (int i = 0; i < n; ++i) {
        column->addWidget(mirror(of(i)));
        // Qt looks through every event posted and not yet handled for each new one.
        QCoreApplication::sendPostedEvents();
    }
    if (shown)
        place->show();
}

// The window of the bare trees: a scroll area of the main window's size around a column.
struct BareList
{
    BareList()
    {
        window.resize(1316, 859);
        window.setWidgetResizable(true);
        auto *place = new QWidget;
        column = new QVBoxLayout(place);
        window.setWidget(place);
    }
    QScrollArea window;
    QVBoxLayout *column = nullptr;
};

// The number of widgets in a tree, its root included.
inline int widgetCount(const QWidget *w)
{
    return 1 + int(w->findChildren<QWidget *>().size());
}

// The longest time between two turns of the event loop while it runs (ms).
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            longest = std::max(longest, m_since.nsecsElapsed() / 1e6);
            m_since.start();
        });
        m_timer.setTimerType(Qt::PreciseTimer);
    }
    void start()
    {
        longest = 0;
        m_since.start();
        m_timer.start(1);
    }
    void stop() { m_timer.stop(); }
    double longest = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_since;
};

} // namespace BenchFloors
