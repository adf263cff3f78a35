#pragma once

#include "history/resumeoffer.h"

#include <QDialog>

class QPushButton;
namespace Ui {
class ResumeOfferDialog;
}

// The question at start-up after a run that did not end: what it was doing and
// whether the schedule at hand is the one it ran, and three answers: resume from the
// entry that was running (or the first one left), from the one after it, or not at all.
// A schedule file that cannot be read is no end when the run kept a copy of its rows.
class ResumeOfferDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { ResumeThat, ResumeNext, DoNotResume };
    Q_ENUM(Choice)

    ResumeOfferDialog(const ResumeOffer &offer, ResumeOffer::Match match, bool copyKept, QWidget *parent = nullptr);
    ~ResumeOfferDialog() override;

    // Shown only when there is something to resume.
    QPushButton *button(Choice c) const;
    QString text() const;

Q_SIGNALS:
    // Once, with the answer; closing the dialog answers DoNotResume.
    void chosen(ResumeOfferDialog::Choice choice);

protected:
    void done(int result) override;

private:
    void choose(Choice c);

    Ui::ResumeOfferDialog *ui = nullptr;
    bool m_answered = false;
};
