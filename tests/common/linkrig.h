#pragma once

// The main window against the stand-in Stars relay: a scratch working directory with
// key files, the relay on a free loopback port, and a configuration (the demo beamline
// plus the given lines) that points the window's Stars client at the relay. The
// including target defines STARSRELAY_PATH and ZENTREL_DEMO_DIR.

#include "app/config.h"
#include "app/setuptables.h"
#include "common/entrycolour.h"
#include "common/relayprocess.h"
#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"
#include "exec/execctrl.h"
#include "exec/prompt.h"
#include "exec/prompter.h"
#include "physics/xraydatabase.h"
#include "schedule/body.h"
#include "stars/stars.h"
#include "widgets/logarea.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

class LinkRig
{
public:
    static inline const QStringList PelnorKeys { "pel-a", "pel-b", "pel-c" };
    static inline const QStringList DravikKeys { "drv-a", "drv-b" };
    static inline const QStringList OtherKeys { "oth-a" };

    // Key files, the relay, the demo's files in the working directory, and the
    // configuration read into Config with the set-up tables built.
    bool start(const QByteArray &extraConfig = QByteArray())
    {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath("keys")))
            return false;
        for (const auto &[node, keys] : { std::pair { "Pelnor", PelnorKeys }, std::pair { "Dravik", DravikKeys },
                 std::pair { "dravik", OtherKeys }, std::pair { "Other", OtherKeys } }) {
            if (!ScratchFiles::writeFile(keyFile(node), keys.join('\n').toLatin1() + '\n'))
                return false;
        }
        for (const QString &f : QDir(demoDir()).entryList(QDir::Files)) {
            if (!QFile::copy(QDir(demoDir()).filePath(f), dir.filePath(f)))
                return false;
        }
        if (!relay.start(dir.filePath("keys"), 0, relayOptions))
            return false;
        return configure(extraConfig);
    }

    // The configuration again, with other lines (the relay keeps running). The run
    // history is a file of the scratch folder.
    bool configure(const QByteArray &extraConfig)
    {
        const QByteArray link
            = QStringLiteral("STARS_IP 127.0.0.1\nSTARS_PORT %1\nKEY_ON_STARS \"%2\"\nRUN_HISTORY_FILE \"%3\"\n")
                  .arg(relay.port)
                  .arg(keyFile("Pelnor"), historyFile())
                  .toUtf8();
        const QString path = dir.filePath("link.cfg");
        if (!ScratchFiles::writeFile(path, link + extraConfig))
            return false;
        Config::clear();
        if (!Config::readFile(dir.filePath("demo.cfg")) || !Config::readFile(path))
            return false;
        SetupTables::instance().clear();
        SetupTables::instance().build();
        return true;
    }

    static void loadElements()
    {
        XrayDataBase::clear();
        XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
    }
    static QString demoDir() { return QStringLiteral(ZENTREL_DEMO_DIR); }
    QString keyFile(const QString &node) const { return dir.filePath("keys/" + node + ".key"); }
    QString historyFile() const { return dir.filePath("run-history.sqlite"); }

    ScratchWorkDir dir;
    RelayProcess relay;
    QStringList relayOptions; // given to the relay when start() starts it
};

// The style sheets that show the run's state.
namespace RunStyle {
inline const QString IdleGo = QStringLiteral("background-color: rgb(211, 255, 241);");
inline const QString RunningGo = QStringLiteral("background-color: rgb(255, 255, 128);");
inline const QString Running = QStringLiteral("background-color: rgb(211, 255, 241);");
inline const QString Done = QStringLiteral("background-color: rgb(176, 192, 192);");
inline const QString Failed = QStringLiteral("background-color: rgb(255, 192, 192);");
inline const QString Stopped = QStringLiteral("background-color: rgb(255, 224, 160);");
} // namespace RunStyle

// Leaves none of the three resume buttons checked.
inline void uncheckResumeModes(Body &b)
{
    for (QRadioButton *r : b.findChildren<QRadioButton *>()) {
        r->setAutoExclusive(false);
        r->setChecked(false);
    }
}

// Clicks OK on every open set-up prompt of the window, oldest first.
inline void answerPrompts(Body &b)
{
    const QList<Prompt *> open = b.prompter()->prompts();
    for (Prompt *p : open)
        p->findChild<QPushButton *>(QStringLiteral("PromptOk"))->click();
}

namespace LogWindow {

inline QTextDocument *document(Body &b)
{
    return b.logWindow()->findChild<QTextEdit *>()->document();
}

// The log lines without their time stamps ("yy/MM/dd hh:mm:ss.zzz: ").
inline QStringList lines(Body &b)
{
    QStringList out;
    for (QTextBlock t = document(b)->begin(); t.isValid(); t = t.next()) {
        if (!t.text().isEmpty())
            out << t.text().mid(23);
    }
    return out;
}

// The colour of the first line that holds text; invalid when there is none.
inline QColor colourOf(Body &b, const QString &text)
{
    for (QTextBlock t = document(b)->begin(); t.isValid(); t = t.next()) {
        if (t.text().contains(text))
            return t.begin().fragment().charFormat().foreground().color();
    }
    return QColor();
}

} // namespace LogWindow
