#pragma once

// Schedule entries for the engine's tests and benchmarks: a short description,
// and a real ScheduleEdit filled in through its widgets as a user would.

#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QString>
#include <QStringList>

#include <QList>

#include <memory>
#include <vector>

struct EntryPlan
{
    enum ScanType { Quick = 0, Step = 1 };
    enum BlockDefType { Standard = 0, FileSet = 1, UserSet = 2, OtherSet = 3 };

    QString holder = QStringLiteral("1");
    QString element = QStringLiteral("Cu");
    QString edge = QStringLiteral("K");
    QString file = QStringLiteral("cu.dat");
    QString comment = QStringLiteral("Cu foil");
    int scan = Step;
    int measMode = 0;
    int blockDef = UserSet;
    int stdType = 0;
    int unit = 0; // display unit of the user blocks
    // User blocks: node positions in the unit (the last is the end), points per block.
    QStringList starts { QStringLiteral("8679"), QStringLiteral("8979"), QStringLiteral("9279") };
    QStringList points { QStringLiteral("100"), QStringLiteral("200") };
    QString times = QStringLiteral("1");
    QString blockFile;
    int dark = 0;
    bool checked = true;

    EntryPlan &at(const QString &h)
    {
        holder = h;
        return *this;
    }
    EntryPlan &target(const QString &el, const QString &e = QStringLiteral("K"))
    {
        element = el;
        edge = e;
        return *this;
    }
    EntryPlan &named(const QString &f)
    {
        file = f;
        return *this;
    }
    EntryPlan &comments(const QString &c)
    {
        comment = c;
        return *this;
    }
    EntryPlan &scanning(int s, int mode = 0)
    {
        scan = s;
        measMode = mode;
        return *this;
    }
    EntryPlan &blocks(int u, const QStringList &s, const QStringList &p)
    {
        blockDef = UserSet;
        unit = u;
        starts = s;
        points = p;
        return *this;
    }
    EntryPlan &standard(int type)
    {
        blockDef = Standard;
        stdType = type;
        return *this;
    }
    EntryPlan &fromFile(const QString &f)
    {
        blockDef = FileSet;
        blockFile = f;
        return *this;
    }
    EntryPlan &defType(int t)
    {
        blockDef = t;
        return *this;
    }
    EntryPlan &timed(const QString &t)
    {
        times = t;
        return *this;
    }
    EntryPlan &withDark(int d)
    {
        dark = d;
        return *this;
    }
    EntryPlan &unchecked()
    {
        checked = false;
        return *this;
    }
};

inline std::unique_ptr<ScheduleEdit> makeEntry(const EntryPlan &s)
{
    auto se = std::make_unique<ScheduleEdit>();
    Ui_ScheduleEdit *ui = se->ui;
    ui->Exec->setChecked(s.checked);
    ui->HolderNo->setText(s.holder);
    // Element and edge as a user finishes typing them, so a given edge counts as chosen.
    ui->TargetElm->setText(s.element);
    Q_EMIT ui->TargetElm->editingFinished();
    if (!s.edge.isEmpty()) {
        ui->TargetCore->setText(s.edge);
        Q_EMIT ui->TargetCore->editingFinished();
    }
    ui->DataFile->setText(s.file);
    ui->Comment->setText(s.comment);
    ui->ScanType->setCurrentIndex(s.scan);
    ui->MeasMode->setCurrentIndex(s.measMode);
    ui->StdBlockType->setCurrentIndex(s.stdType);
    ui->BlockDefType->setCurrentIndex(s.blockDef);
    ui->BlockDefFile->setText(s.blockFile);
    // Switching the scan type brings that type's own times; these replace them.
    ui->MeasTimes->setText(s.times);
    if (s.blockDef != EntryPlan::Standard && s.starts.size() > 1) {
        ui->BlockUnit->setCurrentIndex(s.unit);
        const int n = int(s.starts.size()) - 1;
        ui->Blocks->setValue(n);
        se->activeBlocks()->restoreBlocks(n, s.starts, s.points, {});
    }
    ui->MeasDark->setCurrentIndex(s.dark);
    return se;
}

// The entries of a test or benchmark, built and owned in list order.
struct Schedule
{
    explicit Schedule(const QList<EntryPlan> &plans)
    {
        for (const EntryPlan &s : plans) {
            owned.push_back(makeEntry(s));
            list << owned.back().get();
        }
    }
    ScheduleEdit *operator[](int i) const { return list[i]; }

    std::vector<std::unique_ptr<ScheduleEdit>> owned;
    QList<ScheduleEdit *> list;
};
