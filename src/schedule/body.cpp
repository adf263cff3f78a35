#include "body.h"

#include "app/config.h"
#include "exec/prompter.h"
#include "schedule/closequestions.h"
#include "schedule/layoutframe.h"
#include "schedule/schedulechecks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleloader.h"
#include "text/linecodec.h"
#include "widgets/fieldtail.h"
#include "widgets/logarea.h"
#include "widgets/sharedpalettestyle.h"
#include "widgets/windowplace.h"

#include "ui_body.h"
#include "ui_scheduleedit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>

#include <utility>

namespace {

const QString CutWindowTitle = QStringLiteral("Zentrel / Cut Buffer");
constexpr int LogCapacity = 2000; // lines
const QString LoadNoteStyle = QStringLiteral("background-color: rgb(255, 251, 135); padding: 4px;");
constexpr qsizetype MaxListedProblems = 20; // problems listed by Check, the rest counted

} // namespace

Body::Body(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui_Body)
    , m_cutWindow(std::make_unique<LayoutFrame>())
    , m_logWindow(std::make_unique<LogArea>(nullptr, LogCapacity))
    , m_loader(new ScheduleLoader(this))
{
    // Entries are recoloured all through a run; see SharedPaletteStyle.
    SharedPaletteStyle::install();
    ui->setupUi(this);
    ui->MainLayout->setAlignment(Qt::AlignTop);
    m_shelf = new QWidget(this);
    m_shelf->hide();
    m_entries = std::make_unique<EntryList>(ui->MainLayout, m_cutWindow->entryLayout(), m_shelf);
    setStyleIfChanged(ui->Go, IdleGoStyle);

    // Whatever a line quotes from other nodes, this program's keys never reach the log.
    m_logWindow->setFilter([this](const QString &line) { return stars()->withKeysMasked(line); });
    // The two boxes both show or hide the log window; it starts as the last one says.
    m_logWindow->setVisible(ui->ShowLog->isChecked());
    connect(ui->ShowStarsLog, &QCheckBox::toggled, m_logWindow.get(), &QWidget::setVisible);
    connect(ui->ShowLog, &QCheckBox::toggled, m_logWindow.get(), &QWidget::setVisible);
    ui->StarsFrame->setVisible(ui->ShowStarsStat->isChecked());
    connect(ui->ShowStarsStat, &QCheckBox::toggled, ui->StarsFrame, &QWidget::setVisible);

    m_cutWindow->setWindowTitle(CutWindowTitle);
    new FieldTail(ui->ScheduleFile);
    // Beside the main window, where the user left them last.
    new WindowPlace(m_cutWindow.get(), QStringLiteral("cutBuffer"), this);
    new WindowPlace(m_logWindow.get(), QStringLiteral("logWindow"), this);
    connect(ui->ShowCutBuffer, &QCheckBox::toggled, m_cutWindow.get(), &QWidget::setVisible);
    // Closed by its title bar, the window is hidden: the box says so.
    connect(m_cutWindow.get(), &LayoutFrame::closed, this, [this] { ui->ShowCutBuffer->setChecked(false); });

    connect(ui->LoadSchedule, &QPushButton::clicked, this, &Body::loadSchedule);
    connect(ui->SaveSchedule, &QPushButton::clicked, this, &Body::saveSchedule);
    connect(ui->Check, &QPushButton::clicked, this, &Body::check);
    connect(ui->NewAtTop, &QPushButton::clicked, this, &Body::newAtTop);
    connect(ui->NewAtBottom, &QPushButton::clicked, this, &Body::newAtBottom);
    connect(ui->ComeBack, &QPushButton::clicked, this, &Body::comeBackAtBottom);
    connect(ui->Clear, &QPushButton::clicked, this, &Body::clear);

    connect(m_loader, &ScheduleLoader::built, this, &Body::appendBuilt);
    connect(m_loader, &ScheduleLoader::finished, this, &Body::loadFinished);

    setupTargetLink();
    setupShaping();

    // Under the status panel, until the next load or Check.
    m_loadNote = addStatusNote(QStringLiteral("LoadNote"), LoadNoteStyle);
}

QLabel *Body::addStatusNote(const QString &name, const QString &style)
{
    auto *note = new QLabel(this);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->setStyleSheet(style);
    note->hide();
    addStatusWidget(note);
    return note;
}

