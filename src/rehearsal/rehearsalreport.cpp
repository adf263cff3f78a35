/*
 * Renders a finished or running rehearsal's data as plain text or as HTML, and writes either to a
 * file. Both renderings read the same fields in the same order: state and summary, general
 * problems, all entry problems together, then the commands sent before, in and after the entries.
 * They share the small functions that word a state, an outcome or a severity, but each builds its
 * other sentences in place, so a change of wording or order has to be made in both. The report
 * itself is only read here, never altered.
 */
#include "rehearsalreport.h"

#include "history/durationestimate.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {

const QString Indent = QStringLiteral("    ");

// Colours of the problems in HTML, by severity.
const char *const SeverityColours[] = { "#c00000", "#a05a00", "#606060" };

// One decimal is kept: 12340 ms gives "12.3". QString::number ignores the user's locale, so the
// decimal separator is a point in any language.
QString seconds(qint64 ms)
{
    return QString::number(ms / 1000.0, 'f', 1);
}

} // namespace

// Adds the comparison itself, which is 1 when it holds and 0 when not. The entry's outcome plays
// no part: problems of entries left out or not reached count too.
int RehearsalReport::count(Severity s) const
{
    int n = 0;
    for (const Problem &p : general)
        n += p.severity == s;
    for (const Entry &e : entries) {
        for (const Problem &p : e.problems)
            n += p.severity == s;
    }
    return n;
}

// General problems come first, then the entries in schedule order. One general problem and two at
// entry 3, all of kind k, give 0, 3, 3; the 0 cannot be mistaken for an entry because numbering
// starts at 1.
QList<int> RehearsalReport::whereFound(Kind k) const
{
    QList<int> found;
    for (const Problem &p : general) {
        if (p.kind == k)
            found << 0;
    }
    for (const Entry &e : entries) {
        for (const Problem &p : e.problems) {
            if (p.kind == k)
                found << e.no;
        }
    }
    return found;
}

// Lets both renderings drop the heading of the entry-by-entry list when nothing would stand under
// it.
bool RehearsalReport::hasEntryProblems() const
{
    for (const Entry &e : entries) {
        if (!e.problems.isEmpty())
            return true;
    }
    return false;
}

QString RehearsalReport::severityName(Severity s)
{
    switch (s) {
    case Error:
        return tr("Error");
    case Warning:
        return tr("Warning");
    case Note:
        // Note leaves the switch for the return below, which also catches a value outside the
        // enumeration.
        break;
    }
    return tr("Note");
}

QString RehearsalReport::outcomeText(Outcome o)
{
    switch (o) {
    case NotTicked:
        return tr("not measured (Exec off)");
    case LeftOut:
        return tr("left out of the rehearsal: it has errors");
    case Measured:
        return tr("rehearsed to its end");
    case Stopped:
        return tr("the run stopped here");
    // This is also the outcome an entry starts with, so an entry nobody has updated reads as not
    // reached.
    case NotReached:
        break;
    }
    return tr("not reached");
}

// A report begins as Running, so one that has not been filled yet reads as under way too.
QString RehearsalReport::stateText() const
{
    switch (state) {
    case Complete:
        return tr("Rehearsal complete");
    case Cancelled:
        return tr("Rehearsal cancelled");
    case Failed:
        return tr("Rehearsal failed");
    case Running:
        break;
    }
    return tr("Rehearsal under way");
}

QString RehearsalReport::summary() const
{
    int measured = 0;
    // An entry at which the run stopped counts as rehearsed, since its turn did come. Unticked,
    // left out and unreached entries do not.
    for (const Entry &e : entries)
        measured += e.outcome == Measured || e.outcome == Stopped;
    // Each call of arg fills the lowest marker still open, so the calls have to stay in the order
    // of %1 to %6.
    return tr("Entries: %1, rehearsed: %2. Errors: %3, warnings: %4. The run takes about %5; waits for a person: %6.")
        .arg(entries.size())
        .arg(measured)
        .arg(count(Error))
        .arg(count(Warning))
        .arg(DurationEstimate::formatDuration(estimateSeconds))
        .arg(waitCount);
}

