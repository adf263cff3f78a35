#pragma once

#include <QFrame>

class Exec;
class Series;
class Ui_SeriesBar;

// The series setting beside Start: passes over the schedule ("until stopped" at 0) and
// scans of each entry in a row, and, while a series runs, where it is ("pass 2 of 5,
// scan 1 of 3"). The setting is locked while the run goes.
class SeriesBar : public QFrame
{
    Q_OBJECT

public:
    SeriesBar(Series &series, Exec &exec, QWidget *parent = nullptr);
    ~SeriesBar() override;

    // What the bar shows of the run's place; empty for a plain run or while none goes.
    QString stepText() const;

private:
    void showSetting();
    void showStep();

    Ui_SeriesBar *const ui;
    Series &m_series;
    Exec &m_exec;
};