Body::~Body()
{
    // The focus moves as the widgets go: the picture must not follow it into a window
    // that is no longer a Body.
    disconnect(qApp, nullptr, this, nullptr);
    // Entries may sit in either window, or on the shelf; the list owns every one of them.
    m_entries.reset();
    delete ui;
}

void Body::setStyleIfChanged(QWidget *w, const QString &style)
{
    if (w->styleSheet() != style)
        w->setStyleSheet(style);
}

Stars *Body::stars() const
{
    return ui->StarsCtrl;
}

QString Body::scheduleFileName() const
{
    return m_entries->fileName();
}

void Body::setScheduleFileName(const QString &file)
{
    m_entries->setFileName(file);
    ui->ScheduleFile->setText(file);
}

void Body::addStatusRow(QWidget *w)
{
    ui->InfoLayout->addWidget(w, ui->InfoLayout->rowCount(), 0);
}

void Body::addBesideStart(QWidget *w)
{
    // The bar of the run has room to spare; the bars of the list have none.
    QWidget *bar = ui->Go->parentWidget();
    w->setParent(bar);
    if (auto *layout = qobject_cast<QHBoxLayout *>(bar->layout()))
        layout->insertWidget(layout->indexOf(ui->Go), w);
}

void Body::showEntryAtLeft(ScheduleEdit *e, int margin)
{
    ui->MainScroll->ensureWidgetVisible(e, margin, margin);
    ui->MainScroll->horizontalScrollBar()->setValue(0);
}

void Body::setResumeMode(Exec::ResumeMode mode)
{
    switch (mode) {
    case Exec::FromHere:
        ui->ResumeFromHere->setChecked(true);
        break;
    case Exec::FromNext:
        ui->ResumeFromNext->setChecked(true);
        break;
    case Exec::FromInit:
        ui->ResumeFromInit->setChecked(true);
        break;
    }
}

void Body::closeEvent(QCloseEvent *event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
    if (event->isAccepted()) {
        // The run has stopped: its open prompts, which keep their window from closing, go with it.
        m_prompter->hide();
        emit closed();
    }
}

void Body::adopt(ScheduleEdit *e)
{
    // An entry is never squeezed below its natural width: the list scrolls sideways
    // instead, so that every field stays usable at any window size. Nor is it
    // stretched: a short list keeps its entries at their height, at the top.
    e->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(e, &ScheduleEdit::insertUp, this, &Body::insertUp);
    connect(e, &ScheduleEdit::insertDown, this, &Body::insertDown);
    connect(e, &ScheduleEdit::copy, this, &Body::copy);
    connect(e, &ScheduleEdit::cut, this, &Body::cut);
    adoptForShaping(e);
}

void Body::showSs()
{
    m_entries->show();
    showCurrentNo();
}

void Body::newAtTop()
{
    auto *e = new ScheduleEdit(ui->MainPlace);
    adopt(e);
    m_entries->newAtTop(e);
}

void Body::newAtBottom()
{
    auto *e = new ScheduleEdit(ui->MainPlace);
    adopt(e);
    m_entries->newAtBottom(e);
}

ScheduleEdit *Body::listedSender() const
{
    auto *e = qobject_cast<ScheduleEdit *>(sender());
    return entries().contains(e) ? e : nullptr;
}

void Body::insertUp()
{
    m_entries->insertUp(listedSender());
}

void Body::insertDown()
{
    m_entries->insertDown(listedSender());
}

void Body::copy()
{
    ScheduleEdit *e = nullptr;
    if (ScheduleEdit *s = listedSender()) {
        e = new ScheduleEdit(m_cutWindow.get());
        e->copyFrom(*s);
        adopt(e);
    }
    m_entries->copied(e);
}

void Body::cut()
{
    m_entries->cutOut(listedSender());
}

void Body::comeBackAtBottom()
{
    m_entries->comeBackAtBottom();
}

void Body::clear()
{
    m_entries->clear();
}

QFileDialog *Body::scheduleDialog()
{
    if (!m_scheduleDialog) {
        // The dialog's texts are kept in the catalogue's QObject context.
        m_scheduleDialog = std::make_unique<QFileDialog>();
        m_scheduleDialog->setWindowTitle(QObject::tr("Select Meas. Schedule"));
        m_scheduleDialog->setNameFilters({ QObject::tr("csv (*.csv)"), QObject::tr("any (*, *.*)") });
        // "-root", else ROOT_DIR, else home: the same root as the block-file dialogs.
        const QString root = ScheduleEdit::blockFileRootDir();
        const QString dir = Config::value(QStringLiteral("CSV_FILE_LOCATION"), root);
        QDir().mkpath(dir);
        m_scheduleDialog->setDirectory(QDir(dir).absolutePath());
        connect(m_scheduleDialog.get(), &QFileDialog::fileSelected, this, &Body::scheduleFileSelected);
    }
    return m_scheduleDialog.get();
}

