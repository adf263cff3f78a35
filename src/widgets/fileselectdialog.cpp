#include "fileselectdialog.h"

#include <QDir>

namespace {
const char *const AnyFileFilter = "any (*, *.*)";
} // namespace

FileSelectDialog::FileSelectDialog(QWidget *parent)
    : QFileDialog(parent, QString(), QString(), QString())
{
    setNameFilters({ QString::fromLatin1(AnyFileFilter) });
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setStartDirectory(QString());
}

void FileSelectDialog::setStartDirectory(const QString &dir)
{
    setDirectory(startDirectory(dir));
}

QString FileSelectDialog::startDirectory(const QString &dir)
{
    if (dir.isEmpty())
        return QDir::homePath();
    // Only a leading "~" is the home directory: a tilde elsewhere is part of a name
    // ("run~1", a short DOS name) and stays as written.
    if (dir == QLatin1String("~"))
        return QDir::homePath();
    if (dir.startsWith(QLatin1String("~/")) || dir.startsWith(QLatin1String("~\\")))
        return QDir::homePath() + dir.mid(1);
    return dir;
}