QString RehearsalReport::toPlainText() const
{
    QStringList out;
    // The C locale and a fixed pattern keep the time the same whatever language the user has set.
    const QString when = QLocale::c().toString(started, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    out << QStringLiteral("%1 (%2)").arg(stateText(), when);
    out << tr("Schedule: %1").arg(scheduleFile.isEmpty() ? tr("(not saved)") : scheduleFile);
    out << summary();
    out << tr("Rehearsed in %1 s against a simulated target; no command went to the beamline.").arg(seconds(wallMs));
    // Appends to out by reference, so where a call stands decides where its lines appear.
    const auto problems = [&out](const QList<Problem> &list, const QString &indent) {
        for (const Problem &p : list)
            out << indent + severityName(p.severity) + QStringLiteral(": ") + p.text;
    };
    // An empty list leaves out its heading as well, so most callers need no test of their own.
    const auto commands = [&out](const QString &heading, const QStringList &list, const QString &indent) {
        if (list.isEmpty())
            return;
        out << indent + heading;
        for (const QString &c : list)
            out << indent + Indent + c;
    };
    if (!general.isEmpty()) {
        out << QString() << tr("The schedule as a whole:");
        problems(general, Indent);
    }
    if (hasEntryProblems()) {
        out << QString() << tr("Problems, entry by entry:");
        // Each problem is listed here and once more under its own entry below: here for a quick
        // survey, there beside the commands it belongs to.
        for (const Entry &e : entries) {
            for (const Problem &p : e.problems)
                out << Indent + tr("No. %1").arg(e.no) + QStringLiteral("  ") + severityName(p.severity)
                        + QStringLiteral(": ") + p.text;
        }
    }
    out << QString();
    commands(tr("Sent before the first entry:"), openingCommands, QString());
    for (const Entry &e : entries) {
        out << QString();
        // The title goes in last, so a percent sign followed by a digit in it is not taken for a
        // marker.
        out << tr("No. %1  %2").arg(e.no).arg(e.title);
        out << Indent
                + tr("Data file: %1").arg(e.generatedName ? tr("%1 (made at Start)").arg(e.dataFile) : e.dataFile);
        if (!e.seriesFiles.isEmpty())
            out << Indent + tr("Data files of the series: %1").arg(e.seriesFiles.join(QStringLiteral(", ")));
        // The duration appears only when the estimate counts the entry; otherwise its initial 0
        // would read as a real estimate.
        out << Indent
                + (e.estimated ? tr("%1; about %2")
                                     .arg(outcomeText(e.outcome), DurationEstimate::formatDuration(e.estimateSeconds))
                               : outcomeText(e.outcome));
        if (!e.waits.isEmpty()) {
            out << Indent + tr("Waits for a person (answered by the rehearsal):");
            for (const QString &w : e.waits)
                out << Indent + Indent + w;
        }
        problems(e.problems, Indent);
        commands(tr("Sent:"), e.commands, Indent);
    }
    // Tested here although commands() tests too: the blank line is written first and would
    // otherwise be left dangling at the end.
    if (!closingCommands.isEmpty()) {
        out << QString();
        commands(tr("Sent after the last entry:"), closingCommands, QString());
    }
    // join puts line breaks only between lines, so the last line gets its own.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Each text is escaped once, after its markers are filled and before it joins the markup.
// Unescaped, a "<" in a title or command would be read as a tag; escaped twice, it would show as
// "&amp;lt;".
QString RehearsalReport::toHtml() const
{
    QString h;
    const auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    const auto problems = [&h, &esc](const QList<Problem> &list) {
        if (list.isEmpty())
            return;
        h += QStringLiteral("<ul>");
        for (const Problem &p : list) {
            // The severity's number is the index into SeverityColours, so a new severity needs a
            // colour there at the same place. Passing all three texts in one call of arg replaces
            // the markers in a single pass, so a "%1" inside a problem's text stays as it is.
            h += QStringLiteral("<li><span style=\"color:%1\"><b>%2:</b> %3</span></li>")
                     .arg(QLatin1String(SeverityColours[p.severity]), esc(severityName(p.severity)), esc(p.text));
        }
        h += QStringLiteral("</ul>");
    };
    const auto commands = [&h, &esc](const QString &heading, const QStringList &list) {
        if (list.isEmpty())
            return;
        // Inside pre the line breaks survive, which keeps one command to a line.
        h += QStringLiteral("<p><i>%1</i></p><pre>").arg(esc(heading));
        for (const QString &c : list)
            h += esc(c) + QLatin1Char('\n');
        h += QStringLiteral("</pre>");
    };

    const QString when = QLocale::c().toString(started, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    h += QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>").arg(esc(stateText()));
    h += QStringLiteral("<h2>%1 <small>(%2)</small></h2>").arg(esc(stateText()), esc(when));
    // The three parts are escaped one by one because the second brings its own bold tags, which
    // have to stay markup.
    h += QStringLiteral("<p>%1<br>%2<br>%3</p>")
             .arg(esc(tr("Schedule: %1").arg(scheduleFile.isEmpty() ? tr("(not saved)") : scheduleFile)),
                 QStringLiteral("<b>%1</b>").arg(esc(summary())),
                 esc(tr("Rehearsed in %1 s against a simulated target; no command went to the beamline.")
                         .arg(seconds(wallMs))));
    if (!general.isEmpty()) {
        h += QStringLiteral("<h3>%1</h3>").arg(esc(tr("The schedule as a whole:")));
        problems(general);
    }
    if (hasEntryProblems()) {
        h += QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"2\">")
                 .arg(esc(tr("Problems, entry by entry:")));
        for (const Entry &e : entries) {
            for (const Problem &p : e.problems) {
                // %2 stands twice in the row, and one argument colours both cells.
                h += QStringLiteral(
                    "<tr><td>%1</td><td style=\"color:%2\"><b>%3</b></td><td style=\"color:%2\">%4</td></tr>")
                         .arg(esc(tr("No. %1").arg(e.no)), QLatin1String(SeverityColours[p.severity]),
                             esc(severityName(p.severity)), esc(p.text));
            }
        }
        h += QStringLiteral("</table>");
    }
    commands(tr("Sent before the first entry:"), openingCommands);
    for (const Entry &e : entries) {
        h += QStringLiteral("<hr><h3>%1</h3>").arg(esc(tr("No. %1  %2").arg(e.no).arg(e.title)));
        const QString file = e.generatedName ? tr("%1 (made at Start)").arg(e.dataFile) : e.dataFile;
        const QString outcome = e.estimated
            ? tr("%1; about %2").arg(outcomeText(e.outcome), DurationEstimate::formatDuration(e.estimateSeconds))
            : outcomeText(e.outcome);
        h += QStringLiteral("<p>%1<br>%2</p>").arg(esc(tr("Data file: %1").arg(file)), esc(outcome));
        if (!e.seriesFiles.isEmpty())
            h += QStringLiteral("<p>%1</p>")
                     .arg(esc(tr("Data files of the series: %1").arg(e.seriesFiles.join(QStringLiteral(", ")))));
        if (!e.waits.isEmpty()) {
            h += QStringLiteral("<p><i>%1</i></p><ul>").arg(esc(tr("Waits for a person (answered by the rehearsal):")));
            for (const QString &w : e.waits)
                h += QStringLiteral("<li>%1</li>").arg(esc(w));
            h += QStringLiteral("</ul>");
        }
        problems(e.problems);
        commands(tr("Sent:"), e.commands);
    }
    // The rule is drawn before the heading, so without this test a report with no closing commands
    // would end in a bare line.
    if (!closingCommands.isEmpty()) {
        h += QStringLiteral("<hr>");
        commands(tr("Sent after the last entry:"), closingCommands);
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

// Only the part after the last dot decides, in any case of letters: "run.HTM" is written as HTML,
// "run.html.txt" as plain text, and so is a name with no suffix.
bool RehearsalReport::save(const QString &fname, QString *error) const
{
    const QString suffix = QFileInfo(fname).suffix().toLower();
    const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    // QSaveFile collects the bytes in a temporary file and puts it in place of the old one only at
    // commit(). Leaving this function without a commit discards what was written.
    QSaveFile f(fname);
    const QByteArray bytes = (html ? toHtml() : toPlainText()).toUtf8();
    // The order matters: commit() comes last, and only after every byte was accepted, so a partial
    // write never replaces an existing report.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    // error is optional; a caller that passes null learns only that the save failed.
    if (error)
        *error = f.errorString();
    return false;
}
