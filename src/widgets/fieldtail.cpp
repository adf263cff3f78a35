/*
 * Moves an unfocused line edit's cursor to the end whenever its text changes or focus leaves it.
 */
#include "fieldtail.h"

#include <QEvent>
#include <QLineEdit>

FieldTail::FieldTail(QLineEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    connect(edit, &QLineEdit::textChanged, this, &FieldTail::follow);
    edit->installEventFilter(this);
    // Covers text the edit already held before the connection.
    follow();
}

bool FieldTail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        follow();
    // The edit still handles the event itself.
    return false;
}

void FieldTail::follow()
{
    m_edit->setToolTip(m_edit->text());
    if (!m_edit->hasFocus())
        m_edit->setCursorPosition(m_edit->text().size());
}
