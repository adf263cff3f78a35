#pragma once

#include "exec/exec.h"
#include "schedule/csv.h"
#include "schedule/entrylist.h"
#include "stars/amsg.h"
#include "text/repeatthrottle.h"

#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QFileDialog;
class QLabel;
class QSplitter;
class QToolButton;
class QUndoStack;
class QWidget;
class CloseQuestions;
class EntryDragDrop;
class LayoutFrame;
class LostLinkWatch;
class LogArea;
class Prompter;
class ScheduleEdit;
class ScheduleLoader;
class ScanLayoutView;
class SetupNote;
class Stars;
class Ui_Body;

// The main window. It holds the schedule, a list of entries shown one under the
// other, and a cut buffer of entries taken out of it, shown in a window of its
// own; it loads and saves the schedule as a CSV file and hosts the Stars panel
// and the log window. The entries, the cut buffer and their undo steps are kept
// by an EntryList: none is destroyed while the window lives.
//
// The list half is body.cpp. The half that links the Stars client, the target
// and the engine is bodytargetlink.cpp; the shaping of the list and the questions
// before closing are bodyshape.cpp. What start-up adds to the window (the run
// monitor, the rehearsal) comes in through the members below that place widgets.
class Body : public QFrame
{
    Q_OBJECT

public:
    explicit Body(QWidget *parent = nullptr);
    ~Body() override;

    // The schedule in display order, and the cut buffer with the newest entry last.
    const QList<ScheduleEdit *> &entries() const { return m_entries->list(); }
    const QList<ScheduleEdit *> &cutEntries() const { return m_entries->cut(); }
    EntryList &entryList() const { return *m_entries; }
    LayoutFrame *cutWindow() const { return m_cutWindow.get(); }
    LogArea *logWindow() const { return m_logWindow.get(); }
    Stars *stars() const;
    // The engine, its prompt window and the node its commands go to (target link).
    Exec &engine() { return exec; }
    Prompter *prompter() const { return m_prompter.get(); }
    const QString &targetNode() const { return targetName; }
    const QString &remoteNode() const { return remoteName; }
    // Requests the window does not know are offered to these, in order, before it answers
    // "Er: Unknown Command"; a handler returns true when it has answered the request.
    using RequestHandler = std::function<bool(const AMsg &msg)>;
    void addRequestHandler(RequestHandler handler) { m_requestHandlers.append(std::move(handler)); }
    // Commands dropped since the Stars connection was last up.
    int droppedCommands() const { return m_droppedCommands; }
    // The watch over a run that waits while the link to the target is lost, and its note in the window.
    LostLinkWatch *lostLinkWatch() const { return m_lostLink; }
    QLabel *lostLinkNote() const { return m_lostLinkNote; }
    // The line that names a configuration file not read or a failed connection to Stars.
    SetupNote *setupNote() const { return m_setupNote; }
    // Places w below the status panel, across its width, where it stays in view when the
    // panel is hidden; the window's layout takes it over.
    void addStatusWidget(QWidget *w);
    // The schedule file dialog, built on first use.
    QFileDialog *scheduleDialog();
    // The non-modal box that reports Check results and schedule file problems; null until first needed.
    QMessageBox *noticeBox() const { return m_noticeBox.get(); }
    // What the last load read, while an entry it left has an error; hidden by Check.
    QLabel *loadNote() const { return m_loadNote; }

    // Reads the schedule file fname and appends its entries to the list, after moving
    // the list to the cut buffer when clearFirst. The file is read at once and its
    // entries are built with the event loop running; scheduleLoaded() follows the last.
    // False, with the list unchanged and the user told, when the file cannot be read.
    // Asked for during another load, it waits for that one and returns true.
    bool openSchedule(const QString &fname, bool clearFirst);
    bool isLoading() const;
    ScheduleLoader *loader() const { return m_loader; }
    // Runs f now, or when the load under way is complete (in the order asked).
    void whenLoaded(std::function<void()> f);

    // Validates every entry of the list; true when none has an error or a warning.
    bool validateAll();
    // Before a run: clears the entries' colours and the engine's start error, fills
    // in missing data file names, and clears the engine's measuring flag.
    void prepareEntries();
    // The name given to entry number no (1-based) that has no data file name.
    static QString generatedDataFileName(const QDateTime &when, int no, const QString &element, const QString &edge);

