// The round back arrow of a page that lays out its own bar (a title in its own style beside
// it): brand-tinted under the pointer, mirrored in right-to-left languages.
//
//   auto* bar = new QHBoxLayout;
//   BackArrow* back = addBackAndTitle(bar, m_title);   // arrow, centred title, room to balance
//   connect(back, &QToolButton::clicked, this, &ThingScreen::goBack);
#pragma once

#include <QToolButton>

class QHBoxLayout;
class QLabel;

namespace kesto {

class BackArrow : public QToolButton {
    Q_OBJECT
public:
    explicit BackArrow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Adds a back arrow and `title` to `bar`, the title centred on the page: the arrow's width is
// left free at the end.
BackArrow* addBackAndTitle(QHBoxLayout* bar, QLabel* title);

}  // namespace kesto
