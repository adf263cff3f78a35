/*
 * Turns the stored state, retry flag and failure reason into the look of a label and a button.
 * Each setter stores its value and calls show(), which redraws everything and emits changed(). A
 * click changes no state here; it becomes a request to connect or disconnect that the owner has to
 * carry out.
 */
#include "connectstat.h"

#include <QLabel>
#include <QPushButton>

ConnectStat::ConnectStat(QObject *parent)
    : QObject(parent)
{ }

// Nothing is drawn here: the widgets get their look at the next setter call. Either may be null,
// and one deleted later reads as null through its QPointer, so show() passes over it.
void ConnectStat::setWidgets(QLabel *label, QPushButton *button)
{
    m_label = label;
    m_button = button;
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &ConnectStat::connectBClicked);
}

void ConnectStat::setStat(Stat s)
{
    m_stat = s;
    show();
}

void ConnectStat::setRetrying(bool f)
{
    m_retrying = f;
    show();
}

void ConnectStat::setFailure(const QString &reason)
{
    m_failure = reason;
    show();
}

void ConnectStat::show()
{
    QString labelText, labelStyle, buttonText, buttonStyle, toolTip;
    switch (m_stat) {
    case Disconnected:
        if (m_retrying) {
            labelText = tr("Reconnecting");
            labelStyle = QStringLiteral("background-color: rgb(255, 243, 162);");
            buttonText = tr("Disconnect");
            buttonStyle = QStringLiteral("background-color: rgb(255, 255, 128);");
        } else {
            labelText = m_failure.isEmpty() ? tr("Disconnected") : tr("Failed");
            labelStyle = m_failure.isEmpty() ? QStringLiteral("background-color: rgb(176, 192, 192);")
                                             : QStringLiteral("background-color: rgb(255, 192, 192);");
            buttonText = tr("Connect");
            buttonStyle = QStringLiteral("background-color: rgb(96, 255, 181);");
        }
        // The reason is kept as tool tip during a series too, where the label itself says only
        // "Reconnecting".
        toolTip = m_failure;
        break;
    case Connecting:
        labelText = tr("Connecting");
        labelStyle = QStringLiteral("background-color: rgb(255, 243, 162);");
        buttonText = tr("Connecting");
        buttonStyle = QStringLiteral("background-color: rgb(240, 240, 240);");
        break;
    case Connected:
        labelText = tr("Connected");
        labelStyle = QStringLiteral("background-color: rgb(211, 255, 241);");
        buttonText = tr("Disconnect");
        buttonStyle = QStringLiteral("background-color: rgb(255, 255, 128);");
        break;
    default:
        // This way out skips changed() as well.
        return;
    }

    if (m_label) {
        m_label->setText(labelText);
        m_label->setStyleSheet(labelStyle);
        m_label->setToolTip(toolTip);
    }
    if (m_button) {
        m_button->setText(buttonText);
        m_button->setStyleSheet(buttonStyle);
    }
    emit changed();
}

void ConnectStat::connectBClicked()
{
    // Follows the button text of show(): Connect is offered only when no series runs. A click
    // while Connecting counts as a request to disconnect.
    if (m_stat == Disconnected && !m_retrying)
        emit askConnect();
    else
        emit askDisconnect();
}
