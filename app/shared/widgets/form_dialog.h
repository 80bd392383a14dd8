// A small modal panel over the page for a short choice or a few fields: a bold title, a body
// of the caller's widgets and a row of actions at the end side (a plain Cancel, then the main
// action in its colour). Escape or the window's close button rejects it. It never blocks:
// open() shows it and `finished` / `accepted` / `rejected` report the answer.
//
//   auto* dialog = new FormDialog(tx("mark_as_paid"), this);
//   dialog->addWidget(bankBox);
//   auto* pay = dialog->addMainAction(tx("confirm_payment"), AccentColors::paid());
//   connect(pay, &QAbstractButton::clicked, ...);
//   dialog->open();
#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class ColorButton;
class TextLabel;

class FormDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormDialog(const QString& title, QWidget* parent, int width = 460);

    void addWidget(QWidget* widget);
    void addText(const QString& text);
    // A plain button that rejects the dialog.
    QPushButton* addCancelAction(const QString& text);
    // The coloured main action; the caller decides what a click does.
    ColorButton* addMainAction(const QString& text, const QColor& color);
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLabel* m_title;
    QVBoxLayout* m_body;
    QHBoxLayout* m_actions;
};

}  // namespace kesto
