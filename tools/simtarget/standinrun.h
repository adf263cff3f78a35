#pragma once

// What the simulated target and ring do alike around their link: the journal opened (or
// the reason on standard error), the login line a parent waits for, a fatal link error
// noted and ending the program, and the run of the event loop.

#include "journal.h"
#include "targetlink.h"

#include <QCoreApplication>

#include <cstdio>

inline bool openJournal(Journal &journal, const QString &path, const char *tool)
{
    QString error;
    if (journal.open(path, &error))
        return true;
    std::fprintf(stderr, "%s: cannot open the journal [%s]: %s\n", tool, qPrintable(path), qPrintable(error));
    return false;
}

inline int runLink(QCoreApplication &app, TargetLink &link, Journal &journal, const char *tool)
{
    QObject::connect(&link, &TargetLink::loggedIn, &app, [&link] {
        // The line on standard output, at every login: what a parent waits for.
        std::printf("logged in as %s at %s\n", qPrintable(link.node()), qPrintable(link.server()));
        std::fflush(stdout);
    });
    QObject::connect(&link, &TargetLink::fatal, &app, [&journal, tool](const QString &reason) {
        journal.note(reason);
        std::fprintf(stderr, "%s: %s\n", tool, qPrintable(reason));
        QCoreApplication::exit(1);
    });
    link.open();
    return app.exec();
}
