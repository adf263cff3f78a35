#include "fileselect.h"

#include "widgets/fileselectdialog.h"

#include "ui_fileselect.h"

#include <QPushButton>

FileSelect::FileSelect(QWidget *parent)
    : ExFrame(parent)
    , ui(new Ui::FileSelect)
    , m_dialog(new QFileDialog(this))
{
    // The form and the connections are made once here, so repeated setup() calls
    // neither duplicate the widgets nor emit fileSelected twice.
    ui->setupUi(this);
    ui->Selected->setAcceptDrops(false);
    connect(ui->Select, &QPushButton::clicked, this, [this] {
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
    });
    connect(m_dialog, &QFileDialog::fileSelected, this, &FileSelect::fileSelected0);
    connect(this, &ExFrame::dropped, this, &FileSelect::fileDropped);
}

FileSelect::~FileSelect()
{
    delete ui;
}

void FileSelect::setup(QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode,
    const QStringList &nameFilters, const QString &dir)
{
    m_dialog->setAcceptMode(acceptMode);
    m_dialog->setFileMode(fileMode);
    m_dialog->setNameFilters(nameFilters);
    m_dialog->setDirectory(FileSelectDialog::startDirectory(dir));
}

void FileSelect::fileSelected0(const QString &file)
{
    ui->Selected->setText(file);
    emit fileSelected(file);
}

void FileSelect::fileDropped(QList<QUrl> urls)
{
    if (!ui->Select->isVisible() || urls.isEmpty())
        return;
    // A remote URL has no file here; its path part would name an unrelated local file.
    const QUrl &first = urls.first();
    if (!first.isLocalFile())
        return;
    const QString path = first.toLocalFile();
    ui->Selected->setText(path);
    emit fileSelected(path);
}
