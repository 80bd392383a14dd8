// The pieces both PIN screens are made of: the row of four dots, the key pad and its keys.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

namespace kesto {

class NeumorphicBox;

namespace pinColors {
QColor accent();  // entered digits, the switch when on
QColor error();   // red of the theme
QColor surface();
QColor text();
QColor mutedText();
}  // namespace pinColors

// One round key: a digit, or backspace when the digit is empty. Raised keys sit on a
// neumorphic circle that presses in while held; flat keys only tint on hover.
class PinKey : public QAbstractButton {
    Q_OBJECT
public:
    PinKey(const QString& digit, int diameter, bool raised, QWidget* parent = nullptr);
    QString digit() const { return m_digit; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_digit;
    bool m_raised;
    NeumorphicBox* m_box = nullptr;
    QWidget* m_face = nullptr;
};

// "1" "2" "3" / "4" "5" "6" / "7" "8" "9" / empty, "0", backspace. Digits keep this order in
// right-to-left languages too, as on every phone and calculator.
class PinPad : public QWidget {
    Q_OBJECT
public:
    PinPad(int keyDiameter, bool raisedKeys, QWidget* parent = nullptr);
    // The key of a digit ("0".."9") or of backspace ("del").
    PinKey* key(const QString& name) const;
    void setKeysEnabled(bool enabled);

signals:
    void digitPressed(const QString& digit);
    void deletePressed();
};

// Four dots: the first `filled` in the accent colour, all four red in the error state.
class PinDots : public QWidget {
    Q_OBJECT
public:
    PinDots(int diameter, int spacing, bool raised, QWidget* parent = nullptr);
    void setState(int filled, bool error);
    int filled() const { return m_filled; }
    bool error() const { return m_error; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colorOf(int index) const;
    void apply();

    int m_diameter, m_spacing;
    bool m_raised;
    int m_filled = 0;
    bool m_error = false;
    QList<NeumorphicBox*> m_boxes;
};

}  // namespace kesto
