// The tappable card that shows a report's date: either the caption and the date on one line
// (as-of dates) or a small caption above the date (the two ends of a range). A click, Enter or
// Space asks for the picker.
#pragma once

#include "shared/widgets/tap_surface.h"

#include <QDate>

namespace kesto {

class NeumorphicBox;
class TextLabel;

class ReportDateCard : public TapSurface {
    Q_OBJECT
public:
    enum class Style { Inline, Stacked };

    ReportDateCard(Style style, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    void setDate(QDate date);
    QDate date() const { return m_date; }
    QString dateText() const;

protected:
    void tapStateChanged() override;

private:
    Style m_style;
    QDate m_date;
    NeumorphicBox* m_box;
    TextLabel* m_caption;
    TextLabel* m_value;
};

}  // namespace kesto
