/*
 * Connects two spin boxes and a step text to the series and the engine. Edits go straight to the
 * Series setters, and changed() brings the held setting back into the boxes; the engine's signals
 * refresh the step text and the lock.
 */
#include "seriesbar.h"

#include "exec/exec.h"
#include "series/series.h"

#include "ui_seriesbar.h"

#include <QSpinBox>

SeriesBar::SeriesBar(Series &series, Exec &exec, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui_SeriesBar)
    , m_series(series)
    , m_exec(exec)
{
    ui->setupUi(this);
    // The ranges must come before the first value: a spin box starts with 0 to 99 and would cut
    // 500 passes to 99.
    ui->Passes->setRange(SeriesSetting::UntilStopped, SeriesSetting::MaxPasses);
    ui->Scans->setRange(1, SeriesSetting::MaxScans);
    showSetting();
    showStep();
    connect(ui->Passes, qOverload<int>(&QSpinBox::valueChanged), &series, &Series::setPasses);
    connect(ui->Scans, qOverload<int>(&QSpinBox::valueChanged), &series, &Series::setScans);
    connect(&series, &Series::changed, this, &SeriesBar::showSetting);
    connect(&exec, &Exec::executing, this, &SeriesBar::showStep);
    connect(&exec, &Exec::finished, this, &SeriesBar::showStep);
}

SeriesBar::~SeriesBar()
{
    delete ui;
}

QString SeriesBar::stepText() const
{
    return ui->SeriesStep->text();
}

void SeriesBar::showSetting()
{
    const SeriesSetting &s = m_series.setting();
    // Filling the boxes must not count as an edit, or it would call the Series setters again.
    const QSignalBlocker passes(ui->Passes), scans(ui->Scans);
    ui->Passes->setValue(s.passes);
    ui->Scans->setValue(s.scans);
}

void SeriesBar::showStep()
{
    const bool running = m_exec.running();
    ui->Passes->setEnabled(!running);
    ui->Scans->setEnabled(!running);
    const QString text = running ? m_exec.stepText() : QString();
    ui->SeriesStep->setText(text);
    ui->SeriesStep->setVisible(!text.isEmpty());
}