QFileDialog *Body::scheduleDialogFor(bool save)
{
    saveMode = save;
    QFileDialog *d = scheduleDialog();
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return d;
}

void Body::saveSchedule()
{
    scheduleDialogFor(true)->show();
}

void Body::loadSchedule()
{
    scheduleDialogFor(false)->show();
}

void Body::scheduleFileSelected(const QString &fname)
{
    if (saveMode)
        whenLoaded([this, fname] { saveTo(fname); });
    else
        openSchedule(fname, ui->ClearOnLoad->isChecked());
}

void Body::saveTo(const QString &fname)
{
    const QString written = Csv::csvFilePath(fname);
    if (csv.writeCsv(fname, entries())) {
        setScheduleFileName(written);
        markSaved();
        emit scheduleFileWritten(written);
    } else {
        notify(QMessageBox::Warning, tr("Cannot write the schedule file [%1].").arg(written));
    }
}

bool Body::openSchedule(const QString &fname, bool clearFirst)
{
    if (isLoading()) {
        whenLoaded([this, fname, clearFirst] { openSchedule(fname, clearFirst); });
        return true;
    }
    // The whole file is read before the list changes: a file that cannot be read
    // leaves the list as it is.
    QList<QStringList> rows;
    if (!csv.readRows(fname, rows)) {
        notify(QMessageBox::Warning, tr("Cannot read the schedule file [%1].").arg(fname));
        return false;
    }
    // The load, with the clearing before it, is one operation for undo.
    m_entries->beginChange(ListChange::tr("Load %1").arg(QFileInfo(fname).fileName()));
    if (clearFirst)
        clear();
    loadStarted();
    m_loadRows = int(rows.size());
    setScheduleFileName(fname);
    emit scheduleFileRead(fname, clearFirst);
    if (rows.isEmpty())
        loadFinished();
    else
        m_loader->start(rows, fname);
    return true;
}

bool Body::isLoading() const
{
    return m_loader->isLoading();
}

void Body::appendBuilt(const QList<ScheduleEdit *> &built)
{
    for (ScheduleEdit *e : built)
        adopt(e);
    m_entries->append(built);
    loadedEntries(built);
    // Each entry is checked once more in the list, as the entries there were when the
    // load started: spread over the hand-overs, the checks never hold the window at the end.
    for (ScheduleEdit *e : built)
        e->validate();
}

void Body::loadFinished()
{
    loadCompleted();
    if (m_loadRows >= 0)
        reportLoad(scheduleFileName(), std::exchange(m_loadRows, -1));
    emit scheduleLoaded();
    runQueued();
}

void Body::whenLoaded(std::function<void()> f)
{
    m_afterLoad.append(std::move(f));
    runQueued();
}

void Body::runQueued()
{
    // A queued load makes the rest wait for it in turn.
    while (!isLoading() && !m_afterLoad.isEmpty())
        m_afterLoad.takeFirst()();
}

bool Body::validateAll()
{
    bool allValid = true;
    for (ScheduleEdit *e : entries())
        allValid = e->validate() && allValid;
    return allValid;
}

void Body::check()
{
    whenLoaded([this] { reportCheck(); });
}

