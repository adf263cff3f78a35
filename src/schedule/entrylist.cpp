#include "entrylist.h"

#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QUndoStack>

#include <algorithm>

namespace {

// Each entry keeps its own width; entries of one kind line up field by field.
constexpr Qt::Alignment EntryAlignment = Qt::AlignLeft;

} // namespace

void EntryList::QuietDelete::operator()(QObject *o) const
{
    o->disconnect();
    delete o;
}

EntryList::Change::Change(EntryList &list, const QString &text)
    : m_list(list)
{
    m_list.beginChange(text);
}

EntryList::Change::~Change()
{
    m_list.endChange();
}

EntryList::EntryList(QGridLayout *listGrid, QGridLayout *cutGrid, QWidget *shelf, QObject *parent)
    : QObject(parent)
    , m_listGrid(listGrid)
    , m_cutGrid(cutGrid)
    , m_shelf(shelf)
    , m_undoStack(new QUndoStack)
{ }

EntryList::~EntryList()
{
    m_undoStack.reset();
    qDeleteAll(m_list);
    qDeleteAll(m_cut);
    qDeleteAll(m_shelved);
}

bool EntryList::contains(const ScheduleEdit *e) const
{
    return m_list.contains(e) || m_cut.contains(e);
}

bool EntryList::isShelved(const ScheduleEdit *e) const
{
    return m_shelved.contains(e);
}

// Puts the widgets into rows 0, 1, ... of the grid. The grid holds nothing else, so
// emptying it first leaves no widget in two cells; a widget coming from the other
// window is moved over by addWidget.
void EntryList::placeInOrder(QGridLayout *grid, const QList<ScheduleEdit *> &order)
{
    while (grid->count() > 0)
        delete grid->takeAt(grid->count() - 1);
    for (int i = 0; i < order.size(); ++i)
        grid->addWidget(order[i], i, 0, EntryAlignment);
}

void EntryList::show()
{
    QList<ScheduleEdit *> newestFirst(m_cut.crbegin(), m_cut.crend());
    placeInOrder(m_cutGrid, newestFirst);
    placeInOrder(m_listGrid, m_list);
    for (int i = 0; i < m_list.size(); ++i)
        m_list[i]->setEntryNumber(i + 1);
}

void EntryList::newAtTop(ScheduleEdit *e)
{
    const Change change(*this, ListChange::tr("New Top"));
    m_list.prepend(e);
    show();
}

void EntryList::newAtBottom(ScheduleEdit *e)
{
    const Change change(*this, ListChange::tr("New Bottom"));
    m_list.append(e);
    show();
}

void EntryList::insertUp(ScheduleEdit *at)
{
    const Change change(*this, ListChange::tr("In.U."));
    if (m_list.contains(at) && !m_cut.isEmpty())
        m_list.insert(m_list.indexOf(at), m_cut.takeLast());
    show();
}

void EntryList::insertDown(ScheduleEdit *at)
{
    const Change change(*this, ListChange::tr("In.D."));
    if (m_list.contains(at) && !m_cut.isEmpty())
        m_list.insert(m_list.indexOf(at) + 1, m_cut.takeLast());
    show();
}

void EntryList::copied(ScheduleEdit *copy)
{
    const Change change(*this, ListChange::tr("Copy"));
    if (copy)
        m_cut.append(copy);
    show();
}

void EntryList::cutOut(ScheduleEdit *e)
{
    const Change change(*this, ListChange::tr("Cut"));
    if (m_list.removeOne(e))
        m_cut.append(e);
    show();
}

void EntryList::comeBackAtBottom()
{
    const Change change(*this, ListChange::tr("Come Back at Bottom"));
    if (!m_cut.isEmpty())
        m_list.append(m_cut.takeLast());
    show();
}

void EntryList::clear()
{
    const Change change(*this, ListChange::tr("Clear"));
    // Last entry first, so the first entry ends up newest and "Come Back at Bottom"
    // once per entry rebuilds the list in its order.
    while (!m_list.isEmpty())
        m_cut.append(m_list.takeLast());
    show();
}

