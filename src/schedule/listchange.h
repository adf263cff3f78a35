#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <functional>

class ScheduleEdit;

// Where every entry of the window is: the schedule in order, the cut buffer with
// the newest last, and the numbers the cut entries show (they keep the number
// they had in the list). Entries in neither list wait for a redo. file is the schedule
// file the window names: a step that changes it (a load) gives it back with its undo.
struct ListState
{
    QList<ScheduleEdit *> list;
    QList<ScheduleEdit *> cut;
    QStringList cutNumbers;
    QString file;

    bool operator==(const ListState &o) const
    {
        return list == o.list && cut == o.cut && cutNumbers == o.cutNumbers && file == o.file;
    }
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
    // Sets the lists to `to`, coming from `from`.
    using Apply = std::function<void(const ListState &to, const ListState &from)>;

    ListChange(const QString &text, ListState before, ListState after, Apply apply);

    void undo() override;
    void redo() override;

private:
    ListState m_before;
    ListState m_after;
    Apply m_apply;
    bool m_pushed = true; // done already; the push calls redo once
};
