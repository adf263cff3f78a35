// Shaping the schedule in the main window: undo and redo of the list
// operations, moving entries by keyboard and by drag and drop, the scan-layout
// picture of the entry being edited, and the questions before closing during a
// run or with unsaved changes.

#include "body.h"

#include "schedule/closequestions.h"
#include "schedule/entrydragdrop.h"
#include "schedule/entryheight.h"
#include "schedule/layoutframe.h"
#include "schedule/scanlayoutview.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleloader.h"
#include "stars/stars.h"
#include "widgets/windowplace.h"

#include "ui_body.h"
#include "ui_scheduleedit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>

namespace {

constexpr int ScanLayoutHeight = 190; // px, the picture's share of the window at start
constexpr int VisibleEntriesAtLeast = 3; // entries a low window keeps in view before the picture
// px kept free for the window manager's frame, which is known only once the window is shown
constexpr int TitleBarAllowance = 32;
constexpr int BorderAllowance = 8; // on each side
// A height kept from an earlier start is measured again once the window is up and idle.
constexpr int EntryHeightCheckMs = 1000;

// Where the window remembers the splitter between the list and the picture.
const QString SettingsOrganisation = QLatin1String(WindowPlace::SettingsOrganisation);
const QString SettingsFile = QLatin1String(WindowPlace::SettingsFile);
const QString SplitterKey = QStringLiteral("mainWindow/scheduleSplitter");
constexpr int EnsureVisibleMargin = 20; // px around an entry moved by keyboard
constexpr int StopFlushTimeoutMs = 2000; // for the commands of a run stopped by closing the window

const QKeySequence MoveUpKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Up);
const QKeySequence MoveDownKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Down);

} // namespace

void Body::fitIntoScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    const QSize frame(2 * BorderAllowance, TitleBarAllowance + BorderAllowance);
    const QSize size = this->size().boundedTo(room.size() - frame);
    resize(size);
    // The position is the frame's.
    if (!room.contains(QRect(pos(), size + frame)))
        move(room.topLeft());
    if (m_splitterRestored)
        return;
    // A low window keeps three entries in view; the picture takes what is left, up to its
    // share, and goes altogether when that is less than it needs.
    layout()->activate();
    // A height kept from an earlier start is checked once the window is up, as the fonts
    // may have changed since.
    const int kept = EntryHeight::kept(this);
    if (kept == 0 || EntryHeight::measuredHere(this) != 0) {
        fitSplitter(EntryHeight::measure(this));
        return;
    }
    fitSplitter(kept);
    QTimer::singleShot(EntryHeightCheckMs, this, [this, kept] {
        const int measured = EntryHeight::measure(this);
        if (measured != kept && !m_splitterRestored)
            fitSplitter(measured);
    });
}

void Body::fitSplitter(int entryHeight)
{
    const int total = m_splitter->height() - m_splitter->handleWidth();
    const int picture = std::clamp(total - listRoomForEntries(VisibleEntriesAtLeast, entryHeight), 0, ScanLayoutHeight);
    m_splitter->setSizes({ total - picture, picture < m_scanLayout->minimumSizeHint().height() ? 0 : picture });
}

int Body::listRoomForEntries(int n, int entryHeight) const
{
    const QMargins margins = ui->MainLayout->contentsMargins();
    const int scrollBar = ui->MainScroll->horizontalScrollBar()->sizeHint().height();
    return n * entryHeight + (n - 1) * ui->MainLayout->spacing() + margins.top() + margins.bottom() + scrollBar
        + 2 * ui->MainScroll->frameWidth();
}

