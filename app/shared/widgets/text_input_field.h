// A labelled text field on a pressed surface: caption above, optional leading icon, optional
// trailing button (a scan button, say) and a red message below when validation fails. Laid
// out like the phone field, so the two stack evenly in one form.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLineEdit;

namespace kesto {

class NeumorphicBox;
class TextLabel;

class TextInputField : public QWidget {
    Q_OBJECT
public:
    explicit TextInputField(const QString& label, std::optional<AppIcon> icon = std::nullopt, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& label);
    QString label() const;
    // Without its caption where the screen already names the value above the field.
    void setCaptionVisible(bool visible);
    QLineEdit* lineEdit() const { return m_edit; }
    // Appended at the end of the field; the field takes ownership.
    void addTrailing(QWidget* widget);
    // An empty message hides it.
    void setError(const QString& message);
    QString error() const;
    // Hints a numeric keyboard and aligns the digits to the start.
    void setNumeric(bool numeric);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::optional<AppIcon> m_icon;
    TextLabel* m_caption;
    NeumorphicBox* m_surface;
    QLineEdit* m_edit;
    QHBoxLayout* m_row;
    TextLabel* m_error;
};

}  // namespace kesto