    // Shaping the schedule (bodyshape.cpp). Every list operation can be undone
    // and redone; entries taken out by an undo wait, hidden, for the redo.
    using Place = EntryList::Place;
    static constexpr Place InList = EntryList::InList;
    static constexpr Place InCutBuffer = EntryList::InCutBuffer;
    // Moves e to row `row` of the list, or of the cut window counted from the top,
    // as one undoable operation. False when e is in neither.
    bool moveEntry(ScheduleEdit *e, Place to, int row);
    QUndoStack *undoStack() const { return m_entries->undoStack(); }
    ScanLayoutView *scanLayoutView() const { return m_scanLayout; }
    // The splitter between the list and the picture; its place is remembered across starts.
    QSplitter *scheduleSplitter() const { return m_splitter; }
    // Makes the window fit the screen's free room (smaller, and moved into it, when needed);
    // in a low window the picture gives up room so that three entries show.
    void fitIntoScreen();
    EntryDragDrop *dragDrop() const { return m_dragDrop; }
    // Whether the schedule differs from what was last loaded or saved: the rows
    // a save would write now against those of the last load or save.
    bool hasUnsavedChanges() const;
    // The questions asked when the window is closed with unsaved changes, and during a
    // run; null until first asked.
    QMessageBox *closePrompt() const;
    QMessageBox *runClosePrompt() const;
    // Whether closing the window asks those questions (a scripted run turns them off:
    // it then stops a run under way and leaves unsaved changes unsaved).
    void setAskOnClose(bool ask) { m_askOnClose = ask; }
    bool asksOnClose() const { return m_askOnClose; }

    // The schedule file last loaded or saved, as the window shows it.
    QString scheduleFileName() const;
    // Places w in a row of its own at the bottom of the panel under the engine's status.
    void addStatusRow(QWidget *w);
    // Places w in the run's bar, just before Start.
    void addBesideStart(QWidget *w);
    // Scrolls the list to e with a margin of `margin` px, its number in view at the left.
    void showEntryAtLeft(ScheduleEdit *e, int margin);
    // Checks the radio button of the mode that Resume uses.
    void setResumeMode(Exec::ResumeMode mode);

public Q_SLOTS:
    void comeBackAtBottom();
    void newAtTop();
    void newAtBottom();
    void showSs();
    void clear();
    // Act on the entry that sent the signal, when it is in the list.
    void insertUp();
    void insertDown();
    void copy();
    void cut();
    void saveSchedule();
    void loadSchedule();
    void scheduleFileSelected(const QString &fname);
    // Validates every entry, shows the first with an error and tells how many have problems.
    void check();
    void undo();
    void redo();
    // Moves the entry that has the focus one place up or down in its window.
    void moveFocusedEntryUp();
    void moveFocusedEntryDown();

    // Target link (bodytargetlink.cpp).
    void starsIsReady();
    void targetIsReady();
    void anyAsk(const AMsg &msg);
    void anyAns(const AMsg &msg);
    void anyEvent(const AMsg &msg);
    void evConnected(const AMsg &msg);
    void evDisconnected(const AMsg &msg);
    void evChangerMoving(const AMsg &msg);
    void evMovingCurTh(const AMsg &msg);
    void evStartMeas(const AMsg &msg);
    void evEndDarkMeas(const AMsg &msg);
    void evEndMeas(const AMsg &msg);
    void evErrStartXAFSMeas(const AMsg &msg);
    void evErrRemote(const AMsg &msg);
    void evErrChangerMove(const AMsg &msg);
    void ansListNodes(const AMsg &msg);
    void ansGetBlockNum(const AMsg &msg);
    // Buttons: Start, Resume (mode from the radio buttons), Stop. Start and Resume
    // wait for a load under way.
    void startMeas();
    void resumeMeas();
    void stopMeas();
    void noticedExecuting(int idx);
    void noticedExecFinished(bool ok);
    void noticedCurrentExecStage(const QString &stage);

public:
    // An entry's place in a run, as its background shows it. One entry at most has one of
    // its own: the one that runs, or the one the last run ended at. Stopped: stopped before
    // its measurement ended, neither done nor failed.
    enum class EntryState { Plain, Running, Done, Stopped, Failed };
    // Gives e the colour of state s: the one place that colours entries for a run.
    static void showEntryState(ScheduleEdit *e, EntryState s);
    EntryState entryState(const ScheduleEdit *e) const;

