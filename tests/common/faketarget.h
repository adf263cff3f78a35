#pragma once

// A stand-in for the target program behind the Stars link, for the engine's tests
// and benchmarks: it records every command the engine sends and calls the
// engine's flag slots as the target's events and answers would, through the
// event loop as a reply from the network arrives, or on release().

#include "exec/exec.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class FakeTarget : public QObject
{
public:
    // The word under which replies to set-up prompts are held.
    static inline const QString PromptWord = QStringLiteral("prompt");

    explicit FakeTarget(Exec &exec)
        : m_exec(exec)
    {
        connect(&exec, &Exec::sendCmd, this, &FakeTarget::received);
        connect(&exec, &Exec::newPrompt, this, [this](const QString &, PromptType t) {
            if (answerPrompts)
                reply(PromptWord, [this, t] { m_exec.noticedPromptOk(t); });
        });
    }

    QStringList commands; // every command, in order
    QStringList senders; // "fromCh>to" of each command
    int blockNum = 1; // answer to "GetBlockNum"
    QString failHolder; // a move to this holder fails
    QString failFile; // a start after "SetXafsFileName" of this file fails
    bool answerPrompts = true; // answer every set-up prompt with OK, as the user would
    QSet<QString> held; // command words (or PromptWord) whose replies wait for release()

    // Sends the held replies, oldest first.
    void release()
    {
        const QList<std::function<void()>> replies = m_held;
        m_held.clear();
        for (const auto &r : replies)
            r();
    }
    int heldCount() const { return int(m_held.size()); }

    static QString failHolderText(const QString &holder) { return QStringLiteral("changer stuck at ") + holder; }
    static QString failFileText(const QString &file) { return QStringLiteral("no beam for ") + file; }

private:
    void received(const QString &fromCh, const QString &to, const QString &cmd)
    {
        commands << cmd;
        senders << fromCh + QLatin1Char('>') + to;
        const QString word = cmd.section(QLatin1Char(' '), 0, 0);
        const QString arg = cmd.section(QLatin1Char(' '), 1);
        Exec &e = m_exec;
        if (word == QLatin1String("SetCurrentEnergy")) {
            reply(word, [&e] { e.setMainThIsMoving(false); });
        } else if (word == QLatin1String("MoveSHolderTo")) {
            if (arg == failHolder)
                reply(word, [&e, arg] { e.setErrSHolderMove(true, failHolderText(arg)); });
            else
                reply(word, [&e] { e.setSHolderIsMoving(false); });
        } else if (word == QLatin1String("GetBlockNum")) {
            reply(word, [&e, n = blockNum] { e.setReceivedBlockNum(n); });
        } else if (word == QLatin1String("MeasDark")) {
            reply(word, [&e] { e.setInDarkMeas(false); });
        } else if (word == QLatin1String("SetXafsFileName")) {
            m_lastFile = arg;
        } else if (word == QLatin1String("Start")) {
            if (m_lastFile == failFile) {
                reply(word, [&e, f = m_lastFile] { e.setErrStartingXAFSMeas(true, failFileText(f)); });
            } else {
                reply(word, [&e] {
                    e.setInXafsMeas(true); // "EvStartMeas"
                    e.setInXafsMeas(false); // "EvEndMeas"
                });
            }
        }
    }

    void reply(const QString &word, std::function<void()> f)
    {
        if (held.contains(word))
            m_held << f;
        else
            QTimer::singleShot(0, this, f);
    }

    Exec &m_exec;
    QString m_lastFile;
    QList<std::function<void()>> m_held;
};
