// An on/off switch. It shows the value it is given and only asks for a change (flipped), so
// the owner decides whether the change happens, as with a PIN that must be confirmed first.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace kesto {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setActiveColor(const QColor& color);
    QSize sizeHint() const override { return {52, 30}; }

signals:
    void flipped(bool wanted);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_on = false;
    QColor m_active = QColor(0xFF1A56DBu);
};

}  // namespace kesto