    // The list's part of noticedExecuting: entry e takes the running colour, the others
    // lose theirs, and the list scrolls it into view. noticedExecuting leaves it until the
    // engine's next tick has sent the entry's first commands, since restyling the entries
    // and repainting the list take longer than a tick.
    void followRunningEntry(ScheduleEdit *e);
    void bringIntoViewDownwards(ScheduleEdit *e);

Q_SIGNALS:
    void closed();
    // The last entry of a load is built and every entry validated.
    void scheduleLoaded();
    // A schedule file was read for a load, which replaced the list (replacedList) or added
    // to it; or the schedule was written to file.
    void scheduleFileRead(const QString &file, bool replacedList);
    void scheduleFileWritten(const QString &file);

    // A run is handed to the engine next, by Start or Resume, after the start checks
    // and the entries' preparation; the engine's execP is still that of the run before.
    void runStarting(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss);

    // Target link: each is connected to the engine's slot of the same name.
    void setupExec(Stars *s, const QString &targetCh);
    void startExec(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss);
    void stopExec(bool ok);
    void setTargetIsReady(bool f);
    void setSHolderIsMoving(bool f);
    void setMainThIsMoving(bool f);
    void setInDarkMeas(bool f);
    void setInXafsMeas(bool f);
    void setBusyAskingBlockNum(bool f);
    void setReceivedBlockNum(int blockNum);
    void setErrAnswer(const QString &command, const QString &answer);
    void measurementEndedAfterStop();
    void setErrStartingXAFSMeas(bool f, const QString &msg);
    void setErrRemote(bool f, const QString &msg);
    void setErrSHolderMove(bool f, const QString &msg);

    // The run waits (waiting) for a target event that a lost Stars connection or a target
    // that left may have swallowed, or no longer does. entry: list index of the waiting
    // entry; since: when its wait came into doubt; reason: the text the window shows.
    void runWaitingOnLostLink(bool waiting, int entry, const QDateTime &since, const QString &reason);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // First, so that the form is there for every member built after it.
    Ui_Body *const ui;
    // The tests reach the form through it (tests/common/bodyform.h).
    friend struct BodyFormAccess;

    // Connects the four list signals of an entry the window made or received.
    void adopt(ScheduleEdit *e);
    ScheduleEdit *listedSender() const;
    void appendBuilt(const QList<ScheduleEdit *> &built);
    void loadFinished();
    void runQueued();
    // The schedule dialog set to save (any file name) or to load (an existing file).
    QFileDialog *scheduleDialogFor(bool save);
    void saveTo(const QString &fname);
    void reportCheck();
    // How many entries of the list have errors and warnings, and the first with an error.
    struct ProblemCount
    {
        int withErrors = 0;
        int withWarnings = 0;
        ScheduleEdit *firstError = nullptr;
    };
    ProblemCount countProblems() const;
    // Scrolls the list to e once the entries placed since the last turn of the event loop are laid out.
    void showEntryNow(ScheduleEdit *e);
    // After a load: the rows read and the entries with problems, in the log; in the load
    // note too when an entry has an error.
    void reportLoad(const QString &fname, int rows);
    void notify(QMessageBox::Icon icon, const QString &text);
    // A hidden line of text under the status panel, in view when the panel is hidden.
    QLabel *addStatusNote(const QString &name, const QString &style);
    static void setStyleIfChanged(QWidget *w, const QString &style);
    static inline const QString IdleGoStyle = QStringLiteral("background-color: rgb(211, 255, 241);");
    static constexpr int EnsureVisibleMargin = 50; // px

