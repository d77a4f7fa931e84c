#pragma once

#include "ui/ControlLayout.h"

#include <QWidget>

// The About dialog: modeless, created hidden, shown and hidden again as often
// as the user likes; always the same window.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    const ControlSet &controls() const { return m_controls; }

    void Button1Click(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ControlSet m_controls;
};
