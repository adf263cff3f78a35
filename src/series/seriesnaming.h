#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The data file names of a series. The first scan of the first pass keeps the entry's own
// name; any other scan gets "_p<pass>" (from pass 2) and "_s<scan>" (from scan 2) before the
// extension of the name, "Cu-0001.dat" giving "Cu-0001_p2_s3.dat", a name without extension
// the suffix at its end. A name given before in the run, or another entry's own, is never
// given again: "_n2", "_n3", ... follow until the name is free.
class SeriesNaming
{
public:
    // "_p2", "_s3", "_p2_s3"; empty for pass 1, scan 1.
    static QString suffix(int pass, int scan);
    // name with suffix put before its extension: the part after the last dot of the file's
    // own name, unless that dot begins it.
    static QString withSuffix(const QString &name, const QString &suffix);

    // Forgets every name given and reserved.
    void reset();
    // An entry's own name, never given to another scan.
    void reserve(const QString &name);
    // The name of one scan; the same scan (key, pass, scan, with the same own name) asked
    // again gets the name it got before.
    QString nameFor(const void *key, const QString &own, int pass, int scan);
    // Names reserved or given since the last reset.
    int takenCount() const { return int(m_taken.size()); }
    // Names given to scans since the last reset.
    int givenCount() const { return int(m_given.size()); }

private:
    struct Step
    {
        const void *key = nullptr;
        int pass = 0;
        int scan = 0;
        bool operator==(const Step &o) const { return key == o.key && pass == o.pass && scan == o.scan; }
    };
    friend size_t qHash(const Step &s, size_t seed = 0) { return qHashMulti(seed, s.key, s.pass, s.scan); }
    struct Given
    {
        QString own;
        QString name;
    };

    QSet<QString> m_taken;
    QHash<Step, Given> m_given;
};
