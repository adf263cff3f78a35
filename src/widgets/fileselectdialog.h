#pragma once

#include <QFileDialog>
#include <QString>

// The file dialog a schedule entry keeps for its block-definition files:
// opens one existing file, starting in the home directory unless told otherwise.
class FileSelectDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit FileSelectDialog(QWidget *parent = nullptr);

    // Empty means the home directory; a leading "~" stands for the home directory.
    void setStartDirectory(const QString &dir);

    // The directory setStartDirectory(dir) moves to.
    static QString startDirectory(const QString &dir);
};
