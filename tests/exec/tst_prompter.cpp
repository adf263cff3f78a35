/*
 * Checks a window that stacks prompts for the user and the single prompt it is made of. Prompts go
 * in through addPrompt(); a click on a prompt's OK button, or its ok() signal, takes it out again,
 * and the window reports back through its own ok signal with the kind answered and stat with the
 * number still open. The helpers turn recorded signals and open prompts into plain lists, so a
 * test compares whole sequences and not single values. Each test builds its own window, and no
 * state passes between them.
 */
#include "exec/prompt.h"
#include "exec/prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// okOrder_data() passes such lists as a test column, which goes through QMetaType, so the type has
// to be declared before it is used there.
Q_DECLARE_METATYPE(QList<PromptType>)

namespace {

// Looks the button up by object name, so renaming it in the form breaks the tests. The result is
// null if there is no such child, and the callers use it unchecked.
QPushButton *okButton(Prompt *p)
{
    return p->findChild<QPushButton *>(QStringLiteral("PromptOk"));
}

QString message(Prompt *p)
{
    return p->findChild<QLabel *>(QStringLiteral("PromptMsg"))->text();
}

// Texts come in the order of prompts(), so a comparison checks both which prompts are open and how
// they are ordered.
QStringList messages(const Prompter &w)
{
    QStringList texts;
    for (Prompt *p : w.prompts())
        texts << message(p);
    return texts;
}

// Takes the first argument of each recorded stat signal, oldest first: adding three prompts gives
// 1, 2, 3.
QList<int> counts(const QSignalSpy &stat)
{
    QList<int> c;
    for (const QList<QVariant> &args : stat)
        c << args.at(0).toInt();
    return c;
}

// The same for the ok signal, whose first argument is the kind of the prompt answered.
QList<PromptType> kinds(const QSignalSpy &ok)
{
    QList<PromptType> k;
    for (const QList<QVariant> &args : ok)
        k << args.at(0).value<PromptType>();
    return k;
}

} // namespace

class tst_Prompter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forms();
    void japaneseTexts();
    void severalPromptsStacked();
    void okOrder_data();
    void okOrder();
    void twoOfTheSameKind();
    void shrinksAsPromptsGo();
    void okOfAnAnsweredPrompt();
    void closedOnlyWhenAnswered();
};