void Body::reportCheck()
{
    validateAll();
    m_loadNote->hide();
    const ProblemCount count = countProblems();
    QString text = tr("%n entries checked: %1 with errors, %2 with warnings.", nullptr, int(entries().size()))
                       .arg(count.withErrors)
                       .arg(count.withWarnings);
    if (count.firstError) {
        text += QLatin1Char('\n')
            + tr("The first entry with an error is No. %1.").arg(entries().indexOf(count.firstError) + 1);
        showEntryNow(count.firstError);
    }
    // What no entry checks on its own, as the rehearsal finds it; the entries stay as they are.
    QList<ScheduleChecks::Problem> found;
    for (int i = 0; i < entries().size(); ++i) {
        if (entries()[i]->ui->Exec->isChecked())
            found += ScheduleChecks::checkEntryAsIs(*entries()[i], i);
    }
    // The names Start would give to empty data file fields are not written in.
    QList<ScheduleChecks::DataFile> files;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < entries().size(); ++i) {
        const ScheduleEdit *e = entries()[i];
        ScheduleChecks::DataFile f { e->ui->DataFile->text(), false, e->ui->Exec->isChecked() };
        if (f.name.simplified().isEmpty()) {
            f.name = generatedDataFileName(now, i + 1, e->ui->TargetElm->text(), e->ui->TargetCore->text());
            f.generated = true;
        }
        files << f;
    }
    found += ScheduleChecks::checkDataFiles(files);
    QStringList lines;
    bool anyError = false;
    for (const ScheduleChecks::Problem &p : std::as_const(found)) {
        if (p.severity == ScheduleChecks::Note)
            continue;
        anyError = anyError || p.severity == ScheduleChecks::Error;
        lines << (p.entry >= 0 ? tr("No. %1: %2").arg(p.entry + 1).arg(p.text) : p.text);
    }
    if (!lines.isEmpty()) {
        text += QLatin1Char('\n')
            + tr("Problems with block files, the crystal's reach or data files: %1").arg(lines.size());
        const qsizetype more = lines.size() - MaxListedProblems;
        for (const QString &line : lines.mid(0, MaxListedProblems))
            text += QLatin1Char('\n') + line;
        if (more > 0)
            text += QLatin1Char('\n') + tr("... and %1 more; the rehearsal's report lists every one.").arg(more);
    }
    m_logWindow->log(text);
    notify(count.withErrors > 0 || anyError ? QMessageBox::Warning : QMessageBox::Information, text);
}

Body::ProblemCount Body::countProblems() const
{
    ProblemCount count;
    for (ScheduleEdit *e : entries()) {
        if (e->hasErrors()) {
            ++count.withErrors;
            if (!count.firstError)
                count.firstError = e;
        }
        if (!e->warningList().isEmpty())
            ++count.withWarnings;
    }
    return count;
}

void Body::showEntryNow(ScheduleEdit *e)
{
    // Entries placed since the last turn of the event loop are shown and laid out
    // only then; the entry's place must be current.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ui->MainScroll->ensureWidgetVisible(e, EnsureVisibleMargin, EnsureVisibleMargin);
}

void Body::reportLoad(const QString &fname, int rows)
{
    // Counted over the whole list: a load without clearing adds to the entries there.
    const ProblemCount count = countProblems();
    QString text
        = tr("%n row(s) read from [%1]; entries in the list: %2, with errors: %3, with warnings: %4.", nullptr, rows)
              .arg(fname)
              .arg(entries().size())
              .arg(count.withErrors)
              .arg(count.withWarnings);
    m_logWindow->log(text);
    m_loadNote->setVisible(count.firstError);
    if (!count.firstError)
        return;
    text += QLatin1Char(' ')
        + tr("The first entry with an error is No. %1.").arg(entries().indexOf(count.firstError) + 1);
    m_loadNote->setText(text);
    showEntryNow(count.firstError);
}

void Body::notify(QMessageBox::Icon icon, const QString &text)
{
    if (!m_noticeBox) {
        m_noticeBox = std::make_unique<QMessageBox>();
        m_noticeBox->setWindowModality(Qt::NonModal);
        m_noticeBox->setWindowTitle(windowTitle());
    }
    m_noticeBox->setIcon(icon);
    m_noticeBox->setText(text);
    m_noticeBox->show();
    m_noticeBox->raise();
}

QString Body::generatedDataFileName(const QDateTime &when, int no, const QString &element, const QString &edge)
{
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(when.toString(QStringLiteral("yyMMdd")), when.toString(QStringLiteral("hhmmss")),
            padLeft(QString::number(no), 5, QLatin1Char('0')), element, edge);
}

void Body::prepareEntries()
{
    markRunEntry(nullptr, EntryState::Plain);
    emit setErrStartingXAFSMeas(false, QString());
    for (int j = 0; j < entries().size(); ++j) {
        ScheduleEdit *e = entries()[j];
        if (!e->ui->DataFile->text().simplified().isEmpty())
            continue;
        // The clock is read anew for each entry.
        e->ui->DataFile->setText(generatedDataFileName(
            QDateTime::currentDateTime(), j + 1, e->ui->TargetElm->text(), e->ui->TargetCore->text()));
        e->validate(); // the field loses its warning colour
    }
    emit setInXafsMeas(false);
}