    // Target link (bodytargetlink.cpp).
    void setupTargetLink();
    void setupEngine();
    void setupLostLinkWatch();
    bool checkBeforeStart();
    bool failStart(const QString &msg);
    void startRun(bool resume);
    void sendLines(const QStringList &lines);
    void noticedSendingAsk(const QString &result);
    bool fromTarget(const AMsg &msg) const;
    // e gets state s, every other entry (in the list or cut) none.
    void markRunEntry(ScheduleEdit *e, EntryState s);
    // CurrentNo: the running entry's place in the list as it is now, "-" when none.
    void showCurrentNo();
    // The running entry's place in the list as it is now, from 1; 0 when none runs or it was cut.
    int runEntryNo() const;

    // Shaping (bodyshape.cpp).
    void setupShaping();
    // The height the list needs to show n whole entries entryHeight high.
    int listRoomForEntries(int n, int entryHeight) const;
    // Parts the list and the picture for entries entryHeight high.
    void fitSplitter(int entryHeight);
    void adoptForShaping(ScheduleEdit *e);
    void listRestored();
    void fileRestored(const QString &file);
    // Names the schedule's file, in the list's state and in the window.
    void setScheduleFileName(const QString &file);
    void followEntry(ScheduleEdit *e);
    void followFocus(QWidget *now);
    ScheduleEdit *focusedEntry() const;
    void moveFocusedEntry(int by);
    void entryDropped(ScheduleEdit *e, int place, int gap);
    void updateUndoButtons();
    // The rows as saved or loaded, for hasUnsavedChanges().
    void markSaved();
    void loadStarted();
    void loadedEntries(const QList<ScheduleEdit *> &built);
    void loadCompleted();
    // Asks whether to stop a run under way and what to do with unsaved changes, and
    // stops the run; false when the window is to stay open.
    bool confirmClose();
    bool confirmUnsaved();

    std::unique_ptr<LayoutFrame> m_cutWindow;
    QWidget *m_shelf = nullptr; // hidden; holds the entries that only a redo brings back
    // After the cut window, so that it goes first: the entries sit in both windows.
    std::unique_ptr<EntryList> m_entries;
    std::unique_ptr<QFileDialog> m_scheduleDialog;
    bool saveMode = false;
    Csv csv;
    std::unique_ptr<LogArea> m_logWindow;
    std::unique_ptr<QMessageBox> m_noticeBox;
    ScheduleLoader *m_loader = nullptr;
    QList<std::function<void()>> m_afterLoad;
    int m_loadRows = -1; // rows of the load under way, told when it is complete
    QLabel *m_loadNote = nullptr;

    // Target link. The engine's status panel sits in the window's InfoLayout.
    Exec exec;
    std::unique_ptr<Prompter> m_prompter;
    int m_droppedCommands = 0;
    QList<RequestHandler> m_requestHandlers;
    RepeatThrottle m_foreignAnswerLog; // answers to GetBlockNum from other nodes, told in the log
    QTimer m_followTimer;
    QPointer<ScheduleEdit> m_runEntry; // the entry the engine runs, by object
    bool m_runEntryMeasured = false;
    QPointer<ScheduleEdit> m_markedEntry;
    EntryState m_mark = EntryState::Plain;
    LostLinkWatch *m_lostLink = nullptr;
    QLabel *m_lostLinkNote = nullptr;
    SetupNote *m_setupNote = nullptr;
    // Shaping.
    ScanLayoutView *m_scanLayout = nullptr;
    QSplitter *m_splitter = nullptr; // the list above, the picture below
    bool m_splitterRestored = false; // its place came from the user's last session
    EntryDragDrop *m_dragDrop = nullptr;
    QToolButton *m_undoButton = nullptr;
    QToolButton *m_redoButton = nullptr;
    QList<QStringList> m_savedRows;
    QList<QStringList> m_loadedRows;
    // What each schedule file held when this window last read or wrote it.
    QHash<QString, QList<QStringList>> m_knownRows;
    bool m_loadIntoEmpty = false;
    std::unique_ptr<CloseQuestions> m_closeQuestions;
    bool m_askOnClose = true;

    // Target link settings.
    QString targetName;
    QString remoteName;
    QStringList initCmdsOnStars;
    QStringList initCmdsOnTarget;
};