void tst_Prompter::forms()
{
    Prompter w;
    QCOMPARE(w.objectName(), QStringLiteral("Prompter"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Prompter"));
    QCOMPARE(w.size(), QSize(615, 491));
    QVERIFY(w.isWindow());
    auto *outer = w.findChild<QGridLayout *>(QStringLiteral("gridLayout_2"));
    auto *stack = w.findChild<QGridLayout *>(QStringLiteral("PrompterLayout"));
    QVERIFY(outer && stack);
    QCOMPARE(stack->parent(), outer);

    Prompt p(QStringLiteral("Change the gases."), PromptMonoMode);
    QCOMPARE(p.objectName(), QStringLiteral("Prompt"));
    QCOMPARE(p.windowTitle(), QStringLiteral("Prompt"));
    QCOMPARE(p.size(), QSize(400, 42));
    QCOMPARE(p.frameShape(), QFrame::StyledPanel);
    QCOMPARE(p.parent(), nullptr);
    QCOMPARE(p.pType, PromptMonoMode);
    QCOMPARE(message(&p), QStringLiteral("Change the gases."));
    QCOMPARE(okButton(&p)->text(), QStringLiteral("OK"));
    // Without GrowFlag the button keeps its hinted width, and the message takes the spare space.
    QVERIFY(!(okButton(&p)->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag));
    auto *grid = p.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    // getItemPosition() leaves these values alone when the item is not in the grid. The starting
    // -1 then fails the first comparison, and the column 1 left over from the button fails the
    // second.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(okButton(&p)), &r, &c, &rs, &cs);
    QCOMPARE(QPoint(r, c), QPoint(0, 1));
    grid->getItemPosition(grid->indexOf(p.findChild<QLabel *>(QStringLiteral("PromptMsg"))), &r, &c, &rs, &cs);
    QCOMPARE(QPoint(r, c), QPoint(0, 0));

    QSignalSpy ok(&p, &Prompt::ok);
    QTest::mouseClick(okButton(&p), Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
}

// Window titles and the button caption stay English.
void tst_Prompter::japaneseTexts()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QVERIFY(QCoreApplication::installTranslator(&ja));
    Prompter w;
    Prompt p(QStringLiteral("msg"), PromptICGases);
    // Both widgets were built with the translator in place. It is removed before the comparisons
    // because a failing one returns at once and would leave Japanese texts to the tests that
    // follow.
    QCoreApplication::removeTranslator(&ja);
    QCOMPARE(w.windowTitle(), QStringLiteral("Prompter"));
    QCOMPARE(p.windowTitle(), QStringLiteral("Prompt"));
    QCOMPARE(okButton(&p)->text(), QStringLiteral("OK"));
}

void tst_Prompter::severalPromptsStacked()
{
    Prompter w;
    QSignalSpy stat(&w, &Prompter::stat);
    QVERIFY(w.isHidden());
    w.addPrompt(QStringLiteral("gases"), PromptICGases);
    QVERIFY(w.isVisible());
    w.addPrompt(QStringLiteral("mirror"), PromptHOCMMode);
    w.addPrompt(QStringLiteral("mono"), PromptMonoMode);
    QCOMPARE(messages(w), (QStringList { "gases", "mirror", "mono" }));
    QCOMPARE(counts(stat), (QList<int> { 1, 2, 3 }));

    // Each below the one before, all inside the window.
    w.layout()->activate();
    const QList<Prompt *> &p = w.prompts();
    for (Prompt *prompt : p) {
        QCOMPARE(prompt->parentWidget(), &w);
        QVERIFY(prompt->isVisible());
    }
    // bottom() is the last pixel row inside the widget, so prompts that touch without overlapping
    // still pass.
    QVERIFY(p[0]->geometry().bottom() < p[1]->geometry().top());
    QVERIFY(p[1]->geometry().bottom() < p[2]->geometry().top());

    stat.clear();
    // Asking changes nothing; it sends the current number once more, here 3.
    w.askStat();
    QCOMPARE(counts(stat), QList<int> { 3 });
}

void tst_Prompter::okOrder_data()
{
    QTest::addColumn<QList<int>>("clicks"); // indices into the prompts as first added
    QTest::addColumn<QList<PromptType>>("answered");

    QTest::newRow("in order") << QList<int> { 0, 1, 2 }
                              << QList<PromptType> { PromptICGases, PromptHOCMMode, PromptMonoMode };
    QTest::newRow("last first") << QList<int> { 2, 1, 0 }
                                << QList<PromptType> { PromptMonoMode, PromptHOCMMode, PromptICGases };
    // Clicks 1, 0, 2 answer the mirror prompt, then gases, then mono, and leave 2, 1 and 0 open.
    QTest::newRow("middle first") << QList<int> { 1, 0, 2 }
                                  << QList<PromptType> { PromptHOCMMode, PromptICGases, PromptMonoMode };
}

// Each OK answers its own prompt; the others keep their order; the window hides with the last.
void tst_Prompter::okOrder()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<PromptType>, answered);

    Prompter w;
    w.addPrompt(QStringLiteral("gases"), PromptICGases);
    w.addPrompt(QStringLiteral("mirror"), PromptHOCMMode);
    w.addPrompt(QStringLiteral("mono"), PromptMonoMode);
    // A copy, because w.prompts() gets shorter with each OK while the clicks count positions in
    // the full list.
    const QList<Prompt *> added = w.prompts();
    QStringList open = messages(w);
    // The spies start after the prompts are added, so the counts 1, 2, 3 from adding do not show
    // up below.
    QSignalSpy ok(&w, &Prompter::ok);
    QSignalSpy stat(&w, &Prompter::stat);

    for (int i : clicks) {
        QVERIFY(w.isVisible());
        // The text is read before the click, while the prompt still belongs to the window.
        open.removeOne(message(added[i]));
        QTest::mouseClick(okButton(added[i]), Qt::LeftButton);
        QCOMPARE(messages(w), open);
    }
    QCOMPARE(kinds(ok), answered);
    QCOMPARE(counts(stat), (QList<int> { 2, 1, 0 }));
    QVERIFY(w.isHidden());
}