bool EntryList::move(ScheduleEdit *e, Place to, int row)
{
    if (!e || !contains(e))
        return false;
    const Change change(*this, ListChange::tr("Move"));
    m_list.removeOne(e);
    m_cut.removeOne(e);
    if (to == InList) {
        m_list.insert(std::clamp(row, 0, int(m_list.size())), e);
    } else {
        // The cut window shows the newest entry, the last of the buffer, on top.
        const int fromTop = std::clamp(row, 0, int(m_cut.size()));
        m_cut.insert(m_cut.size() - fromTop, e);
    }
    show();
    return true;
}

void EntryList::append(const QList<ScheduleEdit *> &added)
{
    const Change change(*this, ListChange::tr("New Bottom"));
    // Showing an entry in a list on screen lays out the whole list at once: with the
    // list's layout held, the new entries are shown first and the list laid out once, after them.
    QWidget *place = m_listGrid->parentWidget();
    QLayout *top = place && place->isVisible() ? place->layout() : nullptr;
    const bool enabled = top && top->isEnabled();
    if (top)
        top->setEnabled(false);
    for (ScheduleEdit *e : added) {
        m_list.append(e);
        // What show() gives, for the new rows only.
        const int row = int(m_list.size()) - 1;
        m_listGrid->addWidget(e, row, 0, EntryAlignment);
        e->setEntryNumber(row + 1);
        if (top)
            e->show();
    }
    if (top) {
        // The new entries lay themselves out now, innermost first, so that the list's one
        // layout meets their final sizes and is not asked for again when they settle.
        for (ScheduleEdit *e : added) {
            const QList<QWidget *> inside = e->findChildren<QWidget *>();
            for (auto w = inside.crbegin(); w != inside.crend(); ++w)
                QCoreApplication::sendPostedEvents(*w, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(e, QEvent::LayoutRequest);
        }
        top->setEnabled(enabled);
        top->update();
    }
}

void EntryList::beginChange(const QString &text)
{
    if (m_changeDepth++ == 0) {
        m_changeBefore = state();
        m_changeText = text;
        emit changingChanged();
    }
}

void EntryList::endChange()
{
    if (--m_changeDepth > 0)
        return;
    const ListState after = state();
    if (after != m_changeBefore)
        m_undoStack->push(
            new ListChange(m_changeText, m_changeBefore, after,
                [this](const ListState &to, const ListState &from) { restore(to, from); }));
    emit changingChanged();
}

bool EntryList::undo()
{
    if (changing() || !m_undoStack->canUndo())
        return false;
    m_undoStack->undo();
    return true;
}

bool EntryList::redo()
{
    if (changing() || !m_undoStack->canRedo())
        return false;
    m_undoStack->redo();
    return true;
}

ListState EntryList::state() const
{
    ListState s { m_list, m_cut, {}, m_file };
    for (const ScheduleEdit *e : m_cut)
        s.cutNumbers << e->ui->No->text();
    return s;
}

void EntryList::setFileName(const QString &file)
{
    m_file = file;
}

void EntryList::restore(const ListState &s, const ListState &from)
{
    QList<ScheduleEdit *> everyone = m_list + m_cut + m_shelved;
    m_list = s.list;
    m_cut = s.cut;
    m_shelved.clear();
    for (ScheduleEdit *e : std::as_const(everyone)) {
        if (!m_list.contains(e) && !m_cut.contains(e) && !m_shelved.contains(e)) {
            m_shelved << e;
            e->setParent(m_shelf);
        }
    }
    for (int i = 0; i < m_cut.size(); ++i)
        m_cut[i]->ui->No->setText(s.cutNumbers.value(i));
    show();
    // A save since the step names its own file; only a step that changed the name gives it back.
    if (s.file != from.file && m_file != s.file) {
        m_file = s.file;
        emit fileRestored(m_file);
    }
    emit restored();
}
