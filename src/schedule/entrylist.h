#pragma once

#include "schedule/listchange.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QGridLayout;
class QUndoStack;
class QWidget;
class ScheduleEdit;

// The schedule's entries as the main window keeps them: the list in display order,
// the cut buffer with the newest entry last, and a shelf for the entries an undo
// took out, which only a redo brings back. Every operation on the two lists is one
// step of its undo stack, or part of the step open (see Change). It places the
// entries in the two grids it fills and owns every one: none is deleted while it lives.
class EntryList : public QObject
{
    Q_OBJECT

public:
    enum Place { InList = 0, InCutBuffer = 1 };

    // listGrid shows the list, cutGrid the cut buffer with its newest entry on top;
    // shelf, a hidden widget, holds the entries that are in neither.
    EntryList(QGridLayout *listGrid, QGridLayout *cutGrid, QWidget *shelf, QObject *parent = nullptr);
    ~EntryList() override;
    Q_DISABLE_COPY(EntryList)

    const QList<ScheduleEdit *> &list() const { return m_list; }
    const QList<ScheduleEdit *> &cut() const { return m_cut; }
    // In the list or the cut buffer (not on the shelf).
    bool contains(const ScheduleEdit *e) const;
    bool isShelved(const ScheduleEdit *e) const;
    QUndoStack *undoStack() const { return m_undoStack.get(); }
    // The schedule file the entries were loaded from or saved to; empty for none. Set
    // within a step (a load), an undo of the step gives back the name it had before.
    const QString &fileName() const { return m_file; }
    void setFileName(const QString &file);

    // The operations of the window's buttons. e is a new entry, or one of the list
    // for those that act on an entry (nothing changes when it is not).
    void newAtTop(ScheduleEdit *e);
    void newAtBottom(ScheduleEdit *e);
    void insertUp(ScheduleEdit *at);
    void insertDown(ScheduleEdit *at);
    // copy, a new entry made from one of the list, goes to the cut buffer; null: no change.
    void copied(ScheduleEdit *copy);
    void cutOut(ScheduleEdit *e);
    void comeBackAtBottom();
    void clear();
    // Moves e to row `row` of the list, or of the cut buffer counted from the top.
    // False when e is in neither.
    bool move(ScheduleEdit *e, Place to, int row);
    // New entries at the bottom of the list; the rows above stay in place.
    void append(const QList<ScheduleEdit *> &added);

    // The operations between beginChange and endChange are one step named text.
    // Steps within another one are part of it.
    void beginChange(const QString &text);
    void endChange();
    bool changing() const { return m_changeDepth > 0; }
    class Change
    {
    public:
        Change(EntryList &list, const QString &text);
        ~Change();
        Q_DISABLE_COPY(Change)

    private:
        EntryList &m_list;
    };

    // False, doing nothing, while a step is open or there is none to undo or redo.
    bool undo();
    bool redo();

    // Places every entry in its grid and numbers the list's.
    void show();

Q_SIGNALS:
    // A step was opened or closed.
    void changingChanged();
    // An undo or redo has set the lists (entries may have gone to the shelf).
    void restored();
    // An undo or redo has set fileName() to another file; told before restored().
    void fileRestored(const QString &file);

private:
    struct QuietDelete
    {
        void operator()(QObject *o) const;
    };
    ListState state() const;
    void restore(const ListState &s, const ListState &from);
    static void placeInOrder(QGridLayout *grid, const QList<ScheduleEdit *> &order);

    QGridLayout *m_listGrid;
    QGridLayout *m_cutGrid;
    QWidget *m_shelf;
    QList<ScheduleEdit *> m_list;
    QList<ScheduleEdit *> m_cut;
    QList<ScheduleEdit *> m_shelved;
    QString m_file;
    // Without parent, and quiet while it goes: the window is half gone by then.
    std::unique_ptr<QUndoStack, QuietDelete> m_undoStack;
    int m_changeDepth = 0;
    ListState m_changeBefore;
    QString m_changeText;
};
