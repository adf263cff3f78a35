#pragma once

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QUndoCommand>

#include <functional>

class ScheduleEdit;

// Where every entry of the window is: the schedule in order, the cut buffer with
// the newest last, and the numbers the cut entries show (they keep the number
// they had in the list). Entries in neither list wait for a redo.
struct ListState
{
    QList<ScheduleEdit *> list;
    QList<ScheduleEdit *> cut;
    QStringList cutNumbers;

    bool operator==(const ListState &o) const { return list == o.list && cut == o.cut && cutNumbers == o.cutNumbers; }
    bool operator!=(const ListState &o) const { return !(*this == o); }
};

// One list operation as the undo stack keeps it: the state before and after.
// The operation has been done when the command is pushed, so the first redo
// does nothing. Entries are not owned: the window keeps every one of them.
// The names of the operations and of Undo and Redo are translated in its context.
class ListChange : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(ListChange)

public:
    using Apply = std::function<void(const ListState &)>;

    ListChange(const QString &text, ListState before, ListState after, Apply apply);

    void undo() override;
    void redo() override;

private:
    ListState m_before;
    ListState m_after;
    Apply m_apply;
    bool m_pushed = true; // done already; the push calls redo once
};
