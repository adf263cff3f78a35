/*
 * Puts the two closing questions in message boxes that are kept and reused. Whatever stays the
 * same is set once, when a box is built; the text that depends on the call is set at each asking,
 * so no old entry number or file name is shown.
 */
#include "closequestions.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

CloseQuestions::CloseQuestions(QWidget *window)
    : m_window(window)
{ }

// Defined here, where QMessageBox is a complete type: unique_ptr needs that to delete the boxes.
CloseQuestions::~CloseQuestions() = default;

bool CloseQuestions::confirmStopRun(int entryNo)
{
    if (!m_runBox) {
        // Built without a parent, so the unique_ptr alone owns it.
        m_runBox = std::make_unique<QMessageBox>();
        m_runBox->setWindowTitle(m_window->windowTitle());
        m_runBox->setIcon(QMessageBox::Warning);
        m_runBox->setInformativeText(
            tr("Closing the window stops the run as Stop does, and ends the program. Stop the run and close?"));
        m_runBox->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        m_runBox->button(QMessageBox::Yes)->setText(tr("Stop the Run and Close"));
        m_runBox->button(QMessageBox::No)->setText(tr("Keep Running"));
        // A slip of the Enter key must not end a night's run.
        m_runBox->setDefaultButton(QMessageBox::No);
        // Escape or closing the box counts as No, and the run goes on.
        m_runBox->setEscapeButton(QMessageBox::No);
    }
    // 3 gives "(entry 3)"; 0 leaves the number out.
    m_runBox->setText(entryNo > 0 ? tr("A run is under way (entry %1).").arg(entryNo) : tr("A run is under way."));
    m_runBox->setWindowModality(Qt::ApplicationModal);
    return m_runBox->exec() == QMessageBox::Yes;
}

int CloseQuestions::askToSave(const QString &file)
{
    if (!m_unsavedBox) {
        m_unsavedBox = std::make_unique<QMessageBox>();
        m_unsavedBox->setWindowTitle(m_window->windowTitle());
        m_unsavedBox->setIcon(QMessageBox::Question);
        m_unsavedBox->setText(tr("The schedule has changes that are not saved."));
        m_unsavedBox->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        m_unsavedBox->setDefaultButton(QMessageBox::Save);
        m_unsavedBox->setEscapeButton(QMessageBox::Cancel);
    }
    m_unsavedBox->setInformativeText(file.isEmpty()
            ? tr("Save them before closing?")
            : tr("Save them into [%1] before closing?").arg(QDir::toNativeSeparators(file)));
    m_unsavedBox->setWindowModality(Qt::ApplicationModal);
    // With standard buttons exec() returns the button's own value, so Escape yields Cancel.
    return m_unsavedBox->exec();
}
