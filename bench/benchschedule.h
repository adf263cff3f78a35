#pragma once

// A schedule file of n entries of several kinds for the window benchmarks: quick and
// step scans, standard and user blocks. Needs the bench beamline (beamlinesetup.h).

#include "schedule/csv.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QList>
#include <QString>
#include <QStringList>

inline bool writeBenchSchedule(const QString &path, int n)
{
    ScheduleEdit quick;
    quick.ui->HolderNo->setText(QStringLiteral("1"));
    ScheduleEdit step;
    step.ui->HolderNo->setText(QStringLiteral("2"));
    step.ui->TargetElm->setText(QStringLiteral("Fe"));
    step.ui->ScanType->setCurrentIndex(1);
    step.ui->BlockDefType->setCurrentIndex(2);
    step.ui->Blocks->setValue(6);
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows << (i % 2 ? step.toStringList() : quick.toStringList());
    return Csv().writeRows(path, rows);
}
