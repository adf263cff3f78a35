#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The questions the main window asks before it closes: whether to stop the run under
// way, and what to do with changes that are not saved. Each box is built when first
// asked, and waits for its answer with the event loop running (the run goes on meanwhile).
class CloseQuestions
{
    Q_DECLARE_TR_FUNCTIONS(CloseQuestions)

public:
    // window: the main window, whose title the boxes take.
    explicit CloseQuestions(QWidget *window);
    ~CloseQuestions();
    CloseQuestions(const CloseQuestions &) = delete;
    CloseQuestions &operator=(const CloseQuestions &) = delete;

    // True when the run is to be stopped and the window closed; entryNo is the running entry's place in the
    // list (from 1), 0 when it is not in the list.
    bool confirmStopRun(int entryNo);
    // QMessageBox::Save, Discard or Cancel. file: the schedule file Save writes, empty when
    // Save asks for one.
    int askToSave(const QString &file);

    // Null until first asked.
    QMessageBox *runBox() const { return m_runBox.get(); }
    QMessageBox *unsavedBox() const { return m_unsavedBox.get(); }

private:
    QWidget *m_window;
    std::unique_ptr<QMessageBox> m_runBox;
    std::unique_ptr<QMessageBox> m_unsavedBox;
};
