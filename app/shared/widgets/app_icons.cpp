/*
 * Draws the program's icons from code, as lines on a 24 by 24 grid and without image files.
 * strokes() turns an icon's name into a list of paths, and paintAppIcon() strokes them into a box
 * in one colour. The appIcon() functions do the same into transparent pixmaps at two densities and
 * wrap them in a QIcon, with one colour or with one each for off and on. Nothing is cached here,
 * so a call builds its paths and pixmaps anew.
 */
#include "shared/widgets/app_icons.h"

#include "shared/widgets/icon_paths.h"

#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace kesto {

namespace {

using namespace iconPaths;

// Six curves run clockwise from the left end of the base, over the top, to (18.1, 18.5); closing
// the path draws the flat base back to (7, 18.5). The three cloud icons lay their own mark over
// this outline, so a change here moves the ground under all three.
QPainterPath cloud() {
    QPainterPath p = curves({7, 18.5}, {{{4.2, 18.5}, {2.5, 16.5}, {2.5, 14.2}},
                                        {{2.5, 11.9}, {4.3, 10.1}, {6.5, 10}},
                                        {{7.3, 7}, {9.8, 5}, {12.7, 5}},
                                        {{16.2, 5}, {19, 7.6}, {19.3, 11}},
                                        {{21.1, 11.4}, {22, 13}, {22, 14.7}},
                                        {{22, 16.9}, {20.3, 18.5}, {18.1, 18.5}}});
    p.closeSubpath();
    return p;
}

// Two curves mirrored about y = 12, the second ending where the first began. With control points
// at 6.5 the upper lid peaks at (12 + 3 * 6.5 + 3 * 6.5 + 12) / 8, about 7.9, and the lower one
// reaches about 16.1. A pupil of radius 3 spans 9 to 15 and so clears both lids.
QPainterPath eye() {
    return curves({2.5, 12}, {{{5.5, 6.5}, {18.5, 6.5}, {21.5, 12}}, {{18.5, 17.5}, {5.5, 17.5}, {2.5, 12}}});
}

// Stroked outlines of each icon on the 24 × 24 grid.
QList<QPainterPath> strokes(AppIcon icon) {
    // There is no default, so a compiler that checks enum switches can name an icon that was added
    // without a drawing. The paths are outlines for one pen; where shapes overlap, both lines
    // show.
    switch (icon) {
    case AppIcon::House:
        // The door has three sides and stands on the floor line at 20.5, which serves as its
        // fourth.
        return {polyline({{3, 11}, {12, 3.5}, {21, 11}}), polyline({{5.5, 9.5}, {5.5, 20.5}, {18.5, 20.5}, {18.5, 9.5}}),
                polyline({{10, 20.5}, {10, 14.5}, {14, 14.5}, {14, 20.5}})};
    case AppIcon::Document:
        // The sheet repeats its first point to close the outline. The fold reuses the sheet's
        // points (14, 3) and (18.5, 7.5), so moving that corner means changing both paths.
        return {polyline({{14, 3}, {6.5, 3}, {5.5, 4}, {5.5, 20}, {6.5, 21}, {17.5, 21}, {18.5, 20}, {18.5, 7.5}, {14, 3}}),
                polyline({{14, 3}, {14, 7.5}, {18.5, 7.5}}), polyline({{8.5, 12}, {15.5, 12}}), polyline({{8.5, 16}, {15.5, 16}})};
    case AppIcon::People:
        // The second figure is smaller and cut to what the first leaves free: its shoulders sweep
        // 75 degrees where the front one has the full half circle of 180.
        return {circle(9, 8, 3.3), arc(9, 20, 6, 0, 180), circle(17, 9, 2.5), polyline({{17.5, 14.2}, {19, 14.6}}),
                arc(17, 20, 4.5, 0, 75)};
    case AppIcon::Truck:
        // The cab starts at x = 14, the right edge of the load (2.5 + 11.5), and ends on the same
        // floor, 6 + 10.5 = 16.5.
        return {roundedRect(2.5, 6, 11.5, 10.5, 1), polyline({{14, 9.5}, {18.5, 9.5}, {21.5, 13}, {21.5, 16.5}, {14, 16.5}}),
                circle(7, 18, 2), circle(17.5, 18, 2)};
    case AppIcon::Cart:
        // Handle, side, floor and rim are one stroke. Its last point (5.8, 7) lies on the side
        // running from (5, 3.5) to (7.5, 15), which closes the basket without a second path.
        return {polyline({{2.5, 3.5}, {5, 3.5}, {7.5, 15}, {18.5, 15}, {20.5, 7}, {5.8, 7}}), circle(9, 19, 1.5),
                circle(17.5, 19, 1.5)};
    case AppIcon::Wallet:
        // The clasp ends flush with the wallet's right edge: 15 + 6 and 3 + 18 are both 21.
        return {roundedRect(3, 6, 18, 14, 2.5), polyline({{5.5, 6}, {16, 3}, {17, 6}}), roundedRect(15, 10.5, 6, 5, 1.5)};
    case AppIcon::Bank:
        return {polyline({{3, 9}, {12, 3.5}, {21, 9}, {3, 9}}), polyline({{3.5, 20.5}, {20.5, 20.5}}),
                polyline({{6, 11.5}, {6, 18}}), polyline({{10, 11.5}, {10, 18}}), polyline({{14, 11.5}, {14, 18}}),
                polyline({{18, 11.5}, {18, 18}})};
    case AppIcon::Box:
        // A cube seen from a corner, its three visible faces meeting at (12, 12). The last line
        // joins the midpoints of two opposite edges of the lid: (3.5 + 12) / 2 = 7.75 on the left,
        // (12 + 20.5) / 2 = 16.25 on the right.
        return {polyline({{12, 2.8}, {20.5, 7.4}, {20.5, 16.6}, {12, 21.2}, {3.5, 16.6}, {3.5, 7.4}, {12, 2.8}}),
                polyline({{3.5, 7.4}, {12, 12}, {20.5, 7.4}}), polyline({{12, 12}, {12, 21.2}}), polyline({{7.75, 5.1}, {16.25, 9.7}})};
    case AppIcon::AccountTree:
        // The connectors hit the middle of the boxes: the upper box is centred on 9 + 3 = 12, the
        // lower ones on 5.5 and 18.5. Moving a box means moving its line as well.
        return {roundedRect(9, 2.5, 6, 5, 1), roundedRect(2.5, 16.5, 6, 5, 1), roundedRect(15.5, 16.5, 6, 5, 1),
                polyline({{12, 7.5}, {12, 12}}), polyline({{5.5, 16.5}, {5.5, 12}, {18.5, 12}, {18.5, 16.5}})};
    case AppIcon::Chart:
        return {polyline({{3.5, 3.5}, {3.5, 20.5}, {20.5, 20.5}}), polyline({{8, 17}, {8, 12}}), polyline({{12.5, 17}, {12.5, 7}}),
                polyline({{17, 17}, {17, 10}})};
    case AppIcon::Receipt:
        // The torn lower edge alternates between y = 21.5 and y = 20.
        return {polyline({{5.5, 2.5}, {18.5, 2.5}, {18.5, 21.5}, {16.3, 20}, {14.2, 21.5}, {12, 20}, {9.8, 21.5}, {7.7, 20},
                          {5.5, 21.5}, {5.5, 2.5}}),
                polyline({{8.5, 7.5}, {15.5, 7.5}}), polyline({{8.5, 11.5}, {15.5, 11.5}}), polyline({{8.5, 15.5}, {12.5, 15.5}})};
    case AppIcon::Gear: {
        QList<QPainterPath> paths{circle(12, 12, 3), circle(12, 12, 6.6)};
        // Eight teeth, 45 degrees apart, run from the rim at radius 6.6 out to 9.2. For i = 0 that
        // is the line from (18.6, 12) to (21.2, 12). The inner radius has to match the outer
        // circle, or the teeth come loose from the wheel.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            paths << polyline({{12 + 6.6 * std::cos(a), 12 + 6.6 * std::sin(a)}, {12 + 9.2 * std::cos(a), 12 + 9.2 * std::sin(a)}});
        }
        return paths;
    }
    case AppIcon::Search:
        // The handle begins about 6.8 from the lens's centre, just outside its radius of 6.5, so
        // the line does not run into the glass.
        return {circle(10.5, 10.5, 6.5), polyline({{15.3, 15.3}, {20.5, 20.5}})};
    case AppIcon::Sync:
        // Angles count from three o'clock, and a positive sweep runs counter-clockwise. The first
        // arc goes from 20 to 170 degrees and ends near (4.1, 10.6), beside its arrow's tip at
        // (4.5, 10.2). The second half is the first turned by 180 degrees about (12, 12): a point
        // (x, y) becomes (24 - x, 24 - y).
        return {arc(12, 12, 8, 20, 150), polyline({{3.2, 6.3}, {4.5, 10.2}, {8.3, 9}}), arc(12, 12, 8, 200, 150),
                polyline({{20.8, 17.7}, {19.5, 13.8}, {15.7, 15}})};
    case AppIcon::Bell: {
        QPainterPath bell;
        bell.moveTo(6, 16.5);
        bell.lineTo(6, 10.5);
        bell.cubicTo(6, 6.8, 8.7, 4, 12, 4);
        bell.cubicTo(15.3, 4, 18, 6.8, 18, 10.5);
        bell.lineTo(18, 16.5);
        bell.lineTo(19.8, 18.3);
        bell.lineTo(4.2, 18.3);
        bell.closeSubpath();
        // The clapper is the lower half of a circle, starting at 180 degrees and sweeping 180
        // more.
        return {bell, arc(12, 19.5, 2.2, 180, 180), polyline({{12, 2.5}, {12, 4}})};
    }
    case AppIcon::Logout:
        return {polyline({{10, 3.5}, {5, 3.5}, {4, 4.5}, {4, 19.5}, {5, 20.5}, {10, 20.5}}), polyline({{9.5, 12}, {20.5, 12}}),
                polyline({{16.5, 8}, {20.5, 12}, {16.5, 16}})};
    case AppIcon::Moon: {
        // Subtracting the shifted circle leaves the outline of the crescent alone; stroking the
        // two circles would show both of them crossing.
        QPainterPath moon = circle(12, 12, 8.5).subtracted(circle(17, 8, 7));
        return {moon};
    }
    case AppIcon::Sun: {
        QList<QPainterPath> paths{circle(12, 12, 4)};
        // Eight rays as on the gear, but starting at radius 7 while the disc ends at 4, so a gap
        // of 3 keeps them apart from it.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            paths << polyline({{12 + 7 * std::cos(a), 12 + 7 * std::sin(a)}, {12 + 9.3 * std::cos(a), 12 + 9.3 * std::sin(a)}});
        }
        return paths;
    }
    case AppIcon::ChevronsLeft:
        // The second chevron is the first moved right by 6. ChevronsRight is this pair mirrored
        // about x = 12, so the two should be changed together.
        return {polyline({{12, 6.5}, {6.5, 12}, {12, 17.5}}), polyline({{18, 6.5}, {12.5, 12}, {18, 17.5}})};
    case AppIcon::ChevronsRight:
        return {polyline({{6, 6.5}, {11.5, 12}, {6, 17.5}}), polyline({{12, 6.5}, {17.5, 12}, {12, 17.5}})};
    case AppIcon::Storefront:
        return {polyline({{4.5, 3.5}, {19.5, 3.5}, {21.5, 9}, {2.5, 9}, {4.5, 3.5}}), arc(6.3, 9, 3.8, 180, 180),
                arc(13.9, 9, 3.8, 180, 180), polyline({{4.5, 12}, {4.5, 20.5}, {19.5, 20.5}, {19.5, 12}}),
                polyline({{10, 20.5}, {10, 15}, {14, 15}, {14, 20.5}})};
    case AppIcon::ArrowBack:
        return {polyline({{19.5, 12}, {4.5, 12}}), polyline({{10.5, 6}, {4.5, 12}, {10.5, 18}})};
    case AppIcon::Plus:
        return {polyline({{12, 5}, {12, 19}}), polyline({{5, 12}, {19, 12}})};
    case AppIcon::Close:
        return {polyline({{6.5, 6.5}, {17.5, 17.5}}), polyline({{17.5, 6.5}, {6.5, 17.5}})};
    case AppIcon::Pencil:
        return {polyline({{4, 20}, {4.8, 15.6}, {15.8, 4.6}, {19.4, 8.2}, {8.4, 19.2}, {4, 20}}), polyline({{13.6, 6.8}, {17.2, 10.4}})};
    case AppIcon::Check:
        return {polyline({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}})};
    case AppIcon::Person:
        return {circle(12, 8, 3.8), arc(12, 21, 7.5, 0, 180)};
    case AppIcon::Mail:
        return {roundedRect(3, 5.5, 18, 13, 2), polyline({{3.6, 7}, {12, 13}, {20.4, 7}})};
    case AppIcon::Location: {
        // The first and last curves each have a control point on the tip (12, 21) itself, which
        // keeps it pointed where the sides meet.
        QPainterPath pin = curves({12, 21}, {{{12, 21}, {5, 14.5}, {5, 9.5}},
                                             {{5, 5.6}, {8.1, 2.8}, {12, 2.8}},
                                             {{15.9, 2.8}, {19, 5.6}, {19, 9.5}},
                                             {{19, 14.5}, {12, 21}, {12, 21}}});
        return {pin, circle(12, 9.5, 2.5)};
    }
    case AppIcon::QrScan:
        // The four corner brackets are the same as in Scanner. The two last strokes are a tenth of
        // a unit long: enough to have a direction, and short enough to show as dots the size of
        // the pen.
        return {polyline({{3.5, 8}, {3.5, 3.5}, {8, 3.5}}), polyline({{16, 3.5}, {20.5, 3.5}, {20.5, 8}}),
                polyline({{20.5, 16}, {20.5, 20.5}, {16, 20.5}}), polyline({{8, 20.5}, {3.5, 20.5}, {3.5, 16}}),
                roundedRect(7, 7, 4, 4, 0.6), roundedRect(13, 7, 4, 4, 0.6), roundedRect(7, 13, 4, 4, 0.6),
                polyline({{13.5, 13.5}, {16.5, 16.5}}), polyline({{16.5, 13.5}, {16.5, 13.6}}), polyline({{13.5, 16.5}, {13.5, 16.6}})};
    case AppIcon::PointOfSale:
        // A till: its display on a stand, the body with a row of keys, the cash drawer below.
        return {roundedRect(6, 2.5, 12, 5.5, 1), polyline({{12, 8}, {12, 10.5}}), roundedRect(3.5, 10.5, 17, 7.5, 1.5),
                polyline({{7, 13.5}, {7.1, 13.5}}), polyline({{10.3, 13.5}, {10.4, 13.5}}), polyline({{13.6, 13.5}, {13.7, 13.5}}),
                polyline({{7, 15.5}, {17, 15.5}}), roundedRect(2.5, 18, 19, 3.5, 1)};
    case AppIcon::Services: {
        // A small gear held over an open hand.
        QList<QPainterPath> paths{circle(13, 7.5, 1.6), circle(13, 7.5, 3.6)};
        // Six teeth at steps of 60 degrees, from the rim at radius 3.6 to 5.2, about the gear's
        // centre (13, 7.5). The first runs from x = 16.6 to x = 18.2.
        for (int i = 0; i < 6; ++i) {
            const qreal a = qDegreesToRadians(i * 60.0);
            paths << polyline({{13 + 3.6 * std::cos(a), 7.5 + 3.6 * std::sin(a)}, {13 + 5.2 * std::cos(a), 7.5 + 5.2 * std::sin(a)}});
        }
        // Cuff, fingers and palm have the same points as the hand in HandHeart; a change to one
        // belongs in the other too.
        paths << polyline({{2.5, 14.5}, {5.5, 14.5}, {5.5, 21}, {2.5, 21}})
              << polyline({{5.5, 15.5}, {9, 14.5}, {13, 15.5}, {14, 16.6}, {13, 17.6}, {9.8, 17.6}})
              << polyline({{13.8, 17}, {18.5, 14.8}, {20.2, 15.4}, {19.8, 17}, {13.5, 20.5}, {5.5, 20}});
        return paths;
    }
    case AppIcon::HandHeart: {
        QPainterPath heart = curves({13, 12}, {{{9.2, 9.3}, {8.2, 7.8}, {8.2, 6.3}},
                                               {{8.2, 3.6}, {11.6, 2.8}, {13, 5}},
                                               {{14.4, 2.8}, {17.8, 3.6}, {17.8, 6.3}},
                                               {{17.8, 7.8}, {16.8, 9.3}, {13, 12}}});
        return {heart, polyline({{2.5, 14.5}, {5.5, 14.5}, {5.5, 21}, {2.5, 21}}),
                polyline({{5.5, 15.5}, {9, 14.5}, {13, 15.5}, {14, 16.6}, {13, 17.6}, {9.8, 17.6}}),
                polyline({{13.8, 17}, {18.5, 14.8}, {20.2, 15.4}, {19.8, 17}, {13.5, 20.5}, {5.5, 20}})};
    }
    case AppIcon::Category: {
        QPainterPath tri = polyline({{12, 3}, {17, 10.5}, {7, 10.5}, {12, 3}});
        return {tri, circle(17, 17, 3.6), roundedRect(3.5, 13.5, 7, 7, 1)};
    }
    case AppIcon::AddCircle:
        return {circle(12, 12, 8.8), polyline({{12, 7.8}, {12, 16.2}}), polyline({{7.8, 12}, {16.2, 12}})};
    case AppIcon::RemoveCircle:
        return {circle(12, 12, 8.8), polyline({{7.8, 12}, {16.2, 12}})};
    case AppIcon::Trash:
        return {polyline({{4, 6.5}, {20, 6.5}}), polyline({{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}}),
                polyline({{6, 6.5}, {7, 20}, {17, 20}, {18, 6.5}}), polyline({{10, 10}, {10, 16.5}}), polyline({{14, 10}, {14, 16.5}})};
    case AppIcon::Calendar:
        return {roundedRect(3.5, 5, 17, 15.5, 2.2), polyline({{3.5, 10}, {20.5, 10}}), polyline({{8, 3}, {8, 7}}),
                polyline({{16, 3}, {16, 7}}), polyline({{7.5, 14}, {9, 14}}), polyline({{11.3, 14}, {12.7, 14}}),
                polyline({{15, 14}, {16.5, 14}}), polyline({{7.5, 17}, {9, 17}})};
    case AppIcon::ChevronDown:
        return {polyline({{6, 9.5}, {12, 15.5}, {18, 9.5}})};
    case AppIcon::ChevronRight:
        return {polyline({{9.5, 6}, {15.5, 12}, {9.5, 18}})};
    case AppIcon::Globe: {
        // The ellipse is as tall as the globe, from y = 3 to 21, so it touches the circle at both
        // poles. At y = 7.5 and 16.5 the circle reaches from about 4.2 to 19.8, and the parallels
        // stop just inside it.
        QPainterPath meridian;
        meridian.addEllipse(QRectF(8, 3, 8, 18));
        return {circle(12, 12, 9), meridian, polyline({{3, 12}, {21, 12}}), polyline({{4.5, 7.5}, {19.5, 7.5}}),
                polyline({{4.5, 16.5}, {19.5, 16.5}})};
    }
    case AppIcon::AddPhoto:
        // The frame is left open at its upper right corner, where the plus sign sits around (18.5,
        // 5.5).
        return {polyline({{14, 5}, {4.5, 5}, {3.5, 6}, {3.5, 19}, {4.5, 20}, {18.5, 20}, {19.5, 19}, {19.5, 11}}),
                polyline({{3.5, 16.5}, {8.5, 11.5}, {12.5, 15.5}, {15, 13}, {19.5, 17.5}}), polyline({{18.5, 2.5}, {18.5, 8.5}}),
                polyline({{15.5, 5.5}, {21.5, 5.5}})};
    case AppIcon::Palette:
        return {arc(12, 12, 9, 20, 300), polyline({{20.5, 8.9}, {16.5, 12}, {17, 15}, {20, 15.5}}), circle(8, 9, 1.2),
                circle(12, 6.8, 1.2), circle(7.5, 14, 1.2)};
    case AppIcon::Lock:
        // The shackle's half circle spans 12 - 4 = 8 to 12 + 4 = 16 and meets the two uprights at
        // y = 7.5.
        return {roundedRect(5, 10.5, 14, 10, 2), polyline({{8, 10.5}, {8, 7.5}}), arc(12, 7.5, 4, 0, 180),
                polyline({{16, 7.5}, {16, 10.5}}), polyline({{12, 14.5}, {12, 16.5}})};
    case AppIcon::Backup:
        // The cloud is left open below for the arrow. A negative sweep runs clockwise: the middle
        // arc goes from 150 degrees to 0 and ends at (18, 10), which is also the top of the
        // right-hand arc, 14.2 - 4.2 = 10.
        return {polyline({{7, 18.5}, {5.5, 18.5}}), arc(7, 13.5, 4.5, 90, 180), arc(12.5, 10, 5.5, 150, -150),
                polyline({{18, 10}, {18.5, 10}}), arc(18, 14.2, 4.2, 90, -180), polyline({{12, 20.5}, {12, 12.5}}),
                polyline({{9, 15.5}, {12, 12.5}, {15, 15.5}})};
    case AppIcon::Shield:
        // The two upper sides start at the peak and stop at y = 11, where the curve for the lower
        // half picks up both ends.
        return {polyline({{12, 2.8}, {19.5, 5.8}, {19.5, 11}}), polyline({{12, 2.8}, {4.5, 5.8}, {4.5, 11}}),
                curves({4.5, 11}, {{{4.5, 16}, {8, 19.5}, {12, 21.2}}, {{16, 19.5}, {19.5, 16}, {19.5, 11}}}),
                polyline({{8.5, 12}, {11, 14.5}, {15.5, 9.5}})};
    case AppIcon::Gavel:
        return {polyline({{9.3, 4.8}, {15.2, 10.7}}), polyline({{6.5, 7.6}, {12.4, 13.5}}), polyline({{7.9, 6.2}, {13.8, 12.1}}),
                polyline({{11.1, 9.4}, {19.5, 17.8}}), polyline({{4, 20.5}, {12, 20.5}})};
    case AppIcon::Warning:
        // The last stroke, 0.2 long, is the dot of the exclamation mark; Help, Info and
        // ErrorOutline make theirs the same way.
        return {polyline({{12, 3.5}, {21.5, 20}, {2.5, 20}, {12, 3.5}}), polyline({{12, 9.5}, {12, 14}}),
                polyline({{12, 17}, {12, 17.2}})};
    case AppIcon::OpenInNew:
        return {polyline({{11, 4.5}, {5.5, 4.5}, {4.5, 5.5}, {4.5, 18.5}, {5.5, 19.5}, {18.5, 19.5}, {19.5, 18.5}, {19.5, 13}}),
                polyline({{14, 4.5}, {19.5, 4.5}, {19.5, 10}}), polyline({{19.5, 4.5}, {11, 13}})};
    case AppIcon::Eye:
        return {eye(),
                circle(12, 12, 3)};
    case AppIcon::EyeOff:
        // The same eye and pupil as Eye, so switching between the two icons adds or removes just
        // the slash.
        return {eye(),
                circle(12, 12, 3), polyline({{4, 20}, {20, 4}})};
    case AppIcon::Briefcase:
        return {roundedRect(3, 7, 18, 13.5, 2.2), polyline({{9, 7}, {9, 4.5}, {10, 3.5}, {14, 3.5}, {15, 4.5}, {15, 7}}),
                polyline({{3, 12.5}, {21, 12.5}}), polyline({{12, 11.2}, {12, 13.8}})};
    case AppIcon::Upload:
        return {polyline({{4, 14.5}, {4, 19.5}, {20, 19.5}, {20, 14.5}}), polyline({{12, 15.5}, {12, 4}}),
                polyline({{7.5, 8.5}, {12, 4}, {16.5, 8.5}})};
    case AppIcon::Restore:  // a clock face wound back
        // The arc begins at 165 degrees, close to (4.8, 9.9), and sweeps 300 degrees clockwise.
        // The arrowhead's tip is at that start, so it points against the sweep, back in time.
        return {arc(12.5, 12, 8, 165, -300), polyline({{2.2, 7.4}, {4.8, 9.9}, {7.4, 7.6}}),
                polyline({{12.5, 7.5}, {12.5, 12}, {15.5, 14}})};
    case AppIcon::Help:
        return {circle(12, 12, 9), arc(12, 9.6, 2.6, 165, -215), polyline({{14.1, 11.1}, {12, 12.6}, {12, 14}}),
                polyline({{12, 16.8}, {12, 17}})};
    case AppIcon::Info:
        return {circle(12, 12, 9), polyline({{12, 11}, {12, 16.5}}), polyline({{12, 7.8}, {12, 8}})};
    case AppIcon::Laptop:
        return {roundedRect(4.5, 5, 15, 10.5, 1.5), polyline({{2.5, 18.5}, {21.5, 18.5}})};
    case AppIcon::CloudDone:
        return {cloud(), polyline({{8.8, 13}, {11.2, 15.3}, {15.5, 10.8}})};
    case AppIcon::CloudUpload:
        return {cloud(), polyline({{12, 16}, {12, 10.5}}), polyline({{9.5, 13}, {12, 10.5}, {14.5, 13}})};
    case AppIcon::CloudDownload:
        return {cloud(), polyline({{12, 10.5}, {12, 16}}), polyline({{9.5, 13.5}, {12, 16}, {14.5, 13.5}})};
    case AppIcon::Celebration:  // a party popper with its streamers
        // The three circles of radius 0.6 are confetti, small enough to read as dots.
        return {polyline({{3, 21}, {7.5, 8.5}, {15.5, 16.5}, {3, 21}}), polyline({{10.5, 6.5}, {12, 3}}),
                polyline({{17.5, 13.5}, {21, 12}}), arc(17, 7, 3, 200, -160), circle(6.5, 4.5, 0.6), circle(20, 17.5, 0.6),
                circle(15.5, 3.5, 0.6)};
    case AppIcon::TrendingUp:
        return {polyline({{3, 17}, {9, 11}, {13, 15}, {21, 7}}), polyline({{15.5, 7}, {21, 7}, {21, 12.5}})};
    case AppIcon::ErrorOutline:
        return {circle(12, 12, 9), polyline({{12, 7.5}, {12, 13}}), polyline({{12, 16.3}, {12, 16.5}})};
    case AppIcon::Schedule:
        return {circle(12, 12, 9), polyline({{12, 7}, {12, 12}, {15.5, 14}})};
    case AppIcon::QueryStats:  // a line chart under a magnifier
        return {polyline({{3, 14}, {7, 9.5}, {10.5, 12.5}, {15, 5.5}, {20.5, 8.5}}), circle(15, 16, 3.3),
                polyline({{17.4, 18.4}, {20.5, 21.5}}), polyline({{3, 20}, {9.5, 20}})};
    case AppIcon::Rocket: {
        // Drawn from the nose down the right side, across the base and up the left. The fins
        // mirror each other about x = 12, so a pair of x values adds up to 24, as 8.2 and 15.8 do.
        QPainterPath body;
        body.moveTo(12, 2.5);
        body.cubicTo(15.5, 5, 16.5, 9, 16, 14.5);
        body.lineTo(8, 14.5);
        body.cubicTo(7.5, 9, 8.5, 5, 12, 2.5);
        body.closeSubpath();
        return {body, circle(12, 8.5, 1.8), polyline({{8.2, 10.5}, {5, 14.5}, {5.5, 18}, {8.3, 16}}),
                polyline({{15.8, 10.5}, {19, 14.5}, {18.5, 18}, {15.7, 16}}), polyline({{10.3, 17}, {12, 21.5}, {13.7, 17}})};
    }
    case AppIcon::Flash:
        return {polyline({{14, 2.5}, {5.5, 13.5}, {11.5, 13.5}, {10, 21.5}, {18.5, 10.5}, {12.5, 10.5}, {14, 2.5}})};
    case AppIcon::PersonAdd:
        return {circle(9.5, 8, 3.6), arc(9.5, 21, 7, 0, 180), polyline({{18.5, 7}, {18.5, 13}}), polyline({{15.5, 10}, {21.5, 10}})};
    case AppIcon::Payments:  // a banknote
        return {roundedRect(2.5, 6, 19, 12, 1.5), circle(12, 12, 2.8), polyline({{5.8, 9.2}, {5.8, 9.3}}),
                polyline({{18.2, 14.7}, {18.2, 14.8}})};
    case AppIcon::CurrencyExchange: {
        // Two arrows chasing round a dollar sign.
        const QPainterPath dollar = curves({14.3, 9.7}, {{{13.8, 9}, {13, 8.6}, {12, 8.6}},
                                                         {{10.8, 8.6}, {9.9, 9.3}, {9.9, 10.3}},
                                                         {{9.9, 12.6}, {14.2, 11.4}, {14.2, 13.8}},
                                                         {{14.2, 14.8}, {13.2, 15.4}, {12, 15.4}},
                                                         {{10.9, 15.4}, {10.1, 15}, {9.6, 14.3}}});
        // The lower arrow is the upper one turned by half a circle, as in Sync. The two short bars
        // end at y = 8.6 and start again at 15.4, the top and bottom of the S, and do not cross
        // it.
        return {arc(12, 12, 8.5, 20, 150), polyline({{2.8, 6}, {4, 10}, {7.9, 8.8}}), arc(12, 12, 8.5, 200, 150),
                polyline({{21.2, 18}, {20, 14}, {16.1, 15.2}}), dollar, polyline({{12, 7}, {12, 8.6}}), polyline({{12, 15.4}, {12, 17}})};
    }
    case AppIcon::Scanner:  // a barcode in the corners of a viewfinder
        return {polyline({{3.5, 8}, {3.5, 3.5}, {8, 3.5}}), polyline({{16, 3.5}, {20.5, 3.5}, {20.5, 8}}),
                polyline({{20.5, 16}, {20.5, 20.5}, {16, 20.5}}), polyline({{8, 20.5}, {3.5, 20.5}, {3.5, 16}}),
                polyline({{7.5, 8}, {7.5, 16}}), polyline({{10.2, 8}, {10.2, 16}}), polyline({{12.4, 8}, {12.4, 16}}),
                polyline({{14.6, 8}, {14.6, 16}}), polyline({{16.8, 8}, {16.8, 16}})};
    case AppIcon::CheckCircle:
        return {circle(12, 12, 9), polyline({{7.6, 12.3}, {10.7, 15.4}, {16.6, 9.2}})};
    }
    // Reached by a value without a case; the empty list leaves nothing to stroke.
    return {};
}

}  // namespace

