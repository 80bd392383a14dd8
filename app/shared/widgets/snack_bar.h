// A short message at the foot of the window, gone after a few seconds (the next one replaces
// it). Red for failures, orange for a warning about input, amber for a scanned code that matched
// nothing, green for a saved file, plain otherwise.
#pragma once

#include <QColor>
#include <QLabel>

namespace kesto {

class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Plain, Error, Success, Warning, NotFound };
    static constexpr int defaultDurationMs = 4000;

    // Shows the text over the window of `anchor`.
    static SnackBar* show(QWidget* anchor, const QString& text, Kind kind = Kind::Plain,
                          int durationMs = defaultDurationMs);
    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, Kind kind, int durationMs);
    void place();
    Kind m_kind;
    QColor m_fill;
};

}  // namespace kesto
