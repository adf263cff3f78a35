#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Block-definition files (".prm"): one record per line, fields separated by a
// blank. Lines in order: "N" blocks, "U" unit, the shown editor's "B" lines,
// "QN" count and the quick scan's "QB" lines, "SN" count and the step scan's
// "SB" lines. A block line holds tag, index, position (absolute, in the file's
// unit), points and time; the end node is written with points and time 0.
//
// Reading also takes the hand-written layout: tag, position as an eV text
// ("R" marks a position relative to the edge), points, time. A line is the
// written layout when it has five tokens or more and the one after the tag is
// the node's own index (its place among the lines of that tag); otherwise it is
// hand-written and tokens after the time are ignored.
class BlockFile
{
public:
    // The largest block count an editor shows.
    static constexpr int MaxBlocks = 10;

    struct Node
    {
        double position = 0; // absolute, in the layout's unit
        int points = 0;
        double time = 0; // s
    };

    // Nodes of one editor: the start of each block, then the end node.
    struct Scan
    {
        int count = 0; // "QN" / "SN"; not written for the shown editor's "B" lines
        QList<Node> nodes;
    };

    struct Layout
    {
        int blocks = 1; // "N"
        int unit = 0; // "U": index of the unit table
        Scan shown; // "B"
        Scan quick; // "QN", "QB"
        Scan step; // "SN", "SB"
    };

    // One scan type as read, lists aligned by node in file order.
    struct ReadScan
    {
        std::optional<int> count; // 1 ... MaxBlocks; unset when the file has no count line
        // eV texts, "R" prefix for relative ones; empty where the file's angle has
        // no energy (outside 0 to 90 degrees, or no lattice spacing): that node
        // keeps its position.
        QStringList positions;
        QList<int> points; // 0 where the line has none
        QStringList times; // texts as in the file; empty where the line has none

        // The times of the first `blocks` nodes joined by ", ", up to the first missing one.
        QString timesText(int blocks) const;
    };

    struct Contents
    {
        std::optional<int> unit; // 0 ... 3; unset when the file has no "U" line
        ReadScan quick;
        ReadScan step;
    };

    // The file "Save" writes: fname made absolute, ".prm" added when it has no suffix.
    static QString filePath(const QString &fname);

    // Writes the layout to filePath(fname), replacing the file only once complete;
    // on failure a debug line and the previous file stays as it was.
    static bool save(const QString &fname, const Layout &layout);
    // Reads fname as it is named; false, and contents untouched, when it cannot be opened.
    // Angles are converted with the lattice spacing d (Å); without it, with Units::d().
    static bool load(const QString &fname, Contents &contents);
    static bool load(const QString &fname, Contents &contents, double d);

    // 0 for an ordinary file, 1 when its first line holds "9809" (a measured-data
    // file, nothing to read), 2 when it cannot be opened.
    static int isFile9809(const QString &fname);
};
