/*
 * Fills the start-up question from a ResumeOffer and sends the user's answer out as one signal.
 * The constructor sets the text and shows just the resume buttons that can be followed. A click
 * goes through choose(), while other ways of closing end in done(), which answers for the user.
 * Both share m_answered, so chosen is emitted once.
 */
#include "resumeofferdialog.h"

#include "ui_resumeofferdialog.h"

ResumeOfferDialog::ResumeOfferDialog(const ResumeOffer &offer, ResumeOffer::Match match, bool copyKept, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ResumeOfferDialog)
{
    ui->setupUi(this);
    const bool unreadable = match == ResumeOffer::Match::Unreadable;
    // Nothing to resume: the schedule cannot be had, or every entry was measured.
    const bool canResume = offer.thatEntry() >= 0 && (!unreadable || copyKept);
    QString text = offer.text(match);
    if (canResume && unreadable)
        text += QLatin1Char('\n') + tr("Resuming loads the copy of the schedule that the run kept.");
    ui->OfferText->setText(text);
    // Indices count from 0 and the list from 1: index 4 with an empty step reads "Resume from
    // entry 5".
    const auto resumeText = [](int entry, const QString &step) {
        return step.isEmpty() ? tr("Resume from entry %1").arg(entry + 1)
                              : tr("Resume from entry %1, %2").arg(entry + 1).arg(step);
    };
    // With nothing left thatEntry() is -1 and this text is meaningless, but canResume is then
    // false and the button is hidden.
    ui->ResumeThat->setText(resumeText(offer.thatEntry(), offer.thatStep()));
    ui->ResumeThat->setVisible(canResume);
    ui->ResumeNext->setText(resumeText(offer.nextEntry(), offer.nextStep()));
    ui->ResumeNext->setVisible(canResume && offer.nextEntry() >= 0);
    (canResume ? ui->ResumeThat : ui->DoNotResume)->setDefault(true);
    connect(ui->ResumeThat, &QPushButton::clicked, this, [this] { choose(ResumeThat); });
    connect(ui->ResumeNext, &QPushButton::clicked, this, [this] { choose(ResumeNext); });
    connect(ui->DoNotResume, &QPushButton::clicked, this, [this] { choose(DoNotResume); });
}

ResumeOfferDialog::~ResumeOfferDialog()
{
    delete ui;
}

QPushButton *ResumeOfferDialog::button(Choice c) const
{
    switch (c) {
    case ResumeThat:
        return ui->ResumeThat;
    case ResumeNext:
        return ui->ResumeNext;
    case DoNotResume:
        break;
    }
    return ui->DoNotResume;
}

QString ResumeOfferDialog::text() const
{
    return ui->OfferText->text();
}

void ResumeOfferDialog::choose(Choice c)
{
    if (m_answered)
        return;
    // Set before accept(), which runs done(): with the flag still false, done() would emit a
    // second answer, DoNotResume.
    m_answered = true;
    emit chosen(c);
    accept();
}

void ResumeOfferDialog::done(int result)
{
    // Escape or the title bar's close button: no resume.
    if (!m_answered) {
        m_answered = true;
        emit chosen(DoNotResume);
    }
    QDialog::done(result);
}
