#pragma once

#include <QObject>

class QLineEdit;

// Keeps the end of a line edit's text in view while the edit has no focus (the end of a
// file name is what tells it from its neighbours) and the whole text in its tool tip.
class FieldTail : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of edit.
    explicit FieldTail(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QLineEdit *m_edit = nullptr;
};
