// A label in one of the theme's text styles. Its colour follows the theme (primary or muted
// text) unless it is given its own, and is looked up again when the theme changes. It may sit
// in a box of its own (a highlight, an error box, a number square), which no restyle drops.
// Laid out right to left, its codes, numbers, phones and e-mails keep reading left to right.
#pragma once

#include "shared/widgets/shaped_line.h"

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
    // A box behind the text: filled, outlined when a border colour is given, rounded by
    // `radius`. No fill and no border: none (the default).
    void setBox(std::optional<QColor> fill, std::optional<QColor> border = std::nullopt, int radius = 0);
    // One line cut with an ellipsis at the end side when the label is too narrow.
    void setElided(bool elided);
    // The text as given (also when it was set through a plain QLabel handle).
    QString fullText() const;
    void setText(const QString& text);
    // Logical alignment: leading and trailing follow the layout direction, whatever script
    // the text is in (a Latin name in an Arabic screen still starts on the right).
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One line of plain text: its size hint is QLabel's, from one measure per text and font
    // (QLabel measures a new text three times over for its hints).
    bool isPlainLine() const;
    // Plain text that QLabel measures as a line, wrapped or not.
    bool isPlainText() const;
    QSize plainLineHint() const;
    // The width of `text` in the label's font, measured once per text and font.
    qreal advanceOf(const QString& text) const;
    // A text of one plain line laid out once, as QLabel lays out what it paints: its hint, its
    // cut and its paint all come from that one shaping, shared by every label that shows the
    // same text (QLabel shapes a new text to measure it, again to paint it, and again at every
    // paint after). Texts it does not take (tabs, line breaks, white space at an end, a
    // decorated font) are left to QLabel.
    struct Line : ShapedLine {
        QString text;
        QFont font;
        int fonts = 0;  // the font epoch it was shaped in
    };
    const Line* lineOf(const QString& text) const;
    bool paintsItself() const;
    void restyle();
    void applyInk();
    void refit();
    int m_pixelSize;
    QFont::Weight m_weight;
    bool m_italic = false;
    qreal m_letterSpacing = 0;
    Tone m_tone;
    std::optional<QColor> m_color;
    std::optional<QColor> m_fill;
    std::optional<QColor> m_border;
    int m_radius = 0;
    bool m_elided = false;
    bool m_inking = false;  // the palette change is the label's own ink going in
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
    void applyAlignment();
    QString m_full;
    // What was last handed to QLabel: a different text there was set past setText.
    QString m_shown;
    struct Measure {
        QString text;
        QFont font;
        QRect bounds;
        qreal advance = 0;
        bool valid = false;
        int fonts = 0;  // the font epoch it was measured in
        bool holds(const QString& t, const QFont& f) const;
    };
    mutable Measure m_hint;
    mutable Measure m_advance;
    mutable Measure m_ellipsis;
    mutable Line m_line;
};

}  // namespace kesto
