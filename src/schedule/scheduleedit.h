#pragma once

#include "physics/aatom.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class FileSelectDialog;
class OneBlocks;
class Ui_ScheduleEdit;

// One schedule entry: the editor is the record. Its input widgets hold the
// entry's values; other classes read them through `ui` and the operations below.
class ScheduleEdit : public QFrame
{
    Q_OBJECT

public:
    // The most points one block may have: more is an error of the entry. A quick scan at
    // 0.01 eV over 10 keV has 10^6; with ten blocks the entry's points still fit an int,
    // and no estimate overflows.
    static constexpr int MaxPoints = 1000000;

    explicit ScheduleEdit(QWidget *parent = nullptr);
    ~ScheduleEdit() override;

    // True when the entry has neither error nor warning.
    bool validate();
    bool hasErrors() const { return m_hasErrors; }
    const QStringList &errorList() const { return m_errorList; }
    const QStringList &warningList() const { return m_warningList; }

    aAtom targetAtom() const;
    // Not above 0 when no element matches.
    int targetAtomicNumber() const;
    // Symbol as the element table spells it; empty when no element matches.
    QString targetElementName() const;
    // 0 to 3: the typed edge, or the default edge when the text is no edge name.
    int edgeIndex() const;
    // Highest edge of the target below the crystal set's upper energy limit; 0 (K) when none.
    int defaultEdgeIndex() const;
    double edgeEnergy() const; // eV
    // Lattice spacing (Å) of this entry's angles: that of its chosen crystal, or
    // of the crystal picked for its edge.
    double latticeSpacing() const;
    // Whether the edge text was typed or loaded (it stays) rather than filled in
    // as the element's default (it follows the element).
    bool edgeChosen() const { return m_edgeChosen; }
    // Seconds for block i by the MeasTimes rule.
    double measTime(int i) const;
    // The MeasTimes rule on any text: items split at commas and blanks, the last
    // one repeated, 1 s when there is none, 0 for an item that is no number.
    static double measTimeOf(const QString &times, int i);
    OneBlocks *activeBlocks() const;
    OneBlocks *quickBlocks() const { return m_quickBlocks; }
    OneBlocks *stepBlocks() const { return m_stepBlocks; }
    bool selectCrystalByName(const QString &name);
    void setEntryNumber(int n);
    // The background that marks the entry's place in a run; invalid for none. It is the
    // palette's, which repaints the entry as a style sheet of that background-color would
    // show it, without restyling its fields (a style sheet makes every selector build its
    // popup list, kept for the entry's life).
    void setRunColour(const QColor &c);
    QColor runColour() const { return m_runColour; }

    // The entry as one schedule CSV row: 18 fields, then start, points and delta
    // of each block of the active editor.
    QStringList toStringList() const;
    // Applies a row as far as it goes; the rest keeps its values. Returns validate().
    bool fromStringList(const QStringList &list);
    void copyFrom(const ScheduleEdit &other);

    // 0 ordinary file, 1 a 9809 data file, 2 cannot be opened.
    static int isFile9809(const QString &fname);
    // Created on first use of "Sel." or "Save".
    FileSelectDialog *blockFileDialog() const { return m_blockFileDialog; }
    bool blockFileSaveMode() const { return m_blockFileSaveMode; }
    // Start directory of the block-file dialog: "-root", else ROOT_DIR, else home.
    static QString blockFileRootDir();

    int savedStepBlockCount() const { return m_savedStepBlockCount; }
    int savedQuickBlockCount() const { return m_savedQuickBlockCount; }
    QString savedStepMeasTimes() const { return m_savedStepMeasTimes; }
    QString savedQuickMeasTimes() const { return m_savedQuickMeasTimes; }

    // Non-modal, without parent, showing the last validation's problems; built on first use.
    QMessageBox *errorBox() const;
    QMessageBox *warningBox() const;
    // Non-modal, without parent: why the last block-file save was refused; built on first use.
    QMessageBox *noticeBox() const;

    Ui_ScheduleEdit *const ui;

Q_SIGNALS:
    // One of the entry's values may have changed: a field's text, a selector, the Exec box,
    // the block count, a block (edited, loaded from a row or a block file), its number.
    // Whoever keeps what it read of the entry reads it again.
    void contentChanged();
    void insertUp();
    void insertDown();
    void copy();
    void cut();

public Q_SLOTS:
    void newTargetSelected();
    void newMonoCrystalSelected(int idx);
    void newScanTypeSelected(int idx);
    void newMeasModeSelected(int idx);
    void newRequestedBlocks(int val);
    void newBlockDefTypeSelected(int idx);
    void newStdBlockTypeSelected(int idx);
    void newBlockUnitSelected(int idx);
    void toRel();
    void toAbs();
    void selectBlockDefFile();
    void saveBlockDefFile();
    void blockFileSelected(const QString &fname);
    // False, with a debug line, when the file cannot be written; the old file then stays.
    // Refused, with a message, while a position in degrees has no angle.
    bool saveBlockFile(const QString &fname);
    void loadBlockFile(const QString &fname);
    void readBlockFromNormal(const QString &fname);
    void readBlockFrom9809(const QString &fname);

private:
    class ChangeScope;

    void connectValidation();
    void connectContentChanged();
    // Runs validate() for an input's signal, once the entry is built.
    void inputChanged();
    // The checks again after a change that validate() ran before (it is
    // connected first): the edge warning of that validation stays.
    void recheck();
    bool check();
    // A blank edge, or one that is no edge name, becomes the default edge; the
    // checks warn about it until the next validation.
    void takeEdgeForValidation();
    void edgeEditingFinished();
    void fillInEdge();
    void setDefaultEdge();
    void autoSelectCrystal();
    void setLatticeSpacing(double d);
    void checkBlocks(QStringList &errors) const;
    bool edgeInCrystalRange(double ev) const;
    // False when the unit is deg and a node that a block file holds has no angle.
    bool savedAnglesReachable() const;
    void markField(QWidget *w, int level);
    static void setStyleIfChanged(QWidget *w, const QString &style);
    void setProblemLists(const QStringList &errors, const QStringList &warnings);
    static QMessageBox *problemBox(std::unique_ptr<QMessageBox> &box, const QString &text);
    void showAllNodes();
    void setAllRelative(bool relative);
    FileSelectDialog *preparedBlockFileDialog();

    bool m_hasErrors = false;
    QStringList m_errorList;
    QStringList m_warningList;
    QString m_errorText;
    QString m_warningText;
    QString m_noticeText;
    mutable std::unique_ptr<QMessageBox> m_errorBox;
    mutable std::unique_ptr<QMessageBox> m_warningBox;
    mutable std::unique_ptr<QMessageBox> m_noticeBox;
    int m_savedStepBlockCount = 4;
    int m_savedQuickBlockCount = 1;
    QString m_savedStepMeasTimes = QStringLiteral("1,1,1,1");
    QString m_savedQuickMeasTimes = QStringLiteral("300");
    OneBlocks *m_stepBlocks = nullptr;
    OneBlocks *m_quickBlocks = nullptr;
    FileSelectDialog *m_blockFileDialog = nullptr;
    bool m_blockFileSaveMode = false;
    bool m_building = true; // the constructor holds validation back until its end
    bool m_edgeChosen = false;
    QString m_filledEdge; // the edge name the entry filled in last
    bool m_edgeFilledIn = false; // the last validate() replaced the edge text
    int m_changeDepth = 0; // nested ChangeScopes; the checks wait for the outermost
    bool m_recheckWanted = false;
    QColor m_runColour;
};
