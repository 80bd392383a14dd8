// A labelled text field (the kit's FieldFrame): caption above, optional leading icon, optional
// trailing button (a scan button, say) and a red message below when validation fails. Laid
// out like the phone field, so the two stack evenly in one form.
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/field_frame.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLineEdit;

namespace kesto {

class IconButton;
class NeumorphicBox;
class TextLabel;

class TextInputField : public FieldFrame {
    Q_OBJECT
public:
    explicit TextInputField(const QString& label, std::optional<AppIcon> icon = std::nullopt, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    std::optional<AppIcon> icon() const { return m_icon; }
    // Appended at the end of the field; the field takes ownership.
    void addTrailing(QWidget* widget);
    // Hints a numeric keyboard and aligns the digits to the start.
    void setNumeric(bool numeric);
    // Hides the characters behind an eye at the end that shows or hides them.
    IconButton* addPasswordEye();

protected:
    void changeEvent(QEvent* event) override;
    // The hint inside the field repeats the caption.
    void labelChanged(const QString& label) override;

private:
    std::optional<AppIcon> m_icon;
    QLineEdit* m_edit;
};

}  // namespace kesto
