// A label in one of the theme's text styles. Its colour follows the theme (primary or muted
// text) unless it is given its own, and is looked up again when the theme changes.
#pragma once

#include <QColor>
#include <QLabel>
#include <optional>

namespace kesto {

class TextLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { Primary, Secondary };

    explicit TextLabel(const QString& text = {}, int pixelSize = 14, QFont::Weight weight = QFont::Normal,
                       Tone tone = Tone::Primary, QWidget* parent = nullptr);

    void setTone(Tone tone);
    // Overrides the tone; nullopt goes back to it.
    void setColor(std::optional<QColor> color);
    QColor color() const;
    void setPixelSize(int pixelSize);
    void setWeight(QFont::Weight weight);
    // Kept through theme and style changes, as the size and weight are.
    void setItalic(bool italic);
    void setLetterSpacing(qreal pixels);
    // One line cut with an ellipsis at the end side when the label is too narrow.
    void setElided(bool elided);
    QString fullText() const { return m_full; }
    void setText(const QString& text);
    // Logical alignment: leading and trailing follow the layout direction, whatever script
    // the text is in (a Latin name in an Arabic screen still starts on the right).
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void applyInk();
    void refit();
    int m_pixelSize;
    QFont::Weight m_weight;
    bool m_italic = false;
    qreal m_letterSpacing = 0;
    Tone m_tone;
    std::optional<QColor> m_color;
    bool m_elided = false;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
    void applyAlignment();
    QString m_full;
};

}  // namespace kesto
