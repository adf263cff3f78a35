#pragma once

#include "app/config.h"
#include "app/setuptables.h"
#include "physics/xraydatabase.h"

#include <QFile>
#include <QString>

// A two-crystal beamline with every selector filled, as the entry benchmarks use it.
inline const char *const BenchBeamlineConfig
    = "Crystal Si(111) 3.13551 2000 15000 Si111 111\n"
      "Crystal Si(311) 1.63747 7000 30000 Si311 311\n"
      "DARK - AUTO\nDARK Y YES\nDARK N NO\n"
      "TUNE - AUTO\nTUNE Y YES\nTUNE N NO\n"
      "SCAN_TYPE Quick Q\nSCAN_TYPE Step S\n"
      "MEAS_MODE Trans T\nMEAS_MODE Fluo F\n"
      "BLK_SETUP Standard S\nBLK_SETUP \"Def. File\" F\nBLK_SETUP \"Def. User\" U\n"
      "STD_TYPE XAFS\nSTD_TYPE XANES\nSTD_TYPE EXAFS\n";

// Writes that configuration to cfgPath, reads it and builds the process-wide tables
// and the element table, as start-up does. False when the file cannot be written or read.
inline bool loadBenchBeamline(const QString &cfgPath)
{
    QFile f(cfgPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(BenchBeamlineConfig) < 0)
        return false;
    f.close();
    Config::clear();
    if (!Config::readFile(cfgPath))
        return false;
    SetupTables::instance().build();
    XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
    return true;
}
