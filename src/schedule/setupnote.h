#pragma once

#include <QLabel>
#include <QString>

class Stars;

// A line in the main window that names what keeps the program from the beamline: a
// configuration file that could not be read, a connection to Stars that failed (refused,
// timed out, no key). Hidden while there is nothing to say; the Stars part goes as soon
// as the connection is up.
class SetupNote : public QLabel
{
    Q_OBJECT

public:
    explicit SetupNote(Stars *stars, QWidget *parent = nullptr);

    // The configuration file that could not be read; empty when it was read.
    void setUnreadConfiguration(const QString &fileName);

private:
    void refresh();

    Stars *m_stars = nullptr;
    QString m_unreadConfiguration;
};
