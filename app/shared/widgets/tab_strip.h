// Text tabs under a page header: muted labels, the selected one in the brand colour over a
// bar. Re-coloured when the theme changes.
//
// Each tab's size is measured once per text, font and state: QTabBar asks for every tab's size
// at each layout (a resize, a tab made current), and under the style sheet each answer shapes
// the text anew.
#pragma once

#include <QTabBar>

namespace kesto {

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void restyle();
    bool m_styling = false;
    // What each tab's size was measured for (the text may be a shortened one QTabBar measures).
    struct Measured {
        QString text;
        QString font;
        bool current = false;
        bool icon = false;
        int count = 0;
        QSize iconSize;
        Qt::TextElideMode elide = Qt::ElideNone;
        QSize size;
        bool operator==(const Measured& o) const {
            return text == o.text && font == o.font && current == o.current && icon == o.icon && count == o.count &&
                   iconSize == o.iconSize && elide == o.elide;
        }
    };
    mutable QList<QList<Measured>> m_measured;  // by tab index
};

}  // namespace kesto
