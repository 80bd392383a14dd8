// The room of a part a widget paints itself, held in a box layout where a child widget of that
// size would stand (an icon tile, a status chip, a glyph): the layout places it as that widget,
// and the painter asks the room where it now stands.
//
//   m_glyphRoom = new LayoutRoom(36, 36, QSizePolicy::Fixed, QSizePolicy::Fixed);
//   column->addItem(m_glyphRoom);
//   ...in paintEvent: paintGlyph(p, LayoutRoom::centred(m_glyphRoom->geometry(), {36, 36}));
//
// A plain spacer is "empty" to a box layout, which then gives it no spacing and no share of the
// room to spare; a widget gets both.
#pragma once

#include <QRect>
#include <QSpacerItem>

namespace kesto {

class LayoutRoom : public QSpacerItem {
public:
    using QSpacerItem::QSpacerItem;
    bool isEmpty() const override { return false; }
    // `size` centred in `room`, as a layout centres a widget that cannot fill its room.
    static QRect centred(const QRect& room, QSize size) {
        return {room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2, size.width(),
                size.height()};
    }
};

}  // namespace kesto