// The width is passed on in pixels and not in units of the 24 grid, so a larger box does not by
// itself ask for a thicker line.
void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& box, const QColor& color, qreal strokeWidth) {
    strokeIconPaths(painter, strokes(icon), box, color, strokeWidth, StrokeUnit::Pixels);
}

namespace {

// Adds the icon for one state at normal and double density. Size 20 gives pixmaps of 20 and 40
// pixels, from which QIcon can choose to suit the screen.
void addIconPixmaps(QIcon& result, AppIcon icon, const QColor& color, int size, QIcon::State state) {
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        // A new pixmap's contents are undefined until it is filled, and the icon needs a clear
        // ground.
        pixmap.fill(Qt::transparent);
        // Set before the painter opens, so both passes draw in the same logical box of size by
        // size and the larger pixmap just gains detail.
        pixmap.setDevicePixelRatio(scale);
        QPainter p(&pixmap);
        paintAppIcon(p, icon, QRectF(0, 0, size, size), color);
        // Painting has to end before the pixmap is handed on, since the painter still holds it
        // until then.
        p.end();
        // Just the Normal mode is supplied; QIcon derives the greyed look of a disabled button
        // from it.
        result.addPixmap(pixmap, QIcon::Normal, state);
    }
}

}  // namespace

// With pixmaps for Off alone, QIcon falls back to them for a checked button, which therefore keeps
// the same colour.
QIcon appIcon(AppIcon icon, const QColor& color, int size) {
    QIcon result;
    addIconPixmaps(result, icon, color, size, QIcon::Off);
    return result;
}

// For checkable buttons: QIcon changes between the two colours with the checked state, without the
// caller having to swap icons.
QIcon appIcon(AppIcon icon, const QColor& off, const QColor& on, int size) {
    QIcon result;
    addIconPixmaps(result, icon, off, size, QIcon::Off);
    addIconPixmaps(result, icon, on, size, QIcon::On);
    return result;
}

}  // namespace kesto
