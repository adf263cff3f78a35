#pragma once

#include <QFrame>

class QGridLayout;
class QScrollArea;
class Ui_LayoutFrame;

// A scrollable column of widgets in a window of its own: the cut buffer window.
class LayoutFrame : public QFrame
{
    Q_OBJECT

public:
    explicit LayoutFrame(QWidget *parent = nullptr);
    ~LayoutFrame() override;

    // The grid the widgets are placed in, one per row from the top.
    QGridLayout *entryLayout() const;
    QScrollArea *scrollArea() const;

Q_SIGNALS:
    // The user closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui_LayoutFrame *const ui;
};