// The first OK of a kind already answers it; the second prompt of that kind stays.
void tst_Prompter::twoOfTheSameKind()
{
    Prompter w;
    w.addPrompt(QStringLiteral("gases, first run"), PromptICGases);
    w.addPrompt(QStringLiteral("gases, resumed"), PromptICGases);
    QCOMPARE(w.prompts().size(), 2);
    QSignalSpy ok(&w, &Prompter::ok);
    // Both prompts have one kind, so only their different texts can show which of them is left.
    QTest::mouseClick(okButton(w.prompts().first()), Qt::LeftButton);
    QCOMPARE(kinds(ok), QList<PromptType> { PromptICGases });
    QCOMPARE(messages(w), QStringList { "gases, resumed" });
    QVERIFY(w.isVisible());
}

void tst_Prompter::shrinksAsPromptsGo()
{
    Prompter w;
    // i % 3 runs 0, 1, 2, 0, so the last prompt repeats the kind of the first. Answering the first
    // must still take away just one prompt's height.
    for (int i = 0; i < 4; ++i)
        w.addPrompt(QStringLiteral("line one\nline two\nline three"), PromptType(i % 3));
    const int full = w.height();
    // QPointer turns null when the prompt is destroyed, which makes the deletion visible without
    // keeping the prompt alive.
    QPointer<Prompt> first = w.prompts().first();
    QTest::mouseClick(okButton(first), Qt::LeftButton);
    const int three = w.height();
    QVERIFY2(three < full, qPrintable(QStringLiteral("%1 -> %2").arg(full).arg(three)));
    QTest::mouseClick(okButton(w.prompts().first()), Qt::LeftButton);
    QVERIFY(w.height() < three);
    QCOMPARE(w.size(), w.minimumSizeHint());

    // An answered prompt is deleted once control returns to the event loop.
    QVERIFY(first);
    // Runs the event loop until the pointer clears. The check before it shows that the prompt
    // outlives its own click: deleting it there would destroy the button while its signal is still
    // being delivered.
    QTRY_VERIFY(!first);
}

// A second OK from a prompt already answered only re-checks the window.
void tst_Prompter::okOfAnAnsweredPrompt()
{
    Prompter w;
    w.addPrompt(QStringLiteral("gases"), PromptICGases);
    w.addPrompt(QStringLiteral("mono"), PromptMonoMode);
    Prompt *p = w.prompts().first();
    QSignalSpy ok(&w, &Prompter::ok);
    QSignalSpy stat(&w, &Prompter::stat);
    // Emitted directly and back to back, with no return to the event loop in between, so p still
    // exists for the second signal. The first takes the prompt out and leaves 1 open; the second
    // reports that 1 again and sends no ok.
    emit p->ok();
    emit p->ok();
    QCOMPARE(kinds(ok), QList<PromptType> { PromptICGases });
    QCOMPARE(counts(stat), (QList<int> { 1, 1 }));
    QCOMPARE(messages(w), QStringList { "mono" });
}

// The run waits on open prompts: closing the window leaves them in view; once answered it closes.
void tst_Prompter::closedOnlyWhenAnswered()
{
    Prompter w;
    w.addPrompt(QStringLiteral("gases"), PromptICGases);
    w.addPrompt(QStringLiteral("mono"), PromptMonoMode);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // close() returns false when the window refuses the close event.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(messages(w), (QStringList { "gases", "mono" }));
    QTest::mouseClick(okButton(w.prompts().first()), Qt::LeftButton);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // first() is now the mono prompt, since the list moved up after the gases were answered. This
    // last OK hides the window without a call to close().
    QTest::mouseClick(okButton(w.prompts().first()), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    // Shown again so that close() has a visible window to act on; with no prompt open it is
    // accepted.
    w.show();
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(tst_Prompter)
#include "tst_prompter.moc"