void Body::setupShaping()
{
    m_closeQuestions = std::make_unique<CloseQuestions>(this);

    // The picture below the list, the two parted by a splitter.
    m_scanLayout = new ScanLayoutView;
    m_scanLayout->setObjectName(QStringLiteral("ScanLayout"));
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    ui->gridLayout->getItemPosition(ui->gridLayout->indexOf(ui->MainScroll), &row, &column, &rowSpan, &columnSpan);
    ui->gridLayout->removeWidget(ui->MainScroll);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("ScheduleSplitter"));
    splitter->addWidget(ui->MainScroll);
    splitter->addWidget(m_scanLayout);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The list never goes; the picture gives up its room when dragged down, and the place
    // of the handle is kept for the next start.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, true);
    splitter->setSizes({ std::max(1, height() - ScanLayoutHeight), ScanLayoutHeight });
    ui->gridLayout->addWidget(splitter, row, column, rowSpan, columnSpan);
    m_splitter = splitter;
    m_splitterRestored
        = splitter->restoreState(QSettings(SettingsOrganisation, SettingsFile).value(SplitterKey).toByteArray());
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        m_splitterRestored = true;
        QSettings(SettingsOrganisation, SettingsFile).setValue(SplitterKey, m_splitter->saveState());
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });

    m_dragDrop = new EntryDragDrop(this);
    m_dragDrop->addDropArea(ui->MainPlace, InList, [this] { return entries(); });
    m_dragDrop->addDropArea(m_cutWindow->entryLayout()->parentWidget(), InCutBuffer,
        [this] { return QList<ScheduleEdit *>(cutEntries().crbegin(), cutEntries().crend()); });
    connect(m_dragDrop, &EntryDragDrop::dropped, this, &Body::entryDropped);
    connect(m_dragDrop, &EntryDragDrop::grabbed, this, &Body::followEntry);

    // Undo and Redo at the end of the edit bar, with the keys in both windows.
    // In a text field the keys undo the typing there instead.
    auto *bar = qobject_cast<QHBoxLayout *>(ui->Clear->parentWidget()->layout());
    // Tool buttons: the bar has just the room for two narrow ones.
    m_undoButton = new QToolButton(ui->Clear->parentWidget());
    m_undoButton->setText(ListChange::tr("Undo"));
    m_undoButton->setObjectName(QStringLiteral("Undo"));
    m_redoButton = new QToolButton(ui->Clear->parentWidget());
    m_redoButton->setText(ListChange::tr("Redo"));
    m_redoButton->setObjectName(QStringLiteral("Redo"));
    if (bar) {
        bar->addWidget(m_undoButton);
        bar->addWidget(m_redoButton);
    }
    connect(m_undoButton, &QToolButton::clicked, this, &Body::undo);
    connect(m_redoButton, &QToolButton::clicked, this, &Body::redo);
    for (QWidget *w : { static_cast<QWidget *>(this), static_cast<QWidget *>(m_cutWindow.get()) }) {
        connect(new QShortcut(QKeySequence::Undo, w), &QShortcut::activated, this, &Body::undo);
        connect(new QShortcut(QKeySequence::Redo, w), &QShortcut::activated, this, &Body::redo);
        connect(new QShortcut(MoveUpKeys, w), &QShortcut::activated, this, &Body::moveFocusedEntryUp);
        connect(new QShortcut(MoveDownKeys, w), &QShortcut::activated, this, &Body::moveFocusedEntryDown);
    }
    connect(undoStack(), &QUndoStack::indexChanged, this, &Body::updateUndoButtons);
    connect(m_entries.get(), &EntryList::changingChanged, this, &Body::updateUndoButtons);
    connect(m_entries.get(), &EntryList::fileRestored, this, &Body::fileRestored);
    connect(m_entries.get(), &EntryList::restored, this, &Body::listRestored);
    connect(m_loader, &ScheduleLoader::finished, this, &Body::updateUndoButtons);
    updateUndoButtons();
}

void Body::adoptForShaping(ScheduleEdit *e)
{
    m_dragDrop->addHandle(e);
    // Until the user picks an entry, the picture shows the first one made.
    if (!m_scanLayout->entry())
        m_scanLayout->setEntry(e);
}

// The undone or redone load names its file again, and with it what that file holds.
void Body::fileRestored(const QString &file)
{
    ui->ScheduleFile->setText(file);
    m_savedRows = m_knownRows.value(file);
}

void Body::listRestored()
{
    if (m_scanLayout->entry() && m_entries->isShelved(m_scanLayout->entry()))
        m_scanLayout->setEntry(entries().value(0));
}

void Body::undo()
{
    // A load under way is not yet on the stack; undoing before it would mix the two.
    if (!isLoading())
        m_entries->undo();
}

void Body::redo()
{
    if (!isLoading())
        m_entries->redo();
}

void Body::updateUndoButtons()
{
    const QUndoStack *stack = undoStack();
    const bool idle = !isLoading() && !m_entries->changing();
    m_undoButton->setEnabled(idle && stack->canUndo());
    m_redoButton->setEnabled(idle && stack->canRedo());
    m_undoButton->setToolTip(stack->canUndo()
            ? ListChange::tr("Undo %1 (%2)").arg(stack->undoText(), QKeySequence(QKeySequence::Undo).toString())
            : QString());
    m_redoButton->setToolTip(stack->canRedo()
            ? ListChange::tr("Redo %1 (%2)").arg(stack->redoText(), QKeySequence(QKeySequence::Redo).toString())
            : QString());
}

bool Body::moveEntry(ScheduleEdit *e, Place to, int row)
{
    return m_entries->move(e, to, row);
}

