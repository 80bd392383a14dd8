// A modal panel that rises from the bottom of the window over a dimmed page, with rounded top
// corners and a short drag handle. Clicking the dimmed page or pressing Escape dismisses it.
//
//   auto* sheet = BottomSheet::open(this, content);   // the sheet owns content
//   connect(sheet, &BottomSheet::closed, ...);         // however it was closed
#pragma once

#include "shared/widgets/window_cover.h"

#include <QPointer>

namespace kesto {

class BottomSheet : public WindowCover {
    Q_OBJECT
public:
    static constexpr int topGap = 60;  // always free above the panel
    static constexpr int defaultMaxWidth = 640;

    static BottomSheet* open(QWidget* anchor, QWidget* content, int maxWidth = defaultMaxWidth);
    QWidget* content() const { return m_content; }
    QRect panelRect() const override;
    // Closes once; `closed` follows, then the sheet deletes itself.
    void dismiss();

    // The panel's fill: white, or the dark surface in the dark theme.
    static QColor panelColor();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void place() override;
    void cancel() override { dismiss(); }

private:
    BottomSheet(QWidget* window, QWidget* content, int maxWidth);

    QPointer<QWidget> m_content;
    int m_maxWidth;
};

}  // namespace kesto
