#include "logarea.h"

#include "text/logexcerpt.h"

#include "ui_logarea.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const char *const LineTimeFormat = "yy/MM/dd hh:mm:ss.zzz: ";
const char *const FileTimeFormat = "yyMMdd-hhmmss";
const char *const DefaultFileName = "log-%1.dat";
} // namespace

LogArea::LogArea(QWidget *parent, int maxBlocks)
    : QFrame(parent)
    , ui(new Ui::LogArea)
{
    ui->setupUi(this);
    // Every line ends with a line break, so the document always carries one empty block after
    // the last line; it is not a line of the log and is not counted against maxBlocks.
    ui->LogDisp->document()->setMaximumBlockCount(maxBlocks > 0 ? maxBlocks + 1 : 0);
    const QString name = QString::fromLatin1(DefaultFileName)
                             .arg(QDateTime::currentDateTime().toString(QString::fromLatin1(FileTimeFormat)));
    ui->LogFileName->setText(QDir::current().absoluteFilePath(name));
}

LogArea::~LogArea()
{
    delete ui;
}

QString LogArea::logLine(const QDateTime &when, const QString &msg)
{
    return when.toString(QString::fromLatin1(LineTimeFormat)) + msg;
}

void LogArea::log(const QString &msg, const QColor c)
{
    // A line from outside may be of any length; the view and the file keep its start.
    const QString line = logLine(QDateTime::currentDateTime(), logExcerpt(m_filter ? m_filter(msg) : msg));

    // Insert at the view's cursor position with a cursor of our own: a selection the user made
    // is neither replaced nor recoloured by the new line.
    QTextEdit *view = ui->LogDisp;
    QTextCursor at(view->document());
    at.setPosition(view->textCursor().position());
    QTextCharFormat format;
    format.setForeground(c);
    at.insertText(line + QLatin1Char('\n'), format);

    if (ui->KeepAtEnd->isChecked())
        view->moveCursor(QTextCursor::End);
    if (ui->IsWriteTo->isChecked())
        appendToFile(line);
    emit logged(line);
}

void LogArea::vlog(const QString &msg, const QColor c)
{
    if (ui->Verbose->isChecked())
        log(msg, c);
}

void LogArea::appendToFile(const QString &line) const
{
    // Opened and closed per line so that other programs can follow the file; a name that
    // cannot be opened is skipped and the line stays in the view only.
    const QString name = ui->LogFileName->text();
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write((line + QLatin1Char('\n')).toUtf8());
}