void Body::entryDropped(ScheduleEdit *e, int place, int gap)
{
    const Place to = place == InCutBuffer ? InCutBuffer : InList;
    // The gap counts the rows as shown before the entry left its own.
    int from = -1;
    const QList<ScheduleEdit *> &cut = cutEntries();
    if (to == InList)
        from = int(entries().indexOf(e));
    else if (cut.contains(e))
        from = int(cut.size() - 1 - cut.indexOf(e));
    const int row = from >= 0 && from < gap ? gap - 1 : gap;
    moveEntry(e, to, row);
}

ScheduleEdit *Body::focusedEntry() const
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *e = qobject_cast<ScheduleEdit *>(w))
            return m_entries->contains(e) ? e : nullptr;
    }
    return nullptr;
}

void Body::moveFocusedEntryUp()
{
    moveFocusedEntry(-1);
}

void Body::moveFocusedEntryDown()
{
    moveFocusedEntry(1);
}

void Body::moveFocusedEntry(int by)
{
    ScheduleEdit *e = focusedEntry();
    if (!e)
        return;
    const QList<ScheduleEdit *> &list = entries();
    const QList<ScheduleEdit *> &cut = cutEntries();
    if (list.contains(e)) {
        const int to = int(list.indexOf(e)) + by;
        if (to < 0 || to >= list.size())
            return;
        moveEntry(e, InList, to);
        ui->MainScroll->ensureWidgetVisible(e, EnsureVisibleMargin, EnsureVisibleMargin);
    } else {
        const int to = int(cut.size() - 1 - cut.indexOf(e)) + by;
        if (to < 0 || to >= cut.size())
            return;
        moveEntry(e, InCutBuffer, to);
        m_cutWindow->scrollArea()->ensureWidgetVisible(e, EnsureVisibleMargin, EnsureVisibleMargin);
    }
}

void Body::followEntry(ScheduleEdit *e)
{
    if (e && m_entries->contains(e))
        m_scanLayout->setEntry(e);
}

void Body::followFocus(QWidget *now)
{
    for (QWidget *w = now; w; w = w->parentWidget()) {
        if (auto *e = qobject_cast<ScheduleEdit *>(w)) {
            followEntry(e);
            return;
        }
    }
}

bool Body::hasUnsavedChanges() const
{
    return Csv::rowsOf(entries()) != m_savedRows;
}

void Body::markSaved()
{
    m_savedRows = Csv::rowsOf(entries());
    m_knownRows.insert(scheduleFileName(), m_savedRows);
}

void Body::loadStarted()
{
    // A load checks every entry in the list: those there before it now, the loaded ones as
    // they are handed over. An entry's checks look at nothing but the entry.
    validateAll();
    m_loadIntoEmpty = entries().isEmpty();
    m_loadedRows.clear();
}

void Body::loadedEntries(const QList<ScheduleEdit *> &built)
{
    // Taken as the entries are handed over, before anyone can edit them.
    m_loadedRows += Csv::rowsOf(built);
}

void Body::loadCompleted()
{
    // A file loaded into an empty list is the schedule as saved; added to other
    // entries it makes a schedule that no file holds.
    if (m_loadIntoEmpty)
        m_savedRows = m_loadedRows;
    m_knownRows.insert(scheduleFileName(), m_loadedRows);
    m_loadedRows.clear();
    m_entries->endChange();
}

QMessageBox *Body::closePrompt() const
{
    return m_closeQuestions->unsavedBox();
}

QMessageBox *Body::runClosePrompt() const
{
    return m_closeQuestions->runBox();
}

bool Body::confirmClose()
{
    // The run is asked about first: keeping it leaves everything as it was. The run goes
    // on while a question waits, and may end meanwhile.
    if (m_askOnClose && exec.running() && !m_closeQuestions->confirmStopRun(runEntryNo()))
        return false;
    if (m_askOnClose && !confirmUnsaved())
        return false;
    if (exec.running()) {
        stopMeas();
        // The program may end before the event loop turns again: "Stop" and
        // "SetZentrel 0" leave now.
        stars()->flushOutgoing(StopFlushTimeoutMs);
    }
    return true;
}

bool Body::confirmUnsaved()
{
    if (!hasUnsavedChanges() && !isLoading())
        return true;
    const int answer = m_closeQuestions->askToSave(scheduleFileName().trimmed());
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;

    // Saving writes the whole schedule: a load under way is finished first.
    if (isLoading()) {
        QEventLoop wait;
        connect(this, &Body::scheduleLoaded, &wait, &QEventLoop::quit);
        wait.exec();
    }
    QString fname = scheduleFileName().trimmed();
    if (fname.isEmpty()) {
        // Accepting the dialog saves through scheduleFileSelected.
        scheduleDialogFor(true)->exec();
    } else {
        saveTo(fname);
    }
    return !hasUnsavedChanges();
}
